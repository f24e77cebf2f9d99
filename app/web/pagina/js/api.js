// Conversa com o xanto-web: JSON, o cookie da sessão (o navegador cuida) e a ficha CSRF em todo
// pedido que muda alguma coisa.

let csrf = '';

export function definirFicha(ficha) {
  csrf = ficha || '';
}

export class ErroApi extends Error {
  constructor(status, mensagem, corpo) {
    super(mensagem);
    this.status = status;
    this.corpo = corpo || {};
  }
}

const MENSAGENS = {
  401: 'A sessão terminou. Entre de novo.',
  403: 'Sem permissão para isto.',
  404: 'Não encontrado.',
  409: 'Conflito com outra operação em andamento.',
  429: 'Tentativas demais. Aguarde um pouco e tente de novo.',
};

export async function pedir(metodo, caminho, corpo) {
  const cabecalhos = { Accept: 'application/json' };
  if (corpo !== undefined) cabecalhos['Content-Type'] = 'application/json';
  if (metodo !== 'GET' && csrf) cabecalhos['X-CSRF-Token'] = csrf;
  let resposta;
  try {
    resposta = await fetch(caminho, {
      method: metodo,
      headers: cabecalhos,
      body: corpo === undefined ? undefined : JSON.stringify(corpo),
      credentials: 'same-origin',
      cache: 'no-store',
    });
  } catch {
    throw new ErroApi(0, 'O serviço do Xanto não respondeu. Confira a rede e tente de novo.');
  }
  let dados = null;
  const tipo = resposta.headers.get('Content-Type') || '';
  if (resposta.status !== 204 && tipo.includes('json')) {
    try { dados = await resposta.json(); } catch { dados = null; }
  }
  if (!resposta.ok) {
    let mensagem = (dados && dados.erro) || MENSAGENS[resposta.status] || `O serviço respondeu ${resposta.status}.`;
    if (resposta.status === 429) {
      const espera = resposta.headers.get('Retry-After');
      if (espera) mensagem += ` (aguarde ${espera} s)`;
    }
    throw new ErroApi(resposta.status, mensagem, dados);
  }
  return dados;
}

export const api = {
  sessao: () => pedir('GET', '/api/sessao'),
  entrar: (usuario, senha) => pedir('POST', '/api/sessao', { usuario, senha }),
  sair: () => pedir('DELETE', '/api/sessao'),
  entidades: () => pedir('GET', '/api/entidades'),
  geracoes: () => pedir('GET', '/api/geracoes'),
  gerar: (pedido) => pedir('POST', '/api/geracoes', pedido),
  geracao: (id) => pedir('GET', `/api/geracoes/${encodeURIComponent(id)}`),
  cancelar: (id) => pedir('DELETE', `/api/geracoes/${encodeURIComponent(id)}`),
  log: (id, entidade) => pedir('GET', endereco(id, 'log', entidade)),
  conferencia: (id, entidade, anterior) => pedir('GET', endereco(id, 'conferencia', entidade, anterior ? { anterior } : {})),
  linhas: (id, arquivo, inicio, quantidade, entidade) =>
    pedir('GET', endereco(id, `arquivos/${encodeURIComponent(arquivo)}/linhas`, entidade, { inicio, quantidade })),
};

// Endereço de um recurso de uma geração (também para os links de baixar).
export function endereco(id, recurso, entidade, extra = {}) {
  const q = new URLSearchParams();
  for (const [k, v] of Object.entries(extra)) q.set(k, v);
  if (entidade) q.set('entidade', entidade);
  const consulta = q.toString();
  return `/api/geracoes/${encodeURIComponent(id)}/${recurso}${consulta ? `?${consulta}` : ''}`;
}

export function enderecoEventos(id) {
  const protocolo = location.protocol === 'https:' ? 'wss:' : 'ws:';
  return `${protocolo}//${location.host}/api/geracoes/${encodeURIComponent(id)}/eventos`;
}
