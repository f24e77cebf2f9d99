// Apoio dos testes da página: a demonstração numa pasta temporária, contas, um xanto-web de
// verdade em 127.0.0.1 e o Chromium do Debian conduzido pelo playwright-core (sem navegador baixado).
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, mkdirSync, readdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateRawSync } from 'node:zlib';

export const raiz = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const build = process.env.XANTO_BUILD || join(raiz, 'build');
export const binWeb = join(build, 'app', 'web', 'xanto-web');
export const binGerar = join(build, 'app', 'xanto-gerar');
export const chromium = process.env.XANTO_CHROMIUM || '/usr/bin/chromium';
export const SENHA = 'senha-de-teste-1';

// Por que os testes não podem rodar aqui (vazio: podem).
export async function motivoParaPular() {
  if (!existsSync(chromium)) return `sem o Chromium em ${chromium} (scripts/navegador.sh instala)`;
  if (!existsSync(join(raiz, 'tests', 'navegador', 'node_modules', 'playwright-core'))) {
    return 'sem o playwright-core em tests/navegador (scripts/navegador.sh instala)';
  }
  if (!existsSync(binWeb)) return `sem o ${binWeb} (compile o xanto-web)`;
  return '';
}

function rodar(comando, args, opcoes = {}) {
  const r = spawnSync(comando, args, { encoding: 'utf8', ...opcoes });
  if (r.status !== 0) throw new Error(`${comando} ${args.join(' ')} terminou com ${r.status}:\n${r.stdout}\n${r.stderr}`);
  return r.stdout;
}

export function criarDemo(pasta) {
  rodar('sh', [join(raiz, 'scripts', 'criar_demo.sh'), pasta], { env: { ...process.env, XANTO_BUILD: build } });
}

async function portaLivre() {
  return new Promise((resolver, rejeitar) => {
    const s = createServer();
    s.once('error', rejeitar);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolver(port));
    });
  });
}

// O diário de 2016 com muitos lançamentos (nove em dez da prefeitura, um da câmara; um décimo em
// março): uma geração que dura o bastante para ser parada ou seguida depois de recarregar a página.
function carregarDiarioGrande(demo, lancamentos) {
  const base = join(demo, 'ZORP_8', 'CIDADES', 'DEMO', 'ARQ2016', 'ZORP2016.FDB');
  rodar('gfix', ['-user', 'SYSDBA', '-write', 'async', base]);
  const carga = readFileSync(join(raiz, 'scripts', 'benchmark', 'diario_grande.sql'), 'utf8')
    .replaceAll('@LANCAMENTOS@', String(lancamentos));
  rodar('isql-fb', ['-q', '-bail', '-ch', 'WIN1252', '-user', 'SYSDBA', base], { input: carga });
}

// Um xanto-web com a demonstração; contas: { nome: '1,3' | 'todas' }; diario: lançamentos a mais;
// referencia: { entidade, mes } gerada antes pelo xanto-gerar (o motor embutido do serviço segura a base).
export async function subirServico(contas, opcoes = {}) {
  const pasta = mkdtempSync(join(tmpdir(), 'xanto-pagina-'));
  try {
    return await montarServico(pasta, contas, opcoes);
  } catch (e) {
    rmSync(pasta, { recursive: true, force: true });
    throw e;
  }
}

async function montarServico(pasta, contas, { diario = 0, referencia = null }) {
  criarDemo(join(pasta, 'demo'));
  if (diario > 0) carregarDiarioGrande(join(pasta, 'demo'), diario);
  const programa = join(pasta, 'demo', 'programa2016');
  const arquivosReferencia = referencia
    ? gerarPelaLinhaDeComando(programa, join(pasta, 'referencia'), referencia.entidade, referencia.mes) : {};
  const dados = join(pasta, 'dados');
  mkdirSync(dados);
  for (const [nome, entidades] of Object.entries(contas)) {
    rodar(binWeb, ['--pasta-dados', dados, 'usuarios', 'adicionar', nome, '--entidades', entidades, '--senha-stdin'],
      { input: `${SENHA}\n` });
  }
  const porta = await portaLivre();
  const processo = spawn(binWeb, ['--pasta-dados', dados, '--pasta-programa', programa,
    '--escutar', `127.0.0.1:${porta}`], { stdio: ['ignore', 'pipe', 'pipe'] });
  let saida = '';
  processo.stdout.on('data', (d) => { saida += d; });
  processo.stderr.on('data', (d) => { saida += d; });
  const url = `http://127.0.0.1:${porta}`;
  const limite = Date.now() + 30000;
  for (;;) {
    if (processo.exitCode !== null) throw new Error(`o xanto-web terminou ao subir:\n${saida}`);
    try {
      const r = await fetch(`${url}/`);
      if (r.ok) break;
    } catch { /* ainda subindo */ }
    if (Date.now() > limite) {
      processo.kill('SIGKILL');
      throw new Error(`o xanto-web não respondeu em 30 s:\n${saida}`);
    }
    await new Promise((r) => setTimeout(r, 200));
  }
  return {
    url,
    pasta,
    programa,
    referencia: arquivosReferencia,
    saida: () => saida,
    async parar() {
      if (processo.exitCode === null) {
        processo.kill('SIGTERM');
        await new Promise((r) => { processo.once('exit', r); setTimeout(r, 10000); });
      }
      rmSync(pasta, { recursive: true, force: true });
    },
  };
}

export async function abrirNavegador() {
  const { chromium: pw } = await import('playwright-core');
  return pw.launch({
    executablePath: chromium,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

// O xanto-gerar na mesma base (ensaio): a referência byte a byte do que a página baixa.
function gerarPelaLinhaDeComando(programa, destino, entidade, mes) {
  mkdirSync(destino, { recursive: true });
  const r = spawnSync(binGerar, ['--pasta-programa', programa, '--entidade', entidade, '--mes', mes, '--destino', destino, '--ensaio'],
    { encoding: 'utf8' });
  if (r.status !== 0 && r.status !== 1) throw new Error(`xanto-gerar terminou com ${r.status}:\n${r.stdout}\n${r.stderr}`);
  const arquivos = {};
  for (const nome of readdirSync(destino)) if (nome.endsWith('.rem')) arquivos[nome] = readFileSync(join(destino, nome));
  return arquivos;
}

// Os arquivos de um ZIP (guardados ou comprimidos com deflate), sem programa de fora.
export function lerZip(bytes) {
  let fim = bytes.length - 22;
  while (fim >= 0 && bytes.readUInt32LE(fim) !== 0x06054b50) fim -= 1;
  if (fim < 0) throw new Error('ZIP sem diretório central');
  const quantos = bytes.readUInt16LE(fim + 10);
  let p = bytes.readUInt32LE(fim + 16);
  const arquivos = {};
  for (let i = 0; i < quantos; i += 1) {
    if (bytes.readUInt32LE(p) !== 0x02014b50) throw new Error('entrada do diretório central inválida');
    const metodo = bytes.readUInt16LE(p + 10);
    const tamanho = bytes.readUInt32LE(p + 20);
    const nomeTam = bytes.readUInt16LE(p + 28);
    const extraTam = bytes.readUInt16LE(p + 30);
    const comentarioTam = bytes.readUInt16LE(p + 32);
    const local = bytes.readUInt32LE(p + 42);
    const nome = bytes.subarray(p + 46, p + 46 + nomeTam).toString('utf8');
    const inicio = local + 30 + bytes.readUInt16LE(local + 26) + bytes.readUInt16LE(local + 28);
    const dados = bytes.subarray(inicio, inicio + tamanho);
    if (!nome.endsWith('/')) arquivos[nome] = metodo === 0 ? Buffer.from(dados) : inflateRawSync(dados);
    p += 46 + nomeTam + extraTam + comentarioTam;
  }
  return arquivos;
}
