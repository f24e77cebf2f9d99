/*
 * Runs one generation request on a worker thread of its own and turns the engine's observer
 * callbacks into JSON events, which are emitted on the thread this object lives in. Work done on
 * the worker thread reaches the service side only through postar(), so fields such as m_arquivos,
 * m_feitos and m_estado are changed only on the service thread. Two pieces of state are shared
 * across threads: the atomic m_parar flag, and m_lote, which is guarded by m_trava. The order of
 * calls is fixed. The constructor builds the file selection and the expected count, iniciar()
 * starts the thread, and rodar() ends by posting terminar(). terminar() writes GERACAO.json and
 * emits the "fim" event and then the fim() signal.
 */
#include "Execucao.h"

#include "config/Caminhos.h"
#include "config/TraducaoErros.h"
#include "engine/Geracao.h"
#include "util/Erros.h"

#include <QJsonDocument>
#include <QMetaObject>
#include <QSaveFile>
#include <QThread>

namespace xanto::web {

namespace {

// Gives the message shown to the user for an engine exception. It uses the translated text when it
// is not empty and otherwise the raw what() read as UTF-8. Every carriage return becomes a line
// feed, so "\r\n" turns into two line feeds.
QString traduzir(const std::exception& e)
{
    QString t = textoTraducao(traduzirErroGeracao(e));
    if (t.isEmpty())
        t = QString::fromUtf8(e.what());
    return t.replace(QChar(13), QChar(10));
}

} // namespace

// Always lists the chosen groups in the fixed order orcamento, contabil, execucao, juridico. The
// array is empty when no group is chosen.
QJsonArray gruposJson(const GruposEscolhidos& g)
{
    QJsonArray a;
    if (g.orcamento)
        a.append(QStringLiteral("orcamento"));
    if (g.contabil)
        a.append(QStringLiteral("contabil"));
    if (g.execucao)
        a.append(QStringLiteral("execucao"));
    if (g.juridico)
        a.append(QStringLiteral("juridico"));
    return a;
}

// The entry's STATUS is published under the key "tipo".
QJsonObject entradaLogJson(const EntradaLog& e)
{
    return {{QStringLiteral("tipo"), e.STATUS},
            {QStringLiteral("arquivo"), e.ARQUIVO},
            {QStringLiteral("registro"), e.REGISTRO},
            {QStringLiteral("descricao"), e.DESCRICAO},
            {QStringLiteral("resolver"), e.RESOLVER}};
}

// Serializes the request for estado() and GERACAO.json. Each entity carries its numeric code, its
// screen code and its name.
QJsonObject pedidoJson(const PedidoGeracao& p)
{
    QJsonArray entidades;
    for (const EntidadeLote& e : p.entidades)
        entidades.append(QJsonObject{{QStringLiteral("codigo"), e.codigo}, {QStringLiteral("tela"), e.codigoTela()}, {QStringLiteral("nome"), e.nome}});
    QJsonObject o{{QStringLiteral("id"), p.id},
                  {QStringLiteral("usuario"), p.usuario},
                  {QStringLiteral("exercicio"), p.exercicio},
                  {QStringLiteral("mes"), p.mes},
                  {QStringLiteral("entidades"), entidades},
                  {QStringLiteral("lote"), p.lote},
                  {QStringLiteral("ensaio"), p.ensaio},
                  {QStringLiteral("grupos"), gruposJson(p.grupos)},
                  {QStringLiteral("inicio"), p.inicio.toString(Qt::ISODate)}};
    // "arquivos_pedidos" appears only when specific files were requested; without it every file of
    // the chosen groups is implied.
    if (!p.arquivos.isEmpty())
        o.insert(QStringLiteral("arquivos_pedidos"), QJsonArray::fromStringList(p.arquivos));
    return o;
}

Execucao::Execucao(PedidoGeracao pedido, TDM& dm, const db::ParametrosConexao& conexao, QObject* pai)
    : QObject(pai), m_pedido(std::move(pedido)), m_dm(dm), m_conexao(conexao)
{
    // Fills the selection from the requested groups before any per-file marking, so marking only
    // narrows what the groups already offer.
    m_escolha.PreencheEscolheArq(m_pedido.grupos, true);
    if (!m_pedido.arquivos.isEmpty()) {
        const QList<EntradaEscolha> entradas = m_escolha.entradas();
        for (int i = 0; i < entradas.size(); ++i) {
            // The comparison key is the first space-separated word of the entry text, uppercased;
            // for example "abc rest" gives "ABC". contains() is case-sensitive, so only requested
            // names written in uppercase match.
            const QString nome = entradas[i].texto.section(QLatin1Char(' '), 0, 0).toUpper();
            m_escolha.marcar(i, m_pedido.arquivos.contains(nome));
        }
    }
    // The expected total is files per entity times the number of entities. For example, 12
    // selected files and 3 entities give 36.
    m_previstos = arquivosPrevistos(m_escolha, m_pedido.grupos, QString::number(m_pedido.exercicio)) * int(m_pedido.entidades.size());
}

Execucao::~Execucao()
{
    // Only a started execution has a thread. This asks it to stop and blocks until rodar()
    // returns, so no callback touches the object after it is deleted.
    if (m_thread) {
        parar();
        m_thread->wait();
        delete m_thread;
    }
}

void Execucao::postar(std::function<void()> f)
{
    // The queued invocation runs f later on this object's own thread, whichever thread calls
    // postar(). This is how worker-side callbacks reach service-side state and signals.
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

QJsonObject Execucao::estado() const
{
    QJsonObject o = pedidoJson(m_pedido);
    o.insert(QStringLiteral("estado"), m_estado);
    o.insert(QStringLiteral("mensagem"), m_mensagem);
    o.insert(QStringLiteral("trava"), m_trava_);
    // "fim" is null until terminar() records the end time.
    o.insert(QStringLiteral("fim"), m_fim.isValid() ? QJsonValue(m_fim.toString(Qt::ISODate)) : QJsonValue());
    o.insert(QStringLiteral("previstos"), m_previstos);
    o.insert(QStringLiteral("feitos"), m_feitos);
    o.insert(QStringLiteral("arquivos"), m_arquivos);
    return o;
}

void Execucao::gravarEstado() const
{
    // QSaveFile replaces an existing GERACAO.json only on commit(). If open() fails, the file is
    // silently not written.
    QSaveFile f(juntar(m_pedido.pasta, QStringLiteral("GERACAO.json")));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(estado()).toJson(QJsonDocument::Indented));
        f.commit();
    }
}

void Execucao::iniciar()
{
    // A second call does nothing, and so does a call on an execution that was cancelled while
    // still queued.
    if (m_thread || m_terminada)
        return;
    // The state is stored and announced before the thread exists, so "andamento" is on disk and at
    // the clients before any engine event.
    m_estado = QStringLiteral("andamento");
    gravarEstado();
    Q_EMIT evento({{QStringLiteral("tipo"), QStringLiteral("estado")}, {QStringLiteral("estado"), estado()}});
    // The lambda runs rodar() on the new thread.
    m_thread = QThread::create([this] { rodar(); });
    m_thread->start();
}

void Execucao::parar()
{
    // The flag is set before anything else, so a rodar() that has not yet registered its Lote
    // still sees the request under the lock.
    m_parar = true;
    // Without a thread, nothing is running, so the execution ends at once as cancelled. An
    // execution that has already ended stays as it was.
    if (!m_thread) {
        if (!m_terminada)
            terminar(QStringLiteral("cancelado"), QStringLiteral("Progresso Cancelado"), QString());
        return;
    }
    // The lock keeps m_lote from being cleared or destroyed by rodar() while it is used here. Once
    // the run has unregistered, m_lote is null and nothing more happens.
    std::lock_guard<std::mutex> g(m_trava);
    if (m_lote)
        m_lote->parar();
}

void Execucao::terminar(const QString& estado, const QString& mensagem, const QString& trava)
{
    // Runs on the service thread, either directly from parar() or posted from rodar(). m_terminada
    // is set first, so iniciar() and parar() stop acting from here on.
    m_terminada = true;
    m_estado = estado;
    m_mensagem = mensagem;
    m_trava_ = trava;
    m_fim = QDateTime::currentDateTimeUtc();
    // The final state is persisted before the signals, so anything reacting to fim() finds the
    // file already complete.
    gravarEstado();
    Q_EMIT evento({{QStringLiteral("tipo"), QStringLiteral("fim")},
                   {QStringLiteral("estado"), estado},
                   {QStringLiteral("mensagem"), mensagem},
                   {QStringLiteral("trava"), trava}});
    // Emitted last. Geracoes reacts by taking the state snapshot and deleting this object later.
    Q_EMIT fim();
}

void Execucao::rodar()
{
    QString estado, mensagem, trava;
    // The Lote lives on this thread's stack and reports to this object as its observer.
    Lote lote(m_dm, m_escolha, *this);
    {
        std::lock_guard<std::mutex> g(m_trava);
        m_lote = &lote;
        // Honours a stop that arrived before the Lote was registered.
        if (m_parar)
            lote.parar();
    }
    // The 100 ms throttles in enviarLog() and progresso() count from the start of the run.
    m_ultimoLog.start();
    m_ultimoProgresso.start();
    try {
        if (m_pedido.lote) {
            OpcoesLote o;
            o.entidades = m_pedido.entidades;
            o.mes = m_pedido.mes;
            o.destino = m_pedido.pasta;
            o.grupos = m_pedido.grupos;
            o.ensaio = m_pedido.ensaio;
            o.exercicio = QString::number(m_pedido.exercicio);
            o.conexao = m_conexao;
            const ResultadoLote r = lote.executar(o);
            bool advertencias = false;
            // Any entity with the outcome "advertencias" turns a clean exit into "advertencias".
            for (const ResumoEntidade& e : r.entidades)
                advertencias = advertencias || e.desfecho == QLatin1String("advertencias");
            // A stopped run counts as code 3 whatever its exit code. The codes then map as
            // follows: 0 gives sucesso or advertencias, 1 gives erros, 3 gives cancelado, 4 gives
            // sem_trava, and anything else gives falha. For example, parado with code 0 gives
            // cancelado.
            switch (r.parado ? 3 : r.codigoSaida) {
            case 0:
                estado = advertencias ? QStringLiteral("advertencias") : QStringLiteral("sucesso");
                break;
            case 1:
                estado = QStringLiteral("erros");
                break;
            case 3:
                estado = QStringLiteral("cancelado");
                break;
            case 4:
                estado = QStringLiteral("sem_trava");
                break;
            default:
                estado = QStringLiteral("falha");
            }
            // The message is the summary table, followed on a new line by the problem summary when
            // there is one.
            mensagem = r.tabela();
            if (!r.problemaResumo.isEmpty())
                mensagem += QLatin1Char('\n') + r.problemaResumo;
        } else {
            // Uma entidade: direto na pasta da geração, como o xanto-gerar.
            m_entidadeAtual = m_pedido.entidades.first().codigoTela();
            Geracao& geracao = lote.geracao();
            OpcoesGeracao o{m_pedido.entidades.first().codigo, m_pedido.mes, m_pedido.pasta, m_pedido.grupos};
            o.ensaio = m_pedido.ensaio;
            o.exercicio = QString::number(m_pedido.exercicio);
            o.conexao = m_conexao;
            try {
                const ResultadoGeracao r = geracao.executar(o);
                estado = codigoDesfecho(int(r.desfecho));
                mensagem = r.mensagem.trimmed().replace(QChar(13), QChar(10));
                trava = r.trava;
            } catch (const std::exception& e) {
                // An exception raised while a stop was requested is reported as a cancellation
                // rather than a failure.
                estado = m_parar ? QStringLiteral("cancelado") : QStringLiteral("falha");
                mensagem = m_parar ? QStringLiteral("Progresso Cancelado") : traduzir(e);
            }
            // O log desta geração, ao lado dos arquivos: o da pasta do programa é de todas.
            try {
                // Runs whether or not the generation succeeded. A failure to save only adds to the
                // message and does not change estado.
                geracao.log().salvar(juntar(m_pedido.pasta, LogValidacao::NomeArquivo));
            } catch (const Erro& e) {
                mensagem += QLatin1Char('\n') + e.mensagem();
            }
        }
    } catch (const std::exception& e) {
        // Catches exceptions from the batch path or from outside the inner try; all of them end as
        // falha.
        estado = QStringLiteral("falha");
        mensagem = traduzir(e);
    }
    {
        std::lock_guard<std::mutex> g(m_trava);
        // Unregistered under the lock before lote leaves scope, so parar() never reaches a
        // destroyed Lote.
        m_lote = nullptr;
    }
    // Flushes the buffered log first. Log events are queued ahead of the posted terminar(), so
    // clients get them before "fim".
    enviarLog(true);
    // The strings are captured by value because these locals end with this function.
    postar([this, estado, mensagem, trava] { terminar(estado, mensagem, trava); });
}

void Execucao::enviarLog(bool agora)
{
    // Sends nothing when the buffer is empty. Without agora, sends at most once per 100 ms. For
    // example, entries arriving at 120, 150, 180 and 230 ms after the start give a send at 120 and
    // a send of the last three at 230.
    if (m_logPendente.isEmpty() || (!agora && m_ultimoLog.elapsed() < 100))
        return;
    m_ultimoLog.restart();
    const QJsonObject e{{QStringLiteral("tipo"), QStringLiteral("log")}, {QStringLiteral("entradas"), m_logPendente}};
    // The buffer is emptied here; the posted lambda keeps its own copy of the entries.
    m_logPendente = {};
    postar([this, e] { Q_EMIT evento(e); });
}

void Execucao::entidadeIniciada(const EntidadeLote& e, int indice, int total, const QString&)
{
    // Remembered so that the following file and progress callbacks name this entity. The folder
    // argument is not used.
    m_entidadeAtual = e.codigoTela();
    const QJsonObject ev{{QStringLiteral("tipo"), QStringLiteral("entidade")},
                         {QStringLiteral("entidade"), e.codigoTela()},
                         {QStringLiteral("nome"), e.nome},
                         {QStringLiteral("indice"), indice},
                         {QStringLiteral("total"), total}};
    postar([this, ev] { Q_EMIT evento(ev); });
}

void Execucao::entidadeTerminada(const ResumoEntidade& r, const ResultadoGeracao&, std::exception_ptr)
{
    // Flushes first, so this entity's log entries arrive before its "entidade_fim".
    enviarLog(true);
    const QJsonObject ev{{QStringLiteral("tipo"), QStringLiteral("entidade_fim")},
                         {QStringLiteral("entidade"), r.entidade.codigoTela()},
                         {QStringLiteral("desfecho"), r.desfecho},
                         {QStringLiteral("mensagem"), r.mensagem},
                         {QStringLiteral("trava"), r.trava}};
    postar([this, ev] { Q_EMIT evento(ev); });
}

void Execucao::arquivoCriado(const QString& arquivo, const QString& grupo)
{
    m_arquivoAtual = arquivo;
    // Restarting the timer holds back the next progress event for 100 ms after a file is created.
    m_ultimoProgresso.restart();
    // Copied now on the worker thread: the lambda runs later, when the worker may already be on
    // another entity.
    const QString entidade = m_entidadeAtual;
    postar([this, entidade, arquivo, grupo] {
        // Adds a placeholder row with zero lines and bytes, marked partial. arquivoFechado() later
        // replaces it with the real status.
        m_arquivos.append(QJsonObject{{QStringLiteral("entidade"), entidade},
                                      {QStringLiteral("arquivo"), arquivo},
                                      {QStringLiteral("grupo"), grupo},
                                      {QStringLiteral("estado"), QStringLiteral("Sendo preenchido")},
                                      {QStringLiteral("icone"), int(IconeArquivo::SendoPreenchido)},
                                      {QStringLiteral("linhas"), 0},
                                      {QStringLiteral("bytes"), 0},
                                      {QStringLiteral("status"), QString()},
                                      {QStringLiteral("parcial"), true}});
        Q_EMIT evento({{QStringLiteral("tipo"), QStringLiteral("criado")},
                       {QStringLiteral("entidade"), entidade},
                       {QStringLiteral("arquivo"), arquivo},
                       {QStringLiteral("grupo"), grupo}});
    });
}

void Execucao::progresso(qint64 feitos, qint64 total)
{
    enviarLog(false);
    // Progress events are throttled to one per 100 ms; the ones in between are dropped, not
    // queued.
    if (m_ultimoProgresso.elapsed() < 100)
        return;
    m_ultimoProgresso.restart();
    const QJsonObject ev{{QStringLiteral("tipo"), QStringLiteral("progresso")},
                         {QStringLiteral("entidade"), m_entidadeAtual},
                         {QStringLiteral("arquivo"), m_arquivoAtual},
                         {QStringLiteral("lidos"), feitos},
                         {QStringLiteral("total"), total}};
    postar([this, ev] { Q_EMIT evento(ev); });
}

QJsonObject Execucao::arquivoJson(const QString& entidade, const StatusArquivo& s) const
{
    return {{QStringLiteral("entidade"), entidade},
            {QStringLiteral("arquivo"), s.arquivo},
            {QStringLiteral("grupo"), s.grupo},
            {QStringLiteral("estado"), textoEstado(s.estado)},
            {QStringLiteral("icone"), int(s.icone)},
            {QStringLiteral("linhas"), s.linhas},
            {QStringLiteral("bytes"), s.bytes},
            {QStringLiteral("status"), s.status},
            {QStringLiteral("parcial"), s.caminho.endsWith(SufixoParcial)}};
}

void Execucao::arquivoFechado(const StatusArquivo& s)
{
    // Log entries are flushed before the close event, so they reach the client first.
    enviarLog(true);
    const QJsonObject arquivo = arquivoJson(m_entidadeAtual, s);
    const qint64 fechouEm = QDateTime::currentMSecsSinceEpoch(); // para medir a demora até o cliente
    postar([this, arquivo, fechouEm] {
        bool achou = false;
        // Searches from the newest row backwards and replaces the first row with the same file and
        // entity. If no such row exists, the record is appended.
        for (qsizetype i = m_arquivos.size() - 1; i >= 0 && !achou; --i) {
            const QJsonObject a = m_arquivos[i].toObject();
            if (a.value(QStringLiteral("arquivo")) == arquivo.value(QStringLiteral("arquivo")) &&
                a.value(QStringLiteral("entidade")) == arquivo.value(QStringLiteral("entidade"))) {
                m_arquivos[i] = arquivo;
                achou = true;
            }
        }
        if (!achou)
            m_arquivos.append(arquivo);
        // Counts every close, including files that had no placeholder row.
        ++m_feitos;
        QJsonObject ev = arquivo;
        ev.insert(QStringLiteral("tipo"), QStringLiteral("fechado"));
        ev.insert(QStringLiteral("feitos"), m_feitos);
        ev.insert(QStringLiteral("previstos"), m_previstos);
        // Milliseconds since the epoch at the moment the file closed, taken on the worker thread.
        ev.insert(QStringLiteral("ms"), fechouEm);
        Q_EMIT evento(ev);
    });
}

void Execucao::entradaLog(const EntradaLog& e, const ContadoresLog&)
{
    QJsonObject o = entradaLogJson(e);
    // Only batch runs tag log entries with the entity, because a single run has just one.
    if (m_pedido.lote)
        o.insert(QStringLiteral("entidade"), m_entidadeAtual);
    m_logPendente.append(o);
    enviarLog(false);
}

} // namespace xanto::web
