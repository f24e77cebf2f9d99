// Pequenos auxílios da página: elementos, textos e os ícones de situação dos arquivos.

export const $ = (id) => document.getElementById(id);

// Cria um elemento com atributos e filhos (texto ou elementos). Texto vai sempre como texto, nunca
// como HTML: descrições do log e campos dos arquivos vêm do cadastro da prefeitura.
export function el(tag, atributos = {}, ...filhos) {
  const e = document.createElement(tag);
  for (const [nome, valor] of Object.entries(atributos)) {
    if (valor === undefined || valor === null || valor === false) continue;
    if (nome === 'classe') e.className = valor;
    else if (nome === 'texto') e.textContent = valor;
    else e.setAttribute(nome, valor === true ? '' : String(valor));
  }
  for (const f of filhos.flat()) {
    if (f === undefined || f === null) continue;
    e.append(f instanceof Node ? f : document.createTextNode(String(f)));
  }
  return e;
}

export function limpar(e) {
  while (e.firstChild) e.removeChild(e.firstChild);
}

export const MESES = ['Janeiro', 'Fevereiro', 'Março', 'Abril', 'Maio', 'Junho', 'Julho', 'Agosto', 'Setembro',
  'Outubro', 'Novembro', 'Dezembro'];

// Os números dos ícones são os da lista de arquivos do programa de janelas.
const ARQUIVOS_ICONE = ['com-erros', 'sucesso', 'sem-registros', 'sendo-preenchido', 'advertencias'];
export function imagemIcone(numero, texto = '') {
  const nome = ARQUIVOS_ICONE[numero] || 'com-erros';
  return el('img', { src: `icones/${nome}.svg`, alt: texto, width: 16, height: 16, classe: 'icone' });
}

// Desfechos da geração: o que o contador lê no fim e o ícone que o acompanha.
export const DESFECHOS = {
  fila: { texto: 'Na fila', icone: 3 },
  andamento: { texto: 'Em andamento', icone: 3 },
  sucesso: { texto: 'Sucesso', icone: 1 },
  advertencias: { texto: 'Com advertências', icone: 4 },
  erros: { texto: 'Com erros', icone: 0 },
  cancelado: { texto: 'Cancelada', icone: 4 },
  sem_trava: { texto: 'Sem trava do diário', icone: 4 },
  falha: { texto: 'Falhou', icone: 0 },
  nao_iniciada: { texto: 'Não iniciada', icone: 2 },
};

export function terminado(estado) {
  return estado !== 'fila' && estado !== 'andamento';
}

export function numero(n) {
  return Number(n || 0).toLocaleString('pt-BR');
}

export function dataHora(texto) {
  if (!texto) return '';
  const d = new Date(texto);
  if (Number.isNaN(d.getTime())) return texto;
  return d.toLocaleString('pt-BR', { dateStyle: 'short', timeStyle: 'short' });
}

export function tamanhoKb(bytes) {
  return `${numero(Math.ceil((bytes || 0) / 1024))} Kb`;
}

// Pergunta Sim/Não numa caixa da própria página (Esc responde Não).
export function perguntar(texto, titulo = 'Atenção') {
  const caixa = $('pergunta');
  $('pergunta-titulo').textContent = titulo;
  $('pergunta-texto').textContent = texto;
  caixa.returnValue = '';
  return new Promise((resolver) => {
    caixa.addEventListener('close', () => resolver(caixa.returnValue === 'sim'), { once: true });
    caixa.showModal();
    caixa.querySelector('button[value="nao"]').focus();
  });
}

// Mensagens do motor vêm com quebras do Windows (CR): viram linhas na página.
export function texto(t) {
  return String(t || '').replace(/\r\n?/g, '\n');
}

export function avisar(mensagem) {
  const a = $('aviso-geral');
  a.textContent = texto(mensagem);
  a.hidden = !mensagem;
}
