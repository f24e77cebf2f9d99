// A tela de geração: a escolha (entidades, mês, grupos, arquivos, ensaio), o andamento ao vivo
// pelo WebSocket do serviço e o desfecho com a trava do diário.
import { $, el, limpar, MESES, imagemIcone, DESFECHOS, terminado, numero, tamanhoKb, perguntar, avisar, texto } from './comum.js';
import { api, endereco, enderecoEventos, ErroApi } from './api.js';
import * as log from './log.js';

const CHAVE_GERACAO = 'xanto.geracao';

let catalogo = null;      // resposta de /api/entidades
let atual = null;         // estado da geração à vista
let socket = null;
let linhas = new Map();   // "entidade|arquivo" -> <tr>
let grupos = new Map();   // entidade -> <tbody>
let aoMudar = () => {};   // avisa a página (outras abas) que a geração à vista mudou
let iniciadaAqui = '';    // a geração que esta página pediu: o seu fim com erros traz o log à frente

export function iniciar(opcoes) {
  aoMudar = opcoes.aoMudar || aoMudar;
  $('form-geracao').addEventListener('submit', (e) => { e.preventDefault(); gerar(); });
  $('cancelar').addEventListener('click', () => pedirCancelamento());
  $('todas-entidades').addEventListener('change', marcarTodas);
  $('exercicio').addEventListener('change', () => mostrarEntidades());
  $('marcar-todos').addEventListener('change', () => {
    for (const c of document.querySelectorAll('#lista-arquivos-escolha input:not(:disabled)')) c.checked = $('marcar-todos').checked;
  });
  for (const g of document.querySelectorAll('input[name="grupo"]')) g.addEventListener('change', mostrarEscolha);
  for (const [i, nome] of MESES.entries()) {
    const mm = String(i + 1).padStart(2, '0');
    $('mes').append(el('option', { value: mm, texto: `${mm} - ${nome}` }));
  }
  document.addEventListener('keydown', (e) => {
    // Esc durante a geração é o "Cancelar" (com a pergunta), como na janela do programa.
    if (e.key === 'Escape' && emAndamento() && !$('pergunta').open && !$('aba-geracao').hidden) {
      e.preventDefault();
      pedirCancelamento();
    }
  });
}

export function emAndamento() {
  return atual !== null && !terminado(atual.estado);
}

export function geracaoAtual() {
  return atual;
}

export async function carregar() {
  catalogo = await api.entidades();
  const exercicio = $('exercicio');
  limpar(exercicio);
  for (const ex of catalogo.exercicios || []) {
    exercicio.append(el('option', { value: ex.exercicio, texto: ex.exercicio, selected: ex.padrao }));
  }
  exercicio.disabled = (catalogo.exercicios || []).length < 2;
  mostrarEntidades();
  mostrarEscolha();
}

function exercicioEscolhido() {
  const ex = Number($('exercicio').value);
  return (catalogo.exercicios || []).find((e) => e.exercicio === ex) || (catalogo.exercicios || [])[0];
}

function mostrarEntidades() {
  const lista = $('lista-entidades');
  limpar(lista);
  const ex = exercicioEscolhido();
  const entidades = ex ? ex.entidades : [];
  for (const [i, ent] of entidades.entries()) {
    lista.append(el('label', {}, el('input', { type: 'checkbox', name: 'entidade', value: ent.codigo, checked: i === 0 }),
      ` ${ent.tela} - ${ent.nome}`));
  }
  $('titulo-geracao').textContent = ex ? `E-CONTAS ${ex.exercicio}` : 'E-CONTAS';
  $('todas-entidades').checked = false;
  $('todas-entidades').disabled = entidades.length === 0;
  if (entidades.length === 0) lista.append(el('p', { classe: 'nota', texto: 'Nenhuma entidade liberada para esta conta.' }));
}

function marcarTodas() {
  const todas = $('todas-entidades').checked;
  for (const c of document.querySelectorAll('#lista-entidades input')) {
    c.disabled = todas;
    if (todas) c.checked = true;
  }
}

// A escolha de arquivos aparece quando o serviço informa os arquivos de cada grupo
// ({"arquivo","grupo","habilitada"}, do exercício ou geral); sem ela, vão todos os dos grupos.
function mostrarEscolha() {
  const caixa = $('lista-arquivos-escolha');
  const ex = catalogo ? exercicioEscolhido() : null;
  const arquivos = (ex && ex.arquivos) || (catalogo && catalogo.arquivos) || [];
  $('escolha').hidden = arquivos.length === 0;
  const marcados = new Set([...document.querySelectorAll('#lista-arquivos-escolha input:checked')].map((c) => c.value));
  const primeiraVez = caixa.childElementCount === 0;
  limpar(caixa);
  const ativos = new Set(gruposEscolhidos());
  for (const a of arquivos) {
    const habilitado = ativos.has(a.grupo) && a.habilitada !== false;
    caixa.append(el('label', { classe: habilitado ? '' : 'desabilitado' },
      el('input', { type: 'checkbox', value: a.arquivo, checked: habilitado && (primeiraVez || marcados.has(a.arquivo)), disabled: !habilitado }),
      ` ${a.arquivo}`));
  }
}

function gruposEscolhidos() {
  return [...document.querySelectorAll('input[name="grupo"]:checked')].map((c) => c.value);
}

function pedido() {
  const todas = $('todas-entidades').checked;
  const entidades = [...document.querySelectorAll('#lista-entidades input:checked')].map((c) => c.value);
  if (!todas && entidades.length === 0) throw new Error('Selecione uma Entidade.');
  const grupos = gruposEscolhidos();
  if (grupos.length === 0) throw new Error('Selecione o que será gerado.');
  const p = {
    entidade: todas ? 'todas' : (entidades.length === 1 ? entidades[0] : entidades),
    mes: $('mes').value,
    grupos,
    ensaio: $('ensaio').checked,
  };
  const ex = exercicioEscolhido();
  if (ex) p.exercicio = ex.exercicio;
  if (!$('escolha').hidden) {
    const caixas = [...document.querySelectorAll('#lista-arquivos-escolha input:not(:disabled)')];
    const marcadas = caixas.filter((c) => c.checked).map((c) => c.value);
    if (marcadas.length === 0) throw new Error('Marque ao menos um arquivo na escolha dos arquivos.');
    if (marcadas.length < caixas.length) p.arquivos = marcadas;
  }
  return p;
}

async function gerar() {
  if (emAndamento()) return;
  $('quem-gera').hidden = true;
  avisar('');
  let p;
  try {
    p = pedido();
  } catch (e) {
    avisar(e.message);
    return;
  }
  $('gerar').disabled = true;
  try {
    const r = await api.gerar(p);
    iniciadaAqui = r.id;
    await acompanhar(r.id);
    if (r.avisos && r.avisos.length) avisar(r.avisos.join('\n'));
  } catch (e) {
    $('gerar').disabled = false;
    if (e instanceof ErroApi && e.status === 409 && e.corpo.id) {
      mostrarQuemGera(e);
      return;
    }
    avisar(e.message);
  }
}

function mostrarQuemGera(e) {
  const aviso = $('quem-gera');
  limpar(aviso);
  aviso.append(e.message, ' ');
  const b = el('button', { type: 'button', texto: 'Acompanhar esta geração' });
  b.addEventListener('click', () => { aviso.hidden = true; acompanhar(e.corpo.id); });
  aviso.append(b);
  aviso.hidden = false;
  $('andamento').hidden = false;
  b.focus();
}

// Mostra uma geração (nova, recarregada ou do histórico) e, enquanto ela corre, segue os eventos.
export async function acompanhar(id) {
  fecharSocket();
  const estado = await api.geracao(id);
  sessionStorage.setItem(CHAVE_GERACAO, id);
  log.reiniciar(estado);
  desenharEstado(estado);
  if (!terminado(estado.estado)) abrirSocket(id);
  else await concluir(estado, false);
}

// Ao recarregar a página: volta à geração que estava à vista ou à que esta pessoa tem em curso.
export async function reatar(usuario) {
  const guardada = sessionStorage.getItem(CHAVE_GERACAO);
  if (guardada) {
    try {
      await acompanhar(guardada);
      return;
    } catch {
      sessionStorage.removeItem(CHAVE_GERACAO);
    }
  }
  try {
    const lista = await api.geracoes();
    const minha = (lista || []).find((g) => g.usuario === usuario && !terminado(g.estado));
    if (minha) await acompanhar(minha.id);
  } catch {
    // Sem histórico, a tela fica na escolha.
  }
}

function abrirSocket(id) {
  const s = new WebSocket(enderecoEventos(id));
  socket = s;
  s.addEventListener('message', (m) => {
    if (socket !== s) return;
    let ev;
    try { ev = JSON.parse(m.data); } catch { return; }
    tratarEvento(ev);
  });
  s.addEventListener('close', (c) => {
    if (socket !== s) return;
    socket = null;
    if (c.code === 4401) {
      avisar('A sessão terminou. Entre de novo.');
      return;
    }
    if (c.code === 4403) {
      avisar('Sem permissão para acompanhar esta geração.');
      return;
    }
    // A ligação caiu no meio: o estado vem inteiro de novo na primeira mensagem.
    if (atual && atual.id === id && !terminado(atual.estado)) {
      setTimeout(() => { if (!socket && atual && atual.id === id) acompanhar(id).catch((e) => avisar(e.message)); }, 1000);
    }
  });
}

function fecharSocket() {
  if (socket) {
    const s = socket;
    socket = null;
    s.close();
  }
}

function tratarEvento(ev) {
  switch (ev.tipo) {
  case 'estado': {
    // O estado inteiro vem no campo "estado" (ou, numa forma antiga, na própria mensagem).
    const e = ev.estado && typeof ev.estado === 'object' ? ev.estado : ev;
    log.reiniciar(e);
    desenharEstado(e);
    if (terminado(e.estado)) concluir(e, false);
    break;
  }
  case 'entidade':
    grupoEntidade(ev.entidade, ev.nome, `${ev.indice + 1} de ${ev.total}`);
    atual.entidadeAtual = ev.entidade;
    break;
  case 'criado': {
    const linha = linhaArquivo({ entidade: ev.entidade, arquivo: ev.arquivo, grupo: ev.grupo, icone: 3, estado: 'Sendo Preenchido' });
    linha.scrollIntoView({ block: 'nearest' });
    const n = Math.min((atual.feitos || 0) + 1, atual.previstos || 0);
    const onde = atual.lote && ev.entidade ? `entidade ${ev.entidade}, ${ev.arquivo}` : ev.arquivo;
    $('rotulo-geral').textContent = `Arquivo ${n} de ${atual.previstos}: ${onde}`;
    break;
  }
  case 'progresso': {
    const linha = linhas.get(chave(ev.entidade, ev.arquivo));
    if (linha) linha.cells[2].textContent = `${numero(ev.lidos)} ${ev.lidos === 1 ? 'registro lido' : 'registros lidos'}`;
    break;
  }
  case 'fechado':
    atual.feitos = ev.feitos;
    atual.previstos = ev.previstos;
    linhaArquivo(ev);
    barraGeral();
    break;
  case 'log':
    log.acrescentar(ev.entradas || [], ev.entidade || atual.entidadeAtual);
    contadores();
    break;
  case 'entidade_fim': {
    const g = grupos.get(ev.entidade);
    if (g) {
      const cab = g.rows[0];
      const d = DESFECHOS[ev.desfecho] || DESFECHOS.falha;
      limpar(cab.cells[0]);
      cab.cells[0].append(imagemIcone(d.icone, d.texto), ' ', cab.dataset.titulo);
      cab.cells[6].textContent = ev.mensagem || '';
      cab.title = [ev.mensagem, ev.trava].filter(Boolean).join('\n');
      cab.classList.toggle('com-erros', ev.desfecho === 'erros' || ev.desfecho === 'falha');
    }
    break;
  }
  case 'fim':
    if (atual.concluida) break;
    atual.estado = ev.estado;
    atual.mensagem = ev.mensagem;
    atual.trava = ev.trava;
    // O estado completo (tamanhos, datas e a ficha) vem do serviço depois do fim.
    api.geracao(atual.id).then((e) => { desenharEstado(e); return concluir(e, true); })
      .catch(() => concluir(atual, true));
    break;
  default:
    break;
  }
}

// Num lote o mesmo arquivo aparece uma vez por entidade; numa geração só, o nome basta.
function chave(entidade, arquivo) {
  return `${atual && atual.lote ? entidade || '' : ''}|${arquivo}`;
}

function desenharEstado(e) {
  atual = { ...e, entidadeAtual: (e.entidades && e.entidades.length === 1) ? e.entidades[0].tela : '' };
  const tabela = $('arquivos');
  for (const t of [...tabela.tBodies]) t.remove();
  linhas = new Map();
  grupos = new Map();
  if (e.lote) {
    for (const [i, ent] of (e.entidades || []).entries()) {
      grupoEntidade(ent.tela, ent.nome, `${i + 1} de ${e.entidades.length}`, true);
    }
  }
  for (const a of e.arquivos || []) linhaArquivo(a);
  const correndo = !terminado(e.estado);
  escolhaDaGeracao(e);
  $('andamento').hidden = false;
  $('desfecho').hidden = true;
  $('cancelar').disabled = !correndo;
  $('gerar').disabled = correndo;
  $('form-geracao').querySelector('.selecao').toggleAttribute('inert', correndo);
  $('form-geracao').querySelector('.selecao').classList.toggle('inativa', correndo);
  $('baixar-zip').hidden = true;
  $('baixar-ficha').hidden = true;
  barraGeral();
  if (correndo) {
    $('rotulo-geral').textContent = e.estado === 'fila'
      ? 'Aguardando a vez no serviço...' : `Arquivo ${e.feitos || 0} de ${e.previstos || 0}`;
  }
  contadores();
  aoMudar(atual);
}

// A escolha à vista mostra a da geração à vista (a página recarregada e o histórico voltam com ela).
function escolhaDaGeracao(e) {
  if (e.mes) $('mes').value = e.mes;
  $('ensaio').checked = Boolean(e.ensaio);
  const codigos = new Set((e.entidades || []).map((x) => String(x.codigo)));
  for (const c of document.querySelectorAll('#lista-entidades input')) c.checked = codigos.has(c.value);
  const caixas = [...document.querySelectorAll('input[name="grupo"]')];
  if (e.grupos && caixas.some((g) => e.grupos.includes(g.value))) {
    for (const g of caixas) g.checked = e.grupos.includes(g.value);
  }
}

function grupoEntidade(tela, nome, posicao, somenteCriar = false) {
  let g = grupos.get(tela);
  if (!g) {
    g = el('tbody', { classe: 'entidade' });
    const titulo = `Entidade ${tela} - ${(nome || '').toUpperCase()}`;
    const cab = el('tr', { classe: 'cabecalho-entidade', 'data-titulo': titulo },
      el('th', { scope: 'rowgroup', texto: titulo }), el('td'), el('td', { texto: posicao }), el('td'), el('td'), el('td'), el('td'), el('td'));
    g.append(cab);
    $('arquivos').append(g);
    grupos.set(tela, g);
  }
  if (!somenteCriar) g.rows[0].scrollIntoView({ block: 'nearest' });
  return g;
}

function corpoPara(entidade) {
  if (atual && atual.lote && entidade) return grupos.get(entidade) || grupoEntidade(entidade, '', '');
  const t = $('arquivos');
  return t.tBodies[0] || t.appendChild(el('tbody'));
}

function linhaArquivo(a) {
  const k = chave(a.entidade, a.arquivo);
  let tr = linhas.get(k);
  if (!tr) {
    tr = el('tr', {}, el('td'), el('td', { classe: 'centro' }), el('td'), el('td', { classe: 'numero' }), el('td', { classe: 'numero' }),
      el('td', { classe: 'numero' }), el('td'), el('td'));
    tr.dataset.arquivo = a.arquivo;
    corpoPara(a.entidade).append(tr);
    linhas.set(k, tr);
  }
  const c = tr.cells;
  limpar(c[0]);
  c[0].append(imagemIcone(a.icone, a.estado || ''), ' ', a.arquivo);
  c[1].textContent = a.estado || '';
  if (a.icone !== 3 || !c[2].textContent) c[2].textContent = a.grupo || '';
  const fechado = a.icone !== 3;
  c[3].textContent = fechado && a.linhas !== undefined ? numero(a.linhas) : '';
  c[4].textContent = fechado ? dataDoArquivo(a) : '';
  c[5].textContent = fechado && a.bytes !== undefined ? tamanhoKb(a.bytes) : '';
  c[6].textContent = a.status || '';
  limpar(c[7]);
  tr.className = '';
  if (fechado) {
    if ((a.status || '').endsWith('COM ERROS!') || a.estado === 'Não Gerado (erro)') tr.className = 'com-erros';
    else if ((a.status || '').endsWith('COM ADVERTÊNCIA!') || a.estado === 'Parado (incompleto)') tr.className = 'com-advertencia';
    if (atual && atual.id) {
      const nome = a.parcial ? `${a.arquivo}.parcial` : a.arquivo;
      c[7].append(el('a', { href: endereco(atual.id, `arquivos/${encodeURIComponent(nome)}`, atual.lote ? a.entidade : ''),
        download: nome, texto: 'Baixar', 'aria-label': `Baixar ${nome}` }));
    }
  }
  return tr;
}

// A data do arquivo: a que o serviço der, ou a do fim da geração (a de hoje enquanto ela corre).
function dataDoArquivo(a) {
  if (a.data) return a.data;
  const fim = atual && atual.fim ? new Date(atual.fim) : new Date();
  return (Number.isNaN(fim.getTime()) ? new Date() : fim).toLocaleDateString('pt-BR');
}

function barraGeral() {
  const b = $('barra-geral');
  b.max = Math.max(1, atual.previstos || 0);
  b.value = Math.min(atual.feitos || 0, b.max);
}

function contadores() {
  const { erros } = log.contagem();
  $('conta-erros').textContent = erros > 0 ? `${erros} ${erros > 1 ? 'Erros Encontrados.' : 'Erro Encontrado.'}` : '';
}

async function pedirCancelamento() {
  if (!emAndamento()) return;
  const sim = await perguntar('Deseja cancelar a geração em andamento?');
  if (!sim || !emAndamento()) {
    $('cancelar').focus();
    return;
  }
  $('cancelar').disabled = true;
  $('rotulo-geral').textContent = 'Parando a geração...';
  try {
    await api.cancelar(atual.id);
  } catch (e) {
    if (!(e instanceof ErroApi && e.status === 409)) {
      avisar(e.message);
      $('cancelar').disabled = false;
    }
  }
}

async function concluir(e, agora) {
  fecharSocket();
  atual = { ...atual, ...e, concluida: true };
  const d = DESFECHOS[e.estado] || DESFECHOS.falha;
  $('cancelar').disabled = true;
  $('gerar').disabled = false;
  const selecao = $('form-geracao').querySelector('.selecao');
  selecao.removeAttribute('inert');
  selecao.classList.remove('inativa');
  $('rotulo-geral').textContent = `${e.feitos || 0} de ${e.previstos || 0} arquivo(s)`;
  barraGeral();
  $('desfecho-icone').src = imagemIcone(d.icone).getAttribute('src');
  $('desfecho-titulo').textContent = titulo(e);
  const mensagem = texto(e.mensagem);
  $('desfecho-mensagem').textContent = mensagem;
  // A mensagem do fim já traz a da trava quase sempre; repetida não ajuda.
  $('desfecho-trava').textContent = textoTrava(e, mensagem);
  const caixa = $('desfecho');
  caixa.className = `desfecho ${e.estado}`;
  caixa.hidden = false;
  const zip = $('baixar-zip');
  zip.href = endereco(e.id, 'remessa.zip');
  zip.download = `remessa-${e.id}.zip`;
  zip.hidden = false;
  const ficha = $('baixar-ficha');
  ficha.href = endereco(e.id, e.lote ? 'resumo' : 'manifesto');
  ficha.textContent = e.lote ? 'Resumo do lote' : 'Ficha da remessa';
  ficha.hidden = false;
  // O log inteiro desta geração (o que chegou pelos eventos é só o que passou com a página aberta).
  await log.carregar(e).catch(() => {});
  contadores();
  const daqui = agora || iniciadaAqui === e.id;
  if (iniciadaAqui === e.id) iniciadaAqui = '';
  aoMudar(atual, daqui);
}

// O que aconteceu com a trava do diário, sempre dito (a mensagem do fim já a traz quase sempre).
function textoTrava(e, mensagem) {
  const trava = texto(e.trava);
  if (trava) return mensagem.includes(trava) ? '' : trava;
  if (/di[áa]rio/i.test(mensagem)) return '';
  if (e.ensaio) return 'Ensaio: o diário não foi travado.';
  if (['erros', 'cancelado', 'falha'].includes(e.estado)) return 'O diário não foi travado: a geração não terminou limpa.';
  return '';
}

function titulo(e) {
  switch (e.estado) {
  case 'sucesso': return 'Geração concluída';
  case 'advertencias': return 'Geração concluída com advertências';
  case 'erros': return 'Geração com erros';
  case 'cancelado': return 'Geração cancelada';
  case 'sem_trava': return 'Geração concluída sem a trava do diário';
  default: return 'A geração falhou';
  }
}
