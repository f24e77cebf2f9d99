// xanto-gerar: a geração mensal dos arquivos REM do E-Contas pela linha de comando.
//
//   xanto-gerar --pasta-programa DIR --entidade N|N,N,...|todas --mes MM --destino DIR [--grupos LISTA] [--ensaio]
//
// Com mais de uma entidade (ou "todas"), cada uma vai para a sua subpasta do destino
// (entidade-001), e o fim traz a tabela do lote e o RESUMO.json.
// Saída: 0 sem erros (sucesso ou só advertências); 1 quando há arquivos gerados com erro;
// 2 quando não pode começar ou termina por erro; 3 quando interrompida (Ctrl+C ou SIGTERM); 4
// quando os arquivos saíram completos e sem erros mas a trava do diário não pôde ser aplicada. No
// lote, 3 quando parado; senão o mais grave das entidades, na ordem 2 > 4 > 1 > 0.
#include "config/Caminhos.h"
#include "config/FalhaAbertura.h"
#include "config/TraducaoErros.h"
#include "config/TrataErros.h"
#include "db/ModuloDados.h"
#include "db/Vigia.h"
#include "engine/Geracao.h"
#include "engine/Lote.h"
#include "engine/Partida.h"
#include "layouts/contabil/MOVCONDETALHE.h"
#include "util/Erros.h"
#include "util/LinhaComando.h"
#include "util/PedidoEncerramento.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <memory>
#include <cstdio>
#include <mutex>

using namespace xanto;

namespace {

enum Saida { SaidaOk = 0, SaidaComErros = 1, SaidaFalha = 2, SaidaInterrompida = 3, SaidaSemTrava = 4 };

void escrever(std::FILE* f, const QString& texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar(13), QChar(10));
    const QByteArray b = t.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), f);
    std::fputc('\n', f);
    std::fflush(f);
}

void saida(const QString& t) { escrever(stdout, t); }
void erro(const QString& t) { escrever(stderr, t); }

const char* kAjuda =
    "Uso: xanto-gerar [--pasta-programa PASTA] --entidade N --mes MM --destino PASTA [--grupos LISTA] [--ensaio]\n"
    "\n"
    "Gera os arquivos REM do E-Contas (TCE-AM) da entidade (ou das entidades) e do mês de referência.\n"
    "\n"
    "  --pasta-programa PASTA  pasta do programa: onde o ZORP.INI é procurado e o LOG_ERROS.XML\n"
    "                          é gravado (padrão: %1)\n"
    "  --entidade N            código da entidade (EMPRESA da TABEMPRESA), como 1 ou 001; uma lista\n"
    "                          (1,3,7) ou todas: cada entidade na subpasta entidade-001 do destino,\n"
    "                          com o resumo do lote no fim e em RESUMO.json\n"
    "  --mes MM                mês de referência, de 01 a 12\n"
    "  --destino PASTA         pasta existente onde os arquivos .rem serão gravados (crie-a antes:\n"
    "                          mkdir -p PASTA)\n"
    "  --grupos LISTA          grupos separados por vírgula, entre orcamento, contabil,\n"
    "                          execucao e juridico (padrão: os quatro)\n"
    "  --ensaio                gera e valida sem travar o diário (a ficha registra o ensaio)\n"
    "  --help                  mostra esta ajuda\n"
    "  --version               mostra a versão\n"
    "\n"
    "Código de saída: 0 sem erros (sucesso ou só advertências); 1 arquivos gerados com erro;\n"
    "2 não foi possível gerar (argumentos, configuração, banco de dados); 3 interrompida;\n"
    "4 arquivos completos e sem erros, mas a trava do diário não foi aplicada (entidade em uso).\n"
    "Num lote: 3 quando parado; senão o mais grave das entidades, na ordem 2, 4, 1, 0.\n"
    "Arquivo parado ou com erro fica como <nome>.rem.parcial, nunca com o nome de um arquivo completo.\n"
    "Exemplo comentado do ZORP.INI: %2\n";

// Ctrl+C e SIGTERM chegam numa thread à parte (nunca no tratador do sinal): marcam o pedido e
// param a geração em andamento, cancelando o comando que estiver no banco.
std::mutex g_travaGeracao;
Geracao* g_geracao = nullptr;
Lote* g_lote = nullptr;
std::atomic<bool> g_interrompida{false};

// O pedido de parada sempre termina o processo em até 2 segundos: as conexões são canceladas e,
// sem resposta, derrubadas pelo vigia; se ainda assim algo segura o fim, o processo sai daqui com o
// código da interrupção. Os arquivos ficam como estão: os REM incompletos só têm o nome provisório
// e as fichas são trocadas inteiras, nunca pela metade.
void aoPedirEncerramento(PedidoEncerramento::Motivo)
{
    const bool primeira = !g_interrompida.exchange(true);
    db::pedirParadaGeral();
    PedidoEncerramento::garantirFim(PedidoEncerramento::PrazoMs, SaidaInterrompida, [] { erro(QStringLiteral("Progresso Cancelado")); });
    {
        std::lock_guard<std::mutex> g(g_travaGeracao);
        if (g_lote)
            g_lote->parar(); // o lote inteiro: a entidade em andamento e as que faltam
        else if (g_geracao)
            g_geracao->parar();
        // Na partida (conferências antes da geração) basta a parada geral: ela cancela também a
        // conexão do módulo de dados.
    }
    // O contador (ou o agendador) fica sabendo que o pedido chegou: o fim vem com o desfecho.
    if (primeira)
        erro(QStringLiteral("Interrompido: parando a geração..."));
}

void ligarGeracao(Geracao* geracao)
{
    std::lock_guard<std::mutex> g(g_travaGeracao);
    g_geracao = geracao;
    if (geracao && g_interrompida.load())
        geracao->parar();
}

void ligarLote(Lote* lote)
{
    std::lock_guard<std::mutex> g(g_travaGeracao);
    g_lote = lote;
    if (lote && g_interrompida.load())
        lote->parar();
}

// O que vai no ZORP.INI, para quem instalou o programa e ainda não o tem.
QString faltaZorpIni(const QString& pasta)
{
    return QStringLiteral(
               "O ZORP.INI do sistema contábil diz onde estão as bases, na seção [ZORP]: Ano (o exercício), "
               "Caminho_Base_Dados (a pasta que tem ARQ<Ano>/ZORP<Ano>.FDB), Diretorio_Servidor (a mesma pasta vista "
               "desta máquina) e, com as bases num servidor Firebird, Servidor (nome/porta) e SO_Servidor (WINDOWS ou "
               "LINUX).\nCopie o ZORP.INI do sistema contábil, ou o exemplo comentado %1, para %2 e ajuste as chaves "
               "(ou abra o xanto, que pergunta e grava o arquivo).")
        .arg(exemploZorpIni(), QDir::toNativeSeparators(pasta));
}

QString traduzir(const std::exception& e)
{
    const QString t = textoTraducao(traduzirErroGeracao(e));
    return t.isEmpty() ? QString::fromUtf8(e.what()) : t;
}

class ObservadorTerminal : public ObservadorLote {
public:
    bool detalheGerado = false;
    QString mesAno; // "03/2016", para o título de cada entidade do lote
    void entidadeIniciada(const EntidadeLote& e, int indice, int total, const QString& pasta) override
    {
        detalheGerado = false;
        saida(QString());
        saida(QStringLiteral("Gerando os arquivos de %1 - %2, mês %3 (entidade %4 de %5), em %6")
                  .arg(e.codigoTela(), e.nome.toUpper(), mesAno)
                  .arg(indice + 1)
                  .arg(total)
                  .arg(QDir::toNativeSeparators(pasta)));
    }
    void entidadeTerminada(const ResumoEntidade& r, const ResultadoGeracao& rg, std::exception_ptr erro) override;
    // O que o fim de cada geração mostra: contas fora do detalhamento e o log.
    void mostrarFim(const LogValidacao& log);
    const Geracao* geracao = nullptr;
    void arquivoFechado(const StatusArquivo& s) override
    {
        if (s.arquivo == QLatin1String("movcondetalhe.rem"))
            detalheGerado = true;
        QString linha = QStringLiteral("%1 %2 linha(s) %3 Kb  %4")
                            .arg(s.arquivo.leftJustified(34))
                            .arg(s.linhas, 7)
                            .arg(s.tamanhoKb, 6)
                            .arg(textoEstado(s.estado));
        if (!s.status.isEmpty())
            linha += QStringLiteral(" - ") + s.status;
        saida(linha);
    }
};

void ObservadorTerminal::mostrarFim(const LogValidacao& log)
{
    // Contas sem leiaute de conta corrente não são erro de validação: só o aviso, fora do log.
    if (detalheGerado) {
        const auto fora = contasSemLeiauteUltimaGeracao();
        if (!fora.isEmpty()) {
            erro(QStringLiteral("movcondetalhe.rem: %1 conta(s) com conta corrente sem leiaute ficaram sem linha:").arg(fora.size()));
            for (const ContaSemLeiaute& c : fora)
                erro(QStringLiteral("  ") + c.texto());
        }
    }
    const auto& entradas = log.entradas();
    if (!entradas.isEmpty()) {
        saida(QString());
        saida(QStringLiteral("Log de Erros (%1 entrada(s)):").arg(entradas.size()));
        for (const EntradaLog& e : entradas)
            saida(QStringLiteral("%1  %2  linha %3: %4\n    Como resolver: %5").arg(e.STATUS, e.ARQUIVO).arg(e.REGISTRO).arg(e.DESCRICAO, e.RESOLVER));
    }
}

void ObservadorTerminal::entidadeTerminada(const ResumoEntidade& r, const ResultadoGeracao&, std::exception_ptr falha)
{
    if (falha) {
        // A falha de uma entidade vai para a saída de erros e o lote segue com a próxima.
        if (r.desfecho == QLatin1String("falha"))
            erro(QStringLiteral("Entidade %1: %2").arg(r.entidade.codigoTela(), r.mensagem));
        else
            saida(r.mensagem);
        return;
    }
    if (geracao)
        mostrarFim(geracao->log());
    saida(QString());
    saida(r.mensagem);
}

struct Argumentos {
    QString pasta, entidade, mes, destino;
    GruposEscolhidos grupos;
    bool ensaio = false;
};

// Lê os argumentos; devolve o texto do problema, ou vazio.
QString lerArgumentos(const QStringList& args, Argumentos& a, bool& ajuda)
{
    ajuda = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& op = args[i];
        if (op == QLatin1String("--help") || op == QLatin1String("-h")) {
            ajuda = true;
            return {};
        }
        auto valor = [&](QString& destino) -> bool {
            if (i + 1 >= args.size())
                return false;
            destino = args[++i];
            return true;
        };
        QString grupos;
        bool ok = true;
        if (op == QLatin1String("--ensaio"))
            a.ensaio = true;
        else if (op == QLatin1String("--pasta-programa"))
            ok = valor(a.pasta);
        else if (op == QLatin1String("--entidade"))
            ok = valor(a.entidade);
        else if (op == QLatin1String("--mes"))
            ok = valor(a.mes);
        else if (op == QLatin1String("--destino"))
            ok = valor(a.destino);
        else if (op == QLatin1String("--grupos")) {
            ok = valor(grupos);
            if (ok) {
                a.grupos = {false, false, false, false};
                for (const QString& gr : grupos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    if (!marcarGrupo(a.grupos, gr))
                        return QStringLiteral("Grupo desconhecido: \"%1\" (use orcamento, contabil, execucao, juridico).").arg(gr);
                }
                // Sem grupo não há remessa: recusada aqui, antes de abrir a base, e nunca trava o diário.
                if (!a.grupos.algum())
                    return QStringLiteral("Nenhum grupo escolhido em --grupos: informe ao menos um entre orcamento, contabil, "
                                          "execucao e juridico.");
            }
        } else
            return QStringLiteral("Opção desconhecida: %1").arg(op);
        if (!ok)
            return QStringLiteral("Falta o valor da opção %1").arg(op);
    }
    if (a.entidade.trimmed().isEmpty())
        return QStringLiteral("Informe a entidade (--entidade).");
    // O código de cada entidade, antes de abrir a base: só algarismos (a lista é conferida com a
    // tabela de entidades depois, antes de qualquer gravação).
    try {
        conferirFormaEntidades(a.entidade);
    } catch (const Erro& e) {
        return e.mensagem();
    }
    bool ok = false;
    const QString m = a.mes.trimmed();
    const int mes = m.toInt(&ok);
    if (m.isEmpty() || m.size() > 2 || !ok || mes < 1 || mes > 12 || m.startsWith(QLatin1Char('+')))
        return QStringLiteral("Mês de referência inválido: \"%1\" (informe de 01 a 12).").arg(a.mes);
    if (a.destino.trimmed().isEmpty())
        return QStringLiteral("Informe a pasta de destino (--destino).");
    if (!QFileInfo(a.destino).isDir())
        return QStringLiteral("Local onde o Arquivo será gerado Inexistente! (%1)").arg(a.destino);
    return {};
}

// Com XANTO_ESTATISTICAS_BANCO no ambiente, o programa diz no fim quantas vezes foi ao banco
// (scripts/benchmark.sh confere com as idas e voltas contadas na rede).
struct EstatisticasNoFim {
    ~EstatisticasNoFim()
    {
        if (!qEnvironmentVariableIsSet("XANTO_ESTATISTICAS_BANCO"))
            return;
        const db::EstatisticasBanco e = db::estatisticasBanco();
        std::fprintf(stderr, "banco: %lld conexoes, %lld transacoes, %lld preparos, %lld execucoes, %lld gravacoes\n", e.conexoes,
                     e.transacoes, e.preparos, e.execucoes, e.gravacoes);
    }
};

// Várias entidades: cada uma na sua subpasta, uma depois da outra; o Ctrl+C para o lote inteiro.
int gerarLote(TDM& dm, EscolhaArquivos& escolha, ObservadorTerminal& obs, const Argumentos& a, const QList<EntidadeLote>& entidades)
{
    Lote lote(dm, escolha, obs);
    obs.geracao = &lote.geracao();
    struct Desliga {
        ~Desliga() { ligarLote(nullptr); }
    } desliga;
    ligarLote(&lote);
    if (g_interrompida.load()) {
        erro(QStringLiteral("Progresso Cancelado"));
        return SaidaInterrompida;
    }
    OpcoesLote opcoes;
    opcoes.entidades = entidades;
    opcoes.mes = a.mes;
    opcoes.destino = a.destino;
    opcoes.grupos = a.grupos;
    opcoes.ensaio = a.ensaio;
    const ResultadoLote r = lote.executar(opcoes);
    ligarLote(nullptr);
    saida(QString());
    saida(QStringLiteral("Resumo do lote%1:").arg(r.ensaio ? QStringLiteral(" (ensaio: nenhum diário travado)") : QString()));
    saida(r.tabela());
    if (r.parado)
        saida(QStringLiteral("Progresso Cancelado"));
    if (r.problemaResumo.isEmpty())
        saida(QStringLiteral("Resumo gravado em %1").arg(QDir::toNativeSeparators(juntar(a.destino, ResultadoLote::NomeResumo))));
    else
        erro(r.problemaResumo);
    return r.codigoSaida;
}

int principal(int argc, char** argv);

} // namespace

int main(int argc, char** argv)
{
    return db::sairSemEsperar(principal(argc, argv));
}

namespace {

int principal(int argc, char** argv)
{
    if (pediuVersao(argc, argv)) {
        std::fputs(textoVersao("xanto-gerar").constData(), stdout);
        return SaidaOk;
    }
    PedidoEncerramento::prepararNoInicio(); // antes de qualquer thread
    const EstatisticasNoFim estatisticas;
    QCoreApplication app(argc, argv);
    // Para a medição conferir os bytes: as consultas como as regras do tribunal as escrevem.
    if (qEnvironmentVariableIsSet("XANTO_CONSULTAS_LITERAIS"))
        definirFormaConsultas(FormaConsultas::Literal);
    Argumentos a;
    bool ajuda = false;
    const QString problema = lerArgumentos(app.arguments(), a, ajuda);
    if (ajuda) {
        const QString texto = QString::fromUtf8(kAjuda).arg(descricaoPastaPadrao(), exemploZorpIni());
        std::fputs(texto.toUtf8().constData(), stdout);
        return SaidaOk;
    }
    if (!problema.isEmpty()) {
        erro(problema);
        erro(QStringLiteral("Use --help para ver as opções."));
        return SaidaFalha;
    }
    if (!a.pasta.isEmpty()) {
        if (!QFileInfo(a.pasta).isDir()) {
            erro(QStringLiteral("Pasta do programa inexistente: %1").arg(a.pasta));
            return SaidaFalha;
        }
        definirPastaPrograma(QFileInfo(a.pasta).absoluteFilePath());
    }

    try {
        const QString pastaIni = camIniUsuario(QStringLiteral("ZORP.INI"), false);
        if (acharArquivo(pastaIni, QStringLiteral("ZORP.INI")).isEmpty()) {
            erro(QStringLiteral("Arquivo de configuração ZORP.INI não encontrado em %1").arg(QDir::toNativeSeparators(pastaIni)));
            erro(faltaZorpIni(pastaIni));
            return SaidaFalha;
        }

        // Desde já o Ctrl+C é nosso: um servidor que não atende a conexão também é deixado.
        PedidoEncerramento::instalar(aoPedirEncerramento);
        std::unique_ptr<TDM> modulo;
        try {
            modulo = std::make_unique<TDM>();
        } catch (const ErroBanco& e) {
            if (g_interrompida.load()) {
                erro(QStringLiteral("Progresso Cancelado"));
                return SaidaInterrompida;
            }
            // A base que não abre: o que houve, onde e o que conferir; o texto do Firebird depois.
            QString banco;
            try {
                banco = QDir::toNativeSeparators(parametrosExercicio().banco);
            } catch (...) {
            }
            const Traducao t = traduzirFalhaAbertura(e, banco);
            erro(textoTraducao(t).replace(QChar(13), QChar(10)) + QStringLiteral("\nDetalhes: ") + e.mensagem());
            return SaidaFalha;
        }
        TDM& dm = *modulo;
        verificarVersao(dm);
        verificarArquivosAuxiliares();
        // As entidades pedidas, conferidas com a tabela antes de qualquer gravação (numeração dos
        // aditivos, códigos vazios, arquivos): um código desconhecido na lista recusa o lote todo.
        QList<EntidadeLote> entidades;
        try {
            entidades = escolherEntidades(a.entidade, entidadesCadastradas(dm.Conexao()));
        } catch (const ErroBanco&) {
            throw;
        } catch (const Erro& e) {
            erro(e.mensagem());
            return SaidaFalha;
        }
        const bool lote = pedidoDeLote(a.entidade);
        try {
            QStringList semData;
            const int aditivos = SEQTERMO_CONTRATOSADITAMENTO(dm, {}, &semData);
            if (aditivos > 0)
                erro(QStringLiteral("Aditivos de Contratos: %1 aditivo(s) numerado(s).").arg(aditivos));
            for (const QString& a : semData)
                erro(QStringLiteral("Atenção: aditivo sem data de lançamento ficou sem número (%1).").arg(a));
        } catch (const Erro& e) {
            // A numeração não impede a geração: o aviso diz qual contrato.
            erro(QStringLiteral("Atenção: ") + e.mensagem());
        }
        if (const auto aviso = avisoReceitasSemCodigo(dm))
            erro(aviso->titulo + QStringLiteral(": ") + aviso->texto);

        try {
            limparCodigosTceVazios(dm);
        } catch (const ErroBloqueio& e) {
            erro(QStringLiteral("Atenção: ") + e.mensagem());
        }

        EscolhaArquivos escolha;
        escolha.PreencheEscolheArq(a.grupos, true);
        ObservadorTerminal obs;
        obs.mesAno = QStringLiteral("%1/%2").arg(a.mes.trimmed().toInt(), 2, 10, QLatin1Char('0')).arg(dm.cliente().mexer);
        if (lote)
            return gerarLote(dm, escolha, obs, a, entidades);

        Geracao geracao(dm, escolha, obs);
        struct Desliga {
            ~Desliga() { ligarGeracao(nullptr); }
        } desliga;
        ligarGeracao(&geracao);
        if (g_interrompida.load()) {
            erro(QStringLiteral("Progresso Cancelado"));
            return SaidaInterrompida;
        }

        saida(QStringLiteral("Gerando os arquivos de %1 - %2, mês %3").arg(entidades.first().codigoTela(), entidades.first().nome.toUpper(), obs.mesAno));
        OpcoesGeracao opcoes{a.entidade, a.mes, a.destino, a.grupos};
        opcoes.ensaio = a.ensaio;
        const ResultadoGeracao r = geracao.executar(opcoes);
        ligarGeracao(nullptr);

        obs.mostrarFim(geracao.log());
        saida(QString());
        saida(r.mensagem.trimmed());
        return codigoSaida(r.desfecho);
    } catch (const std::exception& e) {
        ligarGeracao(nullptr);
        // Uma causa, uma história: o servidor que parou de responder antes do Ctrl+C é a causa (a
        // ficha da remessa registra a mesma falha).
        if (g_interrompida.load() && !silencioDoServidor(e)) {
            // O comando cancelado pelo Ctrl+C não é o problema: a parada é.
            erro(QStringLiteral("Progresso Cancelado"));
            return SaidaInterrompida;
        }
        erro(traduzir(e));
        return SaidaFalha;
    }
}

} // namespace
