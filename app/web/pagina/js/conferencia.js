// Os achados da conferência da remessa (leiaute, ficha, contas) e a comparação com o mês anterior.
import { $, el, limpar, imagemIcone, numero, dataHora } from './comum.js';
import { api } from './api.js';

let geracao = null;

export function iniciar() {
  $('conferir').addEventListener('click', () => conferir().catch((e) => { $('conferencia-resumo').textContent = e.message; }));
  $('conferencia-entidade').addEventListener('change', () => anteriores().catch(() => {}));
}

// Num lote cada entidade é uma remessa: a conferência é de uma delas, escolhida.
function entidade() {
  return geracao && geracao.lote ? $('conferencia-entidade').value : '';
}

export function mostrarGeracao(estado) {
  if (geracao && estado && geracao.id === estado.id) return;
  geracao = estado;
  const seletor = $('conferencia-entidade');
  limpar(seletor);
  for (const e of (estado && estado.lote && estado.entidades) || []) {
    seletor.append(el('option', { value: e.tela, texto: `${e.tela} - ${e.nome}` }));
  }
  $('campo-conferencia-entidade').hidden = !(estado && estado.lote);
  limpar($('grade-conferencia').tBodies[0]);
  limpar($('grade-comparacao').tBodies[0]);
  $('comparacao-resumo').textContent = '';
  $('conferencia-resumo').textContent = estado ? '' : 'Gere uma remessa ou abra uma do histórico.';
  $('conferir').disabled = !estado;
  anteriores().catch(() => {});
}

// As remessas terminadas da mesma entidade, de meses antes deste, para a comparação.
export async function anteriores() {
  const seletor = $('conferencia-anterior');
  limpar(seletor);
  seletor.append(el('option', { value: '', texto: 'a remessa do mês anterior' }));
  if (!geracao) return;
  const tela = geracao.lote ? entidade() : ((geracao.entidades || [])[0] || {}).tela;
  const lista = await api.geracoes();
  for (const g of lista || []) {
    const mesmoAno = Number(g.exercicio) === Number(geracao.exercicio);
    if (g.id === geracao.id || g.lote || !(g.entidades || []).includes(tela) || !mesmoAno || g.mes >= geracao.mes) continue;
    if (g.estado === 'fila' || g.estado === 'andamento') continue;
    seletor.append(el('option', { value: g.id, texto: `${g.mes}/${g.exercicio} — ${dataHora(g.inicio)} (${g.usuario})` }));
  }
}

const ICONE_GRAVIDADE = { ERRO: 0, 'ADVERTÊNCIA': 4, NOTA: 2 };

async function conferir() {
  if (!geracao) return;
  $('conferencia-resumo').textContent = 'Conferindo...';
  const r = await api.conferencia(geracao.id, entidade(), $('conferencia-anterior').value);
  const corpo = $('grade-conferencia').tBodies[0];
  limpar(corpo);
  for (const a of r.achados || []) {
    corpo.append(el('tr', { classe: a.gravidade === 'ERRO' ? 'com-erros' : '' },
      el('td', {}, imagemIcone(ICONE_GRAVIDADE[a.gravidade] ?? 2, ''), ` ${a.gravidade}`),
      el('td', { texto: a.arquivo || 'Remessa' }),
      el('td', { classe: 'numero', texto: a.linha || '' }),
      el('td', { texto: a.campo || '' }),
      el('td', { texto: a.descricao + (a.texto ? ` [${a.texto}]` : '') })));
  }
  const s = r.resumo || {};
  $('conferencia-resumo').textContent = r.erro ? r.erro
    : `${numero(s.erros)} erro(s), ${numero(s.advertencias)} advertência(s), ${numero(s.notas)} nota(s) em ${numero(s.arquivos)} arquivo(s)`;
  comparacao(r.comparacao);
}

function comparacao(c) {
  const corpo = $('grade-comparacao').tBodies[0];
  limpar(corpo);
  if (!c) {
    $('comparacao-resumo').textContent = 'Não há remessa terminada do mês anterior desta entidade para comparar.';
    return;
  }
  $('comparacao-resumo').textContent = `Comparada com o mês ${c.mes}; variações acima de ${c.limitePercentual}% marcadas com *.`;
  for (const a of c.arquivos || []) {
    const medidas = a.medidas && a.medidas.length ? a.medidas : [null];
    for (const m of medidas) {
      const variacao = m && m.variacaoPercentual !== undefined ? ` (${m.variacaoPercentual > 0 ? '+' : ''}${m.variacaoPercentual}%)` : '';
      const obs = [a.observacao, a.novas && a.novas.length ? `novas: ${a.novas.join(', ')}` : '',
        a.sumidas && a.sumidas.length ? `só no mês anterior: ${a.sumidas.join(', ')}` : ''].filter(Boolean).join('; ');
      corpo.append(el('tr', { classe: m && m.marcada ? 'marcada' : '' },
        el('td', { texto: a.arquivo }),
        el('td', { texto: m ? m.medida : '' }),
        el('td', { classe: 'numero', texto: m ? m.anterior : '' }),
        el('td', { classe: 'numero', texto: m ? `${m.atual}${variacao}${m.marcada ? ' *' : ''}` : '' }),
        el('td', { texto: m === medidas[0] ? obs : '' })));
    }
  }
}
