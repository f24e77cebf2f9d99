#include "app/gui/ExecucaoGeracao.h"

#include <QThread>

namespace xanto::gui {
namespace {
// O progresso de um arquivo chega à janela no máximo a cada 50 ms: mais que isso só ocupa a
// fila de eventos sem que o olho perceba; as entradas do log vão juntas no mesmo ritmo.
constexpr qint64 kIntervaloMs = 50;
} // namespace

ExecucaoGeracao::ExecucaoGeracao(TDM& dm, const EscolhaArquivos& escolha, OpcoesGeracao opcoes,
                                 std::function<FuncaoConstrutor(const QString&)> busca, QObject* pai)
    : QObject(pai), m_escolha(escolha), m_opcoes(std::move(opcoes)), m_lote(dm, m_escolha, *this)
{
    if (busca)
        m_lote.definirConstrutores(std::move(busca));
}

ExecucaoGeracao::ExecucaoGeracao(TDM& dm, const EscolhaArquivos& escolha, OpcoesLote opcoes,
                                 std::function<FuncaoConstrutor(const QString&)> busca, QObject* pai)
    : QObject(pai), m_escolha(escolha), m_opcoesLote(std::move(opcoes)), m_ehLote(true), m_lote(dm, m_escolha, *this)
{
    if (busca)
        m_lote.definirConstrutores(std::move(busca));
}

ExecucaoGeracao::~ExecucaoGeracao()
{
    if (m_thread) {
        m_lote.parar();
        m_thread->wait();
        delete m_thread;
    }
}

void ExecucaoGeracao::iniciar()
{
    if (m_thread)
        return;
    m_thread = QThread::create([this] { rodar(); });
    m_thread->setObjectName(QStringLiteral("geracao"));
    m_thread->start();
}

void ExecucaoGeracao::parar()
{
    m_paradaPedida = true;
    m_lote.parar(); // segura de outra thread: liga a parada e cancela o comando no banco
}

void ExecucaoGeracao::rodar()
{
    try {
        if (m_ehLote)
            m_resultadoLote = m_lote.executar(m_opcoesLote);
        else
            m_resultado = m_lote.geracao().executar(m_opcoes);
    } catch (...) {
        m_erro = std::current_exception();
    }
    enviarLog(true);
    // Depois de tudo o que a geração contou: na fila da janela, este sinal chega por último.
    Q_EMIT terminada();
}

void ExecucaoGeracao::arquivoCriado(const QString& arquivo, const QString& grupo)
{
    enviarLog(true);
    // O primeiro progresso de um arquivo só vai depois de 50 ms: o arquivo pequeno, que fecha
    // antes disso, não chega a mostrar barra.
    m_ultimoProgresso.start();
    Q_EMIT criouArquivo(arquivo, grupo);
}

void ExecucaoGeracao::progresso(qint64 feitos, qint64 /*total*/)
{
    if (m_ultimoProgresso.isValid() && m_ultimoProgresso.elapsed() < kIntervaloMs)
        return;
    m_ultimoProgresso.start();
    Q_EMIT leuRegistros(feitos);
    enviarLog(false);
}

void ExecucaoGeracao::arquivoFechado(const StatusArquivo& s)
{
    enviarLog(true);
    Q_EMIT fechouArquivo(s);
}

void ExecucaoGeracao::entradaLog(const EntradaLog& e, const ContadoresLog& c)
{
    m_logPendente.append(e);
    m_contadores = c;
    m_contadoresPendentes = true;
    enviarLog(false);
}

void ExecucaoGeracao::repetidaIgnorada(const ContadoresLog& c)
{
    m_contadores = c;
    m_contadoresPendentes = true;
    enviarLog(false);
}

void ExecucaoGeracao::sqlExecutado(const QString& arquivo, const QString& sql)
{
    Q_EMIT executouSql(arquivo, sql);
}

void ExecucaoGeracao::entidadeIniciada(const EntidadeLote& entidade, int indice, int total, const QString& pasta)
{
    // O log pendente da entidade anterior chega antes do título da próxima.
    enviarLog(true);
    Q_EMIT iniciouEntidade(entidade, indice, total, pasta);
}

void ExecucaoGeracao::entidadeTerminada(const ResumoEntidade& resumo, const ResultadoGeracao&, std::exception_ptr)
{
    enviarLog(true);
    Q_EMIT terminouEntidade(resumo);
}

void ExecucaoGeracao::enviarLog(bool agora)
{
    if (!m_contadoresPendentes)
        return;
    if (!agora && m_ultimoLog.isValid() && m_ultimoLog.elapsed() < kIntervaloMs)
        return;
    m_ultimoLog.start();
    Q_EMIT registrouLog(m_logPendente, m_contadores);
    m_logPendente.clear();
    m_contadoresPendentes = false;
}

} // namespace xanto::gui
