// Entrada da página: a sessão (entrar, sair, página recarregada), as abas e a ligação entre a
// geração à vista e as telas que dependem dela.
import { $, avisar } from './comum.js';
import { api, definirFicha, ErroApi } from './api.js';
import * as geracao from './geracao.js';
import * as log from './log.js';
import * as conferencia from './conferencia.js';
import * as visor from './visor.js';
import * as historico from './historico.js';

let usuario = '';

function mostrarAba(id) {
  for (const b of document.querySelectorAll('.aba')) {
    const ativa = b.dataset.aba === id;
    b.setAttribute('aria-pressed', String(ativa));
    $(b.dataset.aba).hidden = !ativa;
  }
  if (id === 'aba-historico') historico.carregar();
  if (id === 'aba-visor') visor.abrir();
  if (id === 'aba-conferencia') conferencia.anteriores().catch(() => {});
}

function aoMudarGeracao(estado, acabou) {
  conferencia.mostrarGeracao(estado);
  visor.mostrarGeracao(estado);
  // No fim com erros, o log vem à frente, como na janela do programa.
  if (acabou && estado.estado === 'erros') mostrarAba('aba-log');
}

async function entrarNaTela(sessao) {
  usuario = sessao.usuario;
  definirFicha(sessao.csrf);
  $('usuario-nome').textContent = usuario;
  $('sessao').hidden = false;
  $('tela-entrada').hidden = true;
  $('tela-trabalho').hidden = false;
  conferencia.mostrarGeracao(null);
  mostrarAba('aba-geracao');
  await geracao.carregar();
  await geracao.reatar(usuario);
}

function mostrarEntrada(mensagem = '') {
  definirFicha('');
  $('sessao').hidden = true;
  $('tela-trabalho').hidden = true;
  $('tela-entrada').hidden = false;
  const erro = $('entrada-erro');
  erro.textContent = mensagem;
  erro.hidden = !mensagem;
  $('entrada-usuario').focus();
}

async function entrar(e) {
  e.preventDefault();
  const botao = e.submitter || $('form-entrada').querySelector('button');
  botao.disabled = true;
  try {
    const s = await api.entrar($('entrada-usuario').value.trim(), $('entrada-senha').value);
    $('entrada-senha').value = '';
    $('entrada-erro').hidden = true;
    await entrarNaTela(s);
  } catch (erro) {
    const msg = erro instanceof ErroApi && erro.status === 401 ? 'Usuário ou senha incorretos.' : erro.message;
    mostrarEntrada(msg);
    $('entrada-senha').select();
  } finally {
    botao.disabled = false;
  }
}

async function sair() {
  if (geracao.emAndamento()) {
    avisar('A geração continua no servidor; ao entrar de novo, a página volta a ela.');
  }
  try { await api.sair(); } catch { /* a sessão já podia ter expirado */ }
  sessionStorage.clear();
  location.reload();
}

async function comecar() {
  $('form-entrada').addEventListener('submit', entrar);
  $('sair').addEventListener('click', sair);
  for (const b of document.querySelectorAll('.aba')) b.addEventListener('click', () => mostrarAba(b.dataset.aba));
  geracao.iniciar({ aoMudar: aoMudarGeracao });
  log.iniciar();
  conferencia.iniciar();
  visor.iniciar();
  historico.iniciar({
    abrir: (id) => {
      mostrarAba('aba-geracao');
      geracao.acompanhar(id).catch((e) => avisar(e.message));
    },
  });
  // Qualquer falha de sessão no meio do trabalho leva de volta à entrada.
  window.addEventListener('unhandledrejection', (ev) => {
    if (ev.reason instanceof ErroApi && ev.reason.status === 401) mostrarEntrada('A sessão terminou. Entre de novo.');
    else if (ev.reason && ev.reason.message) avisar(ev.reason.message);
  });
  try {
    const s = await api.sessao();
    await entrarNaTela(s);
  } catch (e) {
    mostrarEntrada(e instanceof ErroApi && e.status === 401 ? '' : e.message);
  }
}

comecar();
