// O log de validação da geração como grade: filtro por tipo e por arquivo, ordem por coluna,
// impressão (a folha tem o seu próprio leiaute no estilo) e o LOG_ERROS.XML para baixar.
import { $, el, limpar, imagemIcone, numero } from './comum.js';
import { api, endereco } from './api.js';

const COLUNAS = [
  { chave: 'tipo', titulo: 'MSG' },
  { chave: 'arquivoTela', titulo: 'Arquivo REM' },
  { chave: 'descricao', titulo: 'Descrição do Erro / Advertência' },
  { chave: 'resolver', titulo: 'Como Resolver' },
  { chave: 'registro', titulo: 'N.º da Linha', numero: true },
];

let entradas = [];
let geracao = null;
let ordem = { coluna: -1, crescente: true }; // -1: na ordem em que a geração registrou
let selecionada = -1;

export function iniciar() {
  const cab = $('grade-log').tHead.rows[0];
  for (const [i, c] of COLUNAS.entries()) {
    const botao = el('button', { type: 'button', classe: 'ordenar', texto: c.titulo });
    botao.addEventListener('click', () => ordenar(i));
    cab.append(el('th', { scope: 'col', 'aria-sort': 'none' }, botao));
  }
  $('filtro-tipo').addEventListener('change', desenhar);
  $('filtro-arquivo').addEventListener('change', desenhar);
  $('imprimir-log').addEventListener('click', () => window.print());
  $('grade-log').tBodies[0].addEventListener('keydown', teclaNaGrade);
}

function ehErro(e) {
  return !String(e.tipo || '').toUpperCase().startsWith('ADV');
}

// Uma geração nova (ou outra à vista): a grade volta sem filtro nem ordem.
export function reiniciar(estado) {
  if (geracao && geracao.id === estado.id && entradas.length) return;
  geracao = estado;
  entradas = [];
  ordem = { coluna: -1, crescente: true };
  $('filtro-tipo').value = 'todos';
  const filtro = $('filtro-arquivo');
  limpar(filtro);
  filtro.append(el('option', { value: '', texto: 'TODOS' }));
  $('baixar-log').href = endereco(estado.id, 'log.xml');
  $('log-cabecalho').textContent = cabecalhoImpressao(estado);
  desenhar();
}

function cabecalhoImpressao(e) {
  const ents = (e.entidades || []).map((x) => `${x.tela} - ${x.nome}`).join(', ');
  return `${ents} — exercício ${e.exercicio || ''}, mês ${e.mes || ''} — geração ${e.id}`;
}

export function acrescentar(novas, entidade) {
  guardar(novas.map((n) => ({ n, ent: entidade })));
  desenhar();
}

// O log inteiro da geração, do serviço (num lote, entidade por entidade).
export async function carregar(estado) {
  geracao = estado;
  const lista = [];
  const ents = estado.lote ? (estado.entidades || []).map((x) => x.tela) : [''];
  for (const ent of ents) {
    const parte = await api.log(estado.id, ent);
    for (const n of parte || []) lista.push({ n, ent });
  }
  entradas = [];
  const filtro = $('filtro-arquivo');
  const escolhido = filtro.value;
  limpar(filtro);
  filtro.append(el('option', { value: '', texto: 'TODOS' }));
  guardar(lista);
  filtro.value = [...filtro.options].some((o) => o.value === escolhido) ? escolhido : '';
  desenhar();
}

// Guarda as entradas (num lote, o arquivo vem com a entidade, como na grade da janela) e põe
// cada arquivo novo no filtro.
function guardar(lista) {
  const filtro = $('filtro-arquivo');
  for (const { n, ent } of lista) {
    const arquivoTela = geracao && geracao.lote && ent ? `${ent} - ${n.arquivo}` : n.arquivo;
    entradas.push({ ...n, arquivoTela, ordemOriginal: entradas.length });
    if (![...filtro.options].some((o) => o.value === arquivoTela)) filtro.append(el('option', { value: arquivoTela, texto: arquivoTela }));
  }
}

export function contagem() {
  const erros = entradas.filter(ehErro).length;
  return { erros, advertencias: entradas.length - erros };
}

export function visiveis() {
  const tipo = $('filtro-tipo').value;
  const arquivo = $('filtro-arquivo').value;
  let lista = entradas.filter((e) => (tipo === 'todos' || (tipo === 'erro') === ehErro(e)) && (!arquivo || e.arquivoTela === arquivo));
  if (ordem.coluna >= 0) {
    const c = COLUNAS[ordem.coluna];
    const sinal = ordem.crescente ? 1 : -1;
    lista = [...lista].sort((a, b) => {
      const va = a[c.chave];
      const vb = b[c.chave];
      const r = c.numero ? (Number(va) || 0) - (Number(vb) || 0) : String(va || '').localeCompare(String(vb || ''), 'pt-BR');
      return r * sinal || a.ordemOriginal - b.ordemOriginal;
    });
  }
  return lista;
}

function ordenar(i) {
  ordem = ordem.coluna === i ? { coluna: i, crescente: !ordem.crescente } : { coluna: i, crescente: true };
  desenhar();
}

function desenhar() {
  const cabecalhos = $('grade-log').tHead.rows[0].cells;
  for (const [i, th] of [...cabecalhos].entries()) {
    th.setAttribute('aria-sort', ordem.coluna === i ? (ordem.crescente ? 'ascending' : 'descending') : 'none');
  }
  const corpo = $('grade-log').tBodies[0];
  limpar(corpo);
  const lista = visiveis();
  for (const e of lista) {
    const erro = ehErro(e);
    const tr = el('tr', { tabindex: -1, classe: erro ? 'linha-erro' : 'linha-advertencia' },
      el('td', { classe: 'centro' }, imagemIcone(erro ? 0 : 4, erro ? 'Erro' : 'Advertência'), el('span', { classe: 'so-impressao', texto: erro ? 'ERRO' : 'ADV.' })),
      el('td', { texto: e.arquivoTela }),
      el('td', { texto: e.descricao }),
      el('td', { texto: e.resolver }),
      el('td', { classe: 'numero', texto: e.registro }));
    tr.addEventListener('click', () => selecionar(tr, e));
    tr.addEventListener('focus', () => selecionar(tr, e));
    corpo.append(tr);
  }
  if (corpo.rows.length > 0) corpo.rows[0].tabIndex = 0;
  selecionada = -1;
  $('log-detalhe').textContent = '';
  const total = entradas.length;
  $('log-contagem').textContent = total === 0 ? 'Nenhuma entrada no log.'
    : `${numero(lista.length)} de ${numero(total)} entrada(s)`;
}

function selecionar(tr, e) {
  for (const r of tr.parentElement.rows) {
    r.classList.remove('selecionada');
    r.tabIndex = -1;
  }
  tr.classList.add('selecionada');
  tr.tabIndex = 0;
  selecionada = tr.sectionRowIndex;
  const detalhe = $('log-detalhe');
  limpar(detalhe);
  detalhe.append(el('strong', { texto: e.descricao }), el('br'), e.resolver || '');
}

// Setas sobem e descem na grade (uma parada de Tab só para a grade inteira).
function teclaNaGrade(ev) {
  const linhas = $('grade-log').tBodies[0].rows;
  if (!linhas.length) return;
  let i = selecionada;
  if (ev.key === 'ArrowDown') i = Math.min(linhas.length - 1, i + 1);
  else if (ev.key === 'ArrowUp') i = Math.max(0, i - 1);
  else if (ev.key === 'Home') i = 0;
  else if (ev.key === 'End') i = linhas.length - 1;
  else return;
  ev.preventDefault();
  linhas[i].focus();
}
