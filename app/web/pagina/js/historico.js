// As gerações das entidades desta pessoa: cada uma com a ficha, a remessa e os arquivos.
import { $, el, limpar, DESFECHOS, imagemIcone, dataHora } from './comum.js';
import { api, endereco } from './api.js';

let abrirGeracao = () => {};

export function iniciar(opcoes) {
  abrirGeracao = opcoes.abrir;
}

export async function carregar() {
  const corpo = $('grade-historico').tBodies[0];
  limpar(corpo);
  let lista;
  try {
    lista = await api.geracoes();
  } catch (e) {
    corpo.append(el('tr', {}, el('td', { colspan: 6, texto: e.message })));
    return;
  }
  if (!lista || lista.length === 0) {
    corpo.append(el('tr', {}, el('td', { colspan: 6, texto: 'Nenhuma geração ainda.' })));
    return;
  }
  for (const g of lista) {
    const d = DESFECHOS[g.estado] || DESFECHOS.falha;
    const abrir = el('button', { type: 'button', texto: 'Abrir', 'aria-label': `Abrir a geração ${g.id}` });
    abrir.addEventListener('click', () => abrirGeracao(g.id));
    const acoes = el('td', { classe: 'acoes' }, abrir);
    if (g.estado !== 'fila' && g.estado !== 'andamento') {
      acoes.append(' ', el('a', { href: endereco(g.id, g.lote ? 'resumo' : 'manifesto'), target: '_blank', rel: 'noopener',
        texto: g.lote ? 'Resumo' : 'Ficha' }), ' ',
      el('a', { href: endereco(g.id, 'remessa.zip'), download: `remessa-${g.id}.zip`, texto: 'ZIP' }));
    }
    corpo.append(el('tr', {},
      el('td', { texto: g.lote ? `Lote: ${(g.entidades || []).join(', ')}` : (g.entidades || []).join(', ') }),
      el('td', { texto: `${g.mes}/${g.exercicio}${g.ensaio ? ' (ensaio)' : ''}` }),
      el('td', { texto: dataHora(g.inicio) }),
      el('td', {}, imagemIcone(d.icone, ''), ` ${d.texto}`),
      el('td', { texto: g.usuario }),
      acoes));
  }
}
