// A página do xanto-web num Chromium de verdade, contra um xanto-web de verdade na demonstração:
// entrar, gerar, seguir o andamento, o log, a conferência, o visor, a remessa em ZIP, o histórico,
// o teclado sozinho, o zoom de 200 %, a página recarregada no meio e os direitos de cada conta.
// Pulado (código 77) sem o Chromium, o playwright-core ou o xanto-web, com o motivo.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  SENHA, abrirNavegador, lerZip, motivoParaPular, subirServico,
} from './apoio.mjs';

const motivo = await motivoParaPular();
if (motivo) {
  console.log(`PULADO: ${motivo}`);
  process.exit(77);
}

const ESTADOS_FINAIS = ['Gerado com Sucesso', 'Com Advertências', 'Criado com Erros', 'Sem Registros', 'Não Gerado (erro)',
  'Parado (incompleto)'];
const telas = process.env.XANTO_TELAS_WEB || '';

const LANCAMENTOS_GRANDE = Number(process.env.XANTO_LANCAMENTOS_PAGINA || 300000);

let servico;
let navegador;

before(async () => {
  // ana tem as três entidades da demonstração; bruno, só a prefeitura (1).
  servico = await subirServico({ ana: 'todas', bruno: '1' }, { referencia: { entidade: '1', mes: '03' } });
  navegador = await abrirNavegador();
});

after(async () => {
  await navegador?.close();
  await servico?.parar();
});

async function novaPagina(largura = 1366, altura = 768, alvo = servico) {
  const contexto = await navegador.newContext({ viewport: { width: largura, height: altura }, acceptDownloads: true, locale: 'pt-BR' });
  const pagina = await contexto.newPage();
  const erros = [];
  pagina.on('pageerror', (e) => erros.push(e.message));
  pagina.errosDoConsole = erros;
  await pagina.goto(alvo.url);
  return pagina;
}

async function entrar(pagina, usuario) {
  await pagina.fill('#entrada-usuario', usuario);
  await pagina.fill('#entrada-senha', SENHA);
  await pagina.click('#form-entrada button[type=submit]');
  await pagina.waitForSelector('#tela-trabalho:not([hidden])');
  await pagina.waitForSelector('#lista-entidades input');
}

async function escolher(pagina, { entidades, mes, exercicio, ensaio = true }) {
  if (exercicio) await pagina.selectOption('#exercicio', String(exercicio));
  if (entidades === 'todas') {
    await pagina.check('#todas-entidades');
  } else {
    if (await pagina.isChecked('#todas-entidades')) await pagina.uncheck('#todas-entidades');
    for (const caixa of await pagina.$$('#lista-entidades input')) {
      const valor = await caixa.getAttribute('value');
      if (entidades.includes(valor)) await caixa.check(); else await caixa.uncheck();
    }
  }
  await pagina.selectOption('#mes', mes);
  if (ensaio) await pagina.check('#ensaio'); else await pagina.uncheck('#ensaio');
}

async function esperarFim(pagina, limite = 120000) {
  // No fim com erros a página passa ao log: o desfecho fica na aba da geração, escondida.
  await pagina.waitForSelector('#desfecho:not([hidden])', { timeout: limite, state: 'attached' });
}

// As linhas de arquivo da lista da geração: nome, situação e o ícone.
async function linhasDaLista(pagina) {
  return pagina.$$eval('#arquivos tbody tr:not(.cabecalho-entidade)', (trs) => trs.map((tr) => ({
    arquivo: tr.dataset.arquivo,
    estado: tr.cells[1].textContent,
    icone: tr.querySelector('img').getAttribute('src'),
  })));
}

// A lista de arquivos rola para o lado? (a última coluna, o status, é a que some à direita)
async function listaMaisLarga(pagina) {
  const { rolagem, visivel } = await pagina.$eval('#arquivos', (t) => {
    const caixa = t.closest('.rolagem');
    return { rolagem: caixa.scrollWidth, visivel: caixa.clientWidth };
  });
  return rolagem > visivel ? `a lista tem ${rolagem} px numa caixa de ${visivel} px` : '';
}

async function geracaoPelaApi(pagina, pedido) {
  return pagina.evaluate(async (p) => {
    const s = await (await fetch('/api/sessao')).json();
    const r = await fetch('/api/geracoes', {
      method: 'POST', headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': s.csrf }, body: JSON.stringify(p),
    });
    const corpo = await r.json();
    for (let i = 0; i < 600; i += 1) {
      const e = await (await fetch(`/api/geracoes/${corpo.id}`)).json();
      if (e.estado !== 'andamento' && e.estado !== 'fila') return e;
      await new Promise((ok) => setTimeout(ok, 200));
    }
    throw new Error('a geração não terminou');
  }, pedido);
}

describe('a página do xanto-web', () => {
  let pagina;
  let idMarco;
  let idJaneiro;

  test('entra, gera março da prefeitura e cada arquivo chega ao seu estado; o ZIP é igual ao xanto-gerar', async () => {
    pagina = await novaPagina();
    await entrar(pagina, 'ana');
    // Janeiro antes, pela API: a conferência de março compara com ele.
    const janeiro = await geracaoPelaApi(pagina, { entidade: '1', mes: '01', ensaio: true });
    assert.notEqual(janeiro.estado, 'falha', janeiro.mensagem);
    idJaneiro = janeiro.id;

    await escolher(pagina, { entidades: ['1'], mes: '03' });
    await pagina.click('#gerar');
    await pagina.waitForSelector('#andamento:not([hidden])');
    await esperarFim(pagina);
    await pagina.waitForSelector('#grade-log', { timeout: 10000 }); // no fim com erros o log vem à frente
    await pagina.click('.aba[data-aba="aba-geracao"]');

    const linhas = await linhasDaLista(pagina);
    const referencia = servico.referencia;
    assert.deepEqual(linhas.map((l) => l.arquivo).sort(), Object.keys(referencia).sort());
    for (const l of linhas) {
      assert.ok(ESTADOS_FINAIS.includes(l.estado), `${l.arquivo}: ${l.estado}`);
      assert.ok(!l.icone.includes('sendo-preenchido'), `${l.arquivo} ficou com o ícone de em andamento`);
    }
    assert.match(await pagina.textContent('#rotulo-geral'), new RegExp(`^${linhas.length} de ${linhas.length} arquivo`));
    assert.equal(await pagina.textContent('#desfecho-titulo'), 'Geração com erros');
    assert.match(await pagina.textContent('#desfecho-mensagem'), /^Existem Arquivos Gerados com Erro!/);
    assert.match(await pagina.textContent('#desfecho'), /diário/);

    const [baixado] = await Promise.all([pagina.waitForEvent('download'), pagina.click('#baixar-zip')]);
    const zip = lerZip(await baixado.createReadStream().then(async (s) => {
      const partes = [];
      for await (const p of s) partes.push(p);
      return Buffer.concat(partes);
    }));
    for (const [nome, bytes] of Object.entries(referencia)) {
      const noZip = Object.keys(zip).find((n) => n === nome || n.endsWith(`/${nome}`));
      assert.ok(noZip, `${nome} fora do ZIP`);
      assert.ok(bytes.equals(zip[noZip]), `${nome} difere do xanto-gerar`);
    }
    assert.ok(Object.keys(zip).some((n) => n.endsWith('REMESSA.json')));
    assert.ok(Object.keys(zip).some((n) => n.endsWith('LOG_ERROS.XML')));
    idMarco = await pagina.evaluate(() => sessionStorage.getItem('xanto.geracao'));
    assert.deepEqual(pagina.errosDoConsole, []);
  });

  test('o log filtra por tipo e por arquivo, ordena, imprime só a grade e baixa o XML', async () => {
    await pagina.click('.aba[data-aba="aba-log"]');
    const tipos = () => pagina.$$eval('#grade-log tbody tr', (trs) => trs.map((tr) => (tr.classList.contains('linha-erro') ? 'linha-erro' : 'linha-advertencia')));
    const todas = await tipos();
    assert.ok(todas.includes('linha-erro'), 'o março da demonstração tem erros no log');

    for (const [filtro, classe] of [['erro', 'linha-erro'], ['advertencia', 'linha-advertencia']]) {
      await pagina.selectOption('#filtro-tipo', filtro);
      assert.ok((await tipos()).every((c) => c === classe), filtro);
    }
    await pagina.selectOption('#filtro-tipo', 'todos');
    const arquivo = await pagina.$eval('#filtro-arquivo', (s) => s.options[1].value);
    await pagina.selectOption('#filtro-arquivo', arquivo);
    const arquivos = await pagina.$$eval('#grade-log tbody tr', (trs) => trs.map((tr) => tr.cells[1].textContent));
    assert.ok(arquivos.length > 0 && arquivos.every((a) => a === arquivo));
    await pagina.selectOption('#filtro-arquivo', '');

    const registros = () => pagina.$$eval('#grade-log tbody tr', (trs) => trs.map((tr) => Number(tr.cells[4].textContent)));
    await pagina.click('#grade-log th:nth-child(5) button');
    const crescente = await registros();
    assert.deepEqual(crescente, [...crescente].sort((a, b) => a - b));
    await pagina.click('#grade-log th:nth-child(5) button');
    assert.deepEqual(await registros(), [...crescente].reverse().sort((a, b) => b - a));
    assert.equal(await pagina.getAttribute('#grade-log th:nth-child(5)', 'aria-sort'), 'descending');

    await pagina.emulateMedia({ media: 'print' });
    assert.equal(await pagina.isVisible('#grade-log'), true);
    for (const fora of ['.abas', '.barra-filtro', '.faixa']) assert.equal(await pagina.isVisible(fora), false, fora);
    await pagina.emulateMedia({ media: 'screen' });

    const xml = await pagina.evaluate(async (href) => {
      const r = await fetch(href);
      return { status: r.status, texto: await r.text() };
    }, await pagina.getAttribute('#baixar-log', 'href'));
    assert.equal(xml.status, 200);
    assert.match(xml.texto, /^<\?xml|<DATAPACKET|<[A-Za-z]/);
  });

  test('a conferência mostra os achados e a comparação com janeiro', async () => {
    await pagina.click('.aba[data-aba="aba-conferencia"]');
    // Sem fevereiro, o mês anterior de março não existe: a comparação é com janeiro, escolhido.
    await pagina.waitForSelector(`#conferencia-anterior option[value="${idJaneiro}"]`, { state: 'attached' });
    await pagina.selectOption('#conferencia-anterior', idJaneiro);
    await pagina.click('#conferir');
    await pagina.waitForFunction(() => document.querySelector('#grade-conferencia tbody').rows.length > 0);
    assert.match(await pagina.textContent('#conferencia-resumo'), /\d+ erro\(s\)/);
    assert.match(await pagina.textContent('#comparacao-resumo'), /mês 01/);
    assert.ok(await pagina.$$eval('#grade-comparacao tbody tr', (t) => t.length) > 0);
  });

  test('o visor mostra um arquivo campo a campo e acha um texto', async () => {
    await pagina.click('.aba[data-aba="aba-visor"]');
    const opcao = await pagina.$eval('#visor-arquivo', (s) => [...s.options].find((o) => o.textContent === 'empenho.rem').value);
    await pagina.selectOption('#visor-arquivo', opcao);
    await pagina.waitForFunction(() => document.querySelector('#grade-visor tbody').rows.length > 0);
    const campos = await pagina.$$eval('#grade-visor thead th', (ths) => ths.map((t) => t.textContent));
    assert.equal(campos[0], 'Linha');
    assert.ok(campos.includes('EMPENHO'), campos.join(','));
    const valor = await pagina.$eval('#grade-visor tbody tr td:nth-of-type(3)', (td) => td.textContent.trim());
    await pagina.fill('#visor-busca', valor);
    assert.ok(await pagina.$$eval('#grade-visor td.encontrada', (t) => t.length) > 0);
  });

  test('o histórico lista a geração com ficha e ZIP, e abre-a de novo', async () => {
    await pagina.click('.aba[data-aba="aba-historico"]');
    await pagina.waitForFunction(() => document.querySelector('#grade-historico tbody').rows.length >= 2);
    const linhas = await pagina.$$eval('#grade-historico tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
    assert.ok(linhas.some((l) => l[0] === '001' && l[1].startsWith('03/2016') && l[4] === 'ana'), JSON.stringify(linhas));
    assert.ok(await pagina.$('#grade-historico a[href$="remessa.zip"]'));
    assert.ok(await pagina.$(`#grade-historico a[href*="${idMarco}/manifesto"]`));
    await pagina.click(`#grade-historico button[aria-label="Abrir a geração ${idMarco}"]`);
    await esperarFim(pagina);
    assert.ok((await linhasDaLista(pagina)).length > 0);
    await pagina.context().close();
  });

  test('várias entidades: cada uma no seu grupo da lista, o log com a entidade no arquivo', async () => {
    pagina = await novaPagina();
    await entrar(pagina, 'ana');
    await escolher(pagina, { entidades: ['1', '2'], mes: '03' });
    await pagina.click('#gerar');
    await esperarFim(pagina);
    await pagina.click('.aba[data-aba="aba-geracao"]');
    const grupos = await pagina.$$eval('#arquivos tbody', (corpos) => corpos.map((c) => ({
      titulo: c.rows[0].cells[0].textContent.trim(),
      estados: [...c.rows].slice(1).map((tr) => tr.cells[1].textContent),
    })));
    assert.deepEqual(grupos.map((g) => g.titulo.replace(/^\s+/, '')),
      ['Entidade 001 - PREFEITURA MUNICIPAL DE BOA ESPERANÇA DO JUTAÍ', 'Entidade 002 - CÂMARA MUNICIPAL DE BOA ESPERANÇA DO JUTAÍ']);
    for (const g of grupos) {
      assert.ok(g.estados.length > 0, g.titulo);
      for (const e of g.estados) assert.ok(ESTADOS_FINAIS.includes(e), `${g.titulo}: ${e}`);
    }
    // Os cabeçalhos das entidades também cabem numa tela baixa.
    await pagina.setViewportSize({ width: 1024, height: 600 });
    assert.equal(await listaMaisLarga(pagina), '', 'lote a 1024x600');
    assert.equal(await pagina.getAttribute('#baixar-ficha', 'href'), `/api/geracoes/${await pagina.evaluate(() => sessionStorage.getItem('xanto.geracao'))}/resumo`);
    const arquivosDoLog = await pagina.$$eval('#filtro-arquivo option', (o) => o.map((x) => x.value).filter(Boolean));
    assert.ok(arquivosDoLog.length > 0 && arquivosDoLog.every((a) => /^00[12] - [A-Z_]+\.REM$/.test(a)), arquivosDoLog.join(','));
    // A conferência de um lote é a de uma entidade, escolhida.
    await pagina.click('.aba[data-aba="aba-conferencia"]');
    await pagina.selectOption('#conferencia-entidade', '002');
    await pagina.click('#conferir');
    await pagina.waitForFunction(() => /\d+ erro\(s\)/.test(document.querySelector('#conferencia-resumo').textContent));
    await pagina.context().close();
  });

  test('a escolha de arquivos gera só os marcados', async () => {
    pagina = await novaPagina();
    await entrar(pagina, 'ana');
    await escolher(pagina, { entidades: ['1'], mes: '03' });
    await pagina.click('#escolha summary');
    await pagina.uncheck('#marcar-todos');
    assert.equal(await pagina.$$eval('#lista-arquivos-escolha input:checked', (l) => l.length), 0);
    await pagina.check('#lista-arquivos-escolha input[value="EMPENHO"]');
    await pagina.check('#lista-arquivos-escolha input[value="CONTRATO"]');
    // Sem o grupo, o arquivo não pode ser marcado.
    await pagina.uncheck('input[name="grupo"][value="orcamento"]');
    assert.equal(await pagina.isDisabled('#lista-arquivos-escolha input[value="DOTACAO"]'), true);
    await pagina.click('#gerar');
    await esperarFim(pagina);
    assert.deepEqual((await linhasDaLista(pagina)).map((l) => l.arquivo).sort(), ['contrato.rem', 'empenho.rem']);
    assert.match(await pagina.textContent('#rotulo-geral'), /^2 de 2 arquivo/);
    await pagina.context().close();
  });

  test('só com o teclado: entrar, escolher, gerar, abrir o log', async () => {
    pagina = await novaPagina(1024, 600);
    const tabAte = async (seletor, limite = 60) => {
      for (let i = 0; i < limite; i += 1) {
        if (await pagina.evaluate((s) => document.activeElement && document.activeElement.matches(s), seletor)) return;
        await pagina.keyboard.press('Tab');
      }
      assert.fail(`o Tab não chega a ${seletor}`);
    };
    await tabAte('#entrada-usuario');
    await pagina.keyboard.type('ana');
    await pagina.keyboard.press('Tab');
    await pagina.keyboard.type(SENHA);
    await pagina.keyboard.press('Enter');
    await pagina.waitForSelector('#lista-entidades input');
    // A prefeitura vem marcada: desmarcar e marcar o fundo (3).
    await tabAte('#lista-entidades input[value="1"]');
    if (await pagina.isChecked('#lista-entidades input[value="1"]')) await pagina.keyboard.press('Space');
    await tabAte('#lista-entidades input[value="3"]');
    await pagina.keyboard.press('Space');
    await tabAte('#mes');
    await pagina.keyboard.type('03');
    assert.equal(await pagina.inputValue('#mes'), '03');
    await tabAte('#ensaio');
    await pagina.keyboard.press('Space');
    assert.equal(await pagina.isChecked('#ensaio'), true);
    await tabAte('#gerar');
    await pagina.keyboard.press('Enter');
    await pagina.waitForSelector('#andamento:not([hidden])');
    await esperarFim(pagina);
    assert.ok((await linhasDaLista(pagina)).length > 0);
    await tabAte('.aba[data-aba="aba-log"]', 120);
    await pagina.keyboard.press('Enter');
    assert.equal(await pagina.isVisible('#grade-log'), true);
    await tabAte('#filtro-tipo');
    await pagina.context().close();
  });

  test('a 200 % de zoom (1366x768 e 1024x600) nenhum controle some', async () => {
    for (const [largura, altura] of [[683, 384], [512, 300]]) {
      pagina = await novaPagina(largura, altura);
      await entrar(pagina, 'ana');
      const problemas = await pagina.evaluate(() => {
        const fora = [];
        if (document.documentElement.scrollWidth > window.innerWidth + 1) fora.push(`página mais larga: ${document.documentElement.scrollWidth}`);
        for (const e of document.querySelectorAll('#aba-geracao button, #aba-geracao input, #aba-geracao select, .abas button, #sair')) {
          if (e.closest('[hidden]') || e.closest('details:not([open])')) continue;
          const r = e.getBoundingClientRect();
          if (r.width < 8 || r.height < 8) fora.push(`${e.id || e.textContent || e.value} sem tamanho`);
          else if (r.left < 0 || r.right > window.innerWidth + 1) fora.push(`${e.id || e.textContent || e.value} fora da largura`);
        }
        return fora;
      });
      assert.deepEqual(problemas, [], `${largura}x${altura}`);
      await pagina.context().close();
    }
  });

  test('uma conta sem a entidade não a vê nem a alcança pelo endereço', async () => {
    const ana = await novaPagina();
    await entrar(ana, 'ana');
    const daCamara = await geracaoPelaApi(ana, { entidade: '2', mes: '01', ensaio: true });
    await ana.context().close();

    pagina = await novaPagina();
    await entrar(pagina, 'bruno');
    const entidades = await pagina.$$eval('#lista-entidades input', (l) => l.map((i) => i.value));
    assert.deepEqual(entidades, ['1']);
    await pagina.click('.aba[data-aba="aba-historico"]');
    await pagina.waitForFunction(() => document.querySelector('#grade-historico tbody').rows.length > 0);
    const historico = await pagina.textContent('#grade-historico tbody');
    assert.ok(!historico.includes('002'), historico);
    const respostas = await pagina.evaluate(async (id) => {
      const s = await (await fetch('/api/sessao')).json();
      const pedir = async (metodo, caminho, corpo) => (await fetch(caminho, {
        method: metodo, headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': s.csrf }, body: corpo && JSON.stringify(corpo),
      })).status;
      return [
        await pedir('GET', `/api/geracoes/${id}`),
        await pedir('GET', `/api/geracoes/${id}/remessa.zip`),
        await pedir('GET', `/api/geracoes/${id}/log`),
        await pedir('POST', '/api/geracoes', { entidade: '2', mes: '03' }),
      ];
    }, daCamara.id);
    assert.deepEqual(respostas, [403, 403, 403, 403]);
    // A página aberta numa geração alheia (endereço guardado) mostra só o erro.
    await pagina.evaluate((id) => sessionStorage.setItem('xanto.geracao', id), daCamara.id);
    await pagina.reload();
    await pagina.waitForSelector('#lista-entidades input');
    assert.equal(await pagina.$$eval('#arquivos tbody tr', (t) => t.length), 0);
    await pagina.context().close();
  });

  test('a lista de arquivos cabe na largura da tela, status à vista, a 1024x600 e a 1366x768', async () => {
    for (const [largura, altura] of [[1024, 600], [1366, 768]]) {
      pagina = await novaPagina(largura, altura);
      await entrar(pagina, 'ana');
      await pagina.evaluate((id) => sessionStorage.setItem('xanto.geracao', id), idMarco);
      await pagina.reload();
      await esperarFim(pagina);
      await pagina.click('.aba[data-aba="aba-geracao"]');
      // O março da prefeitura tem os textos mais longos da lista: o nome mais comprido e "N REGISTROS COM ERROS!".
      const status = await pagina.$$eval('#arquivos tbody tr', (trs) => trs.map((tr) => tr.cells[6].textContent));
      assert.ok(status.some((s) => s.endsWith('COM ERROS!')), status.join(','));
      assert.equal(await listaMaisLarga(pagina), '', `${largura}x${altura}`);
      await pagina.context().close();
    }
  });

  test('telas para o manual', { skip: !telas && 'XANTO_TELAS_WEB não definido' }, async () => {
    mkdirSync(telas, { recursive: true });
    for (const [largura, altura] of [[1366, 768], [1024, 600]]) {
      pagina = await novaPagina(largura, altura);
      await pagina.screenshot({ path: join(telas, `web-entrada-${largura}x${altura}.png`) });
      await entrar(pagina, 'ana');
      await pagina.evaluate((id) => sessionStorage.setItem('xanto.geracao', id), idMarco);
      await pagina.reload();
      await esperarFim(pagina);
      await pagina.click('.aba[data-aba="aba-geracao"]');
      await pagina.screenshot({ path: join(telas, `web-geracao-${largura}x${altura}.png`) });
      await pagina.click('.aba[data-aba="aba-log"]');
      await pagina.screenshot({ path: join(telas, `web-log-${largura}x${altura}.png`) });
      await pagina.context().close();
    }
  });
});

describe('uma geração longa (diário grande)', () => {
  let longo;
  let pagina;

  before(async () => {
    longo = await subirServico({ ana: 'todas' }, { diario: LANCAMENTOS_GRANDE });
  });

  after(async () => {
    await longo?.parar();
  });

  test('Cancelar (com a pergunta) para uma geração longa: "Parado (incompleto)"', async () => {
    pagina = await novaPagina(1366, 768, longo);
    await entrar(pagina, 'ana');
    await escolher(pagina, { entidades: ['1'], mes: '03' });
    await pagina.click('#gerar');
    await pagina.waitForSelector('#arquivos tbody tr img[src*="sendo-preenchido"]', { timeout: 60000 });
    await pagina.waitForFunction(() => /registros? lidos?/.test(document.querySelector('#arquivos').textContent), null, { timeout: 60000 });
    // Esc pergunta; Esc de novo (o "Não") deixa a geração correr.
    await pagina.keyboard.press('Escape');
    await pagina.waitForSelector('#pergunta[open]');
    await pagina.keyboard.press('Escape');
    assert.equal(await pagina.isVisible('#pergunta'), false);
    assert.equal(await pagina.isEnabled('#cancelar'), true);
    await pagina.click('#cancelar');
    assert.equal(await pagina.textContent('#pergunta-texto'), 'Deseja cancelar a geração em andamento?');
    await pagina.click('#pergunta button[value="sim"]');
    await esperarFim(pagina);
    assert.equal(await pagina.textContent('#desfecho-titulo'), 'Geração cancelada');
    assert.match(await pagina.textContent('#desfecho-mensagem'), /^Progresso Cancelado/);
    const estados = (await linhasDaLista(pagina)).map((l) => l.estado);
    assert.ok(estados.includes('Parado (incompleto)'), estados.join(','));
    await pagina.context().close();
  });

  test('a página recarregada no meio da geração volta a ela e a segue até o fim', async () => {
    pagina = await novaPagina(1366, 768, longo);
    await entrar(pagina, 'ana');
    await escolher(pagina, { entidades: ['1'], mes: '03' });
    await pagina.click('#gerar');
    await pagina.waitForSelector('#arquivos tbody tr img[src*="sendo-preenchido"]', { timeout: 60000 });
    await pagina.reload();
    await pagina.waitForSelector('#andamento:not([hidden])');
    assert.equal(await pagina.isEnabled('#cancelar'), true, 'a geração devia estar em andamento depois de recarregar');
    assert.ok((await linhasDaLista(pagina)).length > 0);
    await esperarFim(pagina, 300000);
    for (const l of await linhasDaLista(pagina)) assert.ok(ESTADOS_FINAIS.includes(l.estado), `${l.arquivo}: ${l.estado}`);
    assert.deepEqual(pagina.errosDoConsole, []);
    await pagina.context().close();
  });
});
