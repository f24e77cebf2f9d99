// O visor de campos: um arquivo da remessa linha a linha, uma coluna por campo do leiaute, as
// células com achado da conferência coloridas e a procura num texto.
import { $, el, limpar, numero } from './comum.js';
import { api } from './api.js';

const POR_PAGINA = 200;
let geracao = null;
let inicio = 0;
let total = 0;

export function iniciar() {
  $('visor-arquivo').addEventListener('change', () => { inicio = 0; abrir(); });
  $('visor-anterior').addEventListener('click', () => { inicio = Math.max(0, inicio - POR_PAGINA); abrir(); });
  $('visor-proxima').addEventListener('click', () => { if (inicio + POR_PAGINA < total) { inicio += POR_PAGINA; abrir(); } });
  $('visor-busca').addEventListener('input', procurar);
}

export function mostrarGeracao(estado) {
  const seletor = $('visor-arquivo');
  const antes = seletor.value;
  if (!estado || !geracao || geracao.id !== estado.id) inicio = 0;
  geracao = estado;
  limpar(seletor);
  for (const a of (estado && estado.arquivos) || []) {
    if (a.icone === 3) continue;
    const nome = a.parcial ? `${a.arquivo}.parcial` : a.arquivo;
    const valor = JSON.stringify([estado.lote ? a.entidade : '', nome]);
    seletor.append(el('option', { value: valor, texto: estado.lote ? `${a.entidade} - ${nome}` : nome }));
  }
  if ([...seletor.options].some((o) => o.value === antes)) seletor.value = antes;
}

export async function abrir() {
  const seletor = $('visor-arquivo');
  if (!geracao || !seletor.value) {
    $('visor-posicao').textContent = 'Nenhum arquivo para mostrar.';
    return;
  }
  const [entidade, nome] = JSON.parse(seletor.value);
  let r;
  try {
    r = await api.linhas(geracao.id, nome, inicio, POR_PAGINA, entidade);
  } catch (e) {
    $('visor-posicao').textContent = e.message;
    return;
  }
  total = r.total || 0;
  const achados = new Map();
  for (const a of r.achados || []) achados.set(`${a.linha}|${a.campo}`, a);
  const cab = $('grade-visor').tHead.rows[0];
  limpar(cab);
  cab.append(el('th', { scope: 'col', texto: 'Linha' }));
  for (const c of r.campos || []) cab.append(el('th', { scope: 'col', title: `${c.tipo} ${c.inicio}-${c.inicio + c.largura - 1}`, texto: c.nome }));
  const corpo = $('grade-visor').tBodies[0];
  limpar(corpo);
  for (const l of r.linhas || []) {
    const tr = el('tr', {}, el('th', { scope: 'row', classe: 'numero', texto: l.numero }));
    for (const [i, v] of (l.valores || []).entries()) {
      const campo = r.campos[i] ? r.campos[i].nome : '';
      const achado = achados.get(`${l.numero}|${campo}`);
      const td = el('td', { texto: v });
      if (achado) {
        td.className = achado.gravidade === 'ERRO' ? 'celula-erro' : 'celula-advertencia';
        td.title = achado.descricao;
      }
      tr.append(td);
    }
    corpo.append(tr);
  }
  const fim = Math.min(total, inicio + (r.linhas || []).length);
  $('visor-posicao').textContent = total ? `Linhas ${numero(inicio + 1)} a ${numero(fim)} de ${numero(total)}` : 'Arquivo sem linhas.';
  $('visor-anterior').disabled = inicio === 0;
  $('visor-proxima').disabled = fim >= total;
  procurar();
}

function procurar() {
  const texto = $('visor-busca').value.trim().toLowerCase();
  let primeira = null;
  for (const td of $('grade-visor').tBodies[0].querySelectorAll('td')) {
    const achou = texto !== '' && td.textContent.toLowerCase().includes(texto);
    td.classList.toggle('encontrada', achou);
    if (achou && !primeira) primeira = td;
  }
  if (primeira) primeira.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}
