/*
 * Starts the real xanto-web as a child process on a loopback port and talks to it over HTTP and
 * WebSocket for the tests. ServicoWeb launches the server and reads its merged output until the
 * "escutando em" line shows it is listening. On destruction it stops the server with SIGTERM and,
 * failing that, kill. Cliente keeps one QNetworkAccessManager, so the session cookie from entrar
 * travels with later pedir calls. entrar also stores the CSRF token that pedir then sends. eventos
 * and codigoFechamento open a WebSocket that carries the same cookies. Every wait is bounded by a
 * timeout.
 */
#include "ClienteWeb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <csignal>

namespace xanto::teste::web {

// Returns -1 if the program does not start within 30 s, does not finish within 10 minutes, or ends
// by a crash; otherwise its exit code. stdout and stderr arrive merged in `saida`.
int rodar(const QString& programa, const QStringList& args, const QByteArray& entrada, QString* saida)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForStarted(30000))
        return -1;
    if (!entrada.isEmpty())
        p.write(entrada);
    // Closing stdin gives the child end-of-file, so a program reading a password from stdin stops
    // waiting once `entrada` is consumed. With no `entrada`, it sees end-of-file at once.
    p.closeWriteChannel();
    const bool fim = p.waitForFinished(600000);
    // Output is collected even when the wait timed out, so the caller still sees what was printed.
    if (saida)
        *saida = QString::fromUtf8(p.readAll());
    return fim && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Binding to port 0 makes the OS choose a free port. The server closes when `s` goes out of scope,
// so the number is handed to the child as a port that was free a moment ago.
quint16 portaLivre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

ServicoWeb::ServicoWeb(const QString& dados, const QStringList& extras)
{
    // The port is chosen even when `extras` bring their own address; porta() reports it in both
    // cases.
    m_porta = portaLivre();
    m_p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("--pasta-dados"), dados};
    if (!extras.join(QLatin1Char(' ')).contains(QLatin1String("--escutar")))
        args << QStringLiteral("--escutar") << QStringLiteral("127.0.0.1:%1").arg(m_porta);
    m_p.start(QStringLiteral(XANTO_BIN "/app/web/xanto-web"), args + extras);
    QElapsedTimer t;
    t.start();
    // Polls in 200 ms steps for up to 60 s. The loop stops early if the process exits.
    while (t.elapsed() < 60000 && m_p.state() != QProcess::NotRunning) {
        m_p.waitForReadyRead(200);
        m_saida += QString::fromUtf8(m_p.readAll());
        // m_subiu becomes true only here, when the marker line has appeared in the accumulated
        // output.
        if (m_saida.contains(QLatin1String("escutando em"))) {
            m_subiu = true;
            break;
        }
    }
    // A server that exited during startup leaves its last output unread; it is appended so the
    // failure message shows it.
    if (m_p.state() == QProcess::NotRunning)
        m_saida += QString::fromUtf8(m_p.readAll());
}

// First tries a graceful stop for up to 60 s. Only then does it kill the process and wait up to 10
// s more.
ServicoWeb::~ServicoWeb()
{
    if (m_p.state() != QProcess::NotRunning) {
        terminar(60000);
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(10000);
        }
    }
}

// For a process that is already stopped, returns its stored code without signalling; -1 if it
// crashed. On timeout it returns -1 and leaves the process running.
int ServicoWeb::terminar(int ms)
{
    if (m_p.state() == QProcess::NotRunning)
        return m_p.exitStatus() == QProcess::NormalExit ? m_p.exitCode() : -1;
    ::kill(pid_t(m_p.processId()), SIGTERM);
    if (!m_p.waitForFinished(ms))
        return -1;
    m_saida += QString::fromUtf8(m_p.readAll());
    return m_p.exitStatus() == QProcess::NormalExit ? m_p.exitCode() : -1;
}

// Case-insensitive linear search; the first matching header wins. Returns an empty array when the
// header is absent.
QByteArray RespostaHttp::cabecalho(const QByteArray& nome) const
{
    for (const auto& [n, v] : cabecalhos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

Cliente::Cliente(QString b, QSslConfiguration ssl) : base(std::move(b)), m_ssl(std::move(ssl)) {}

// The URL is `base` and `caminho` joined as text. The CSRF header is sent only when asked for and
// a token is held. An undefined or null body means no body and no Content-Type. An array is sent
// as an array; any other value goes through toObject, so a scalar becomes an empty JSON object.
RespostaHttp Cliente::pedir(const QByteArray& metodo, const QString& caminho, const QJsonValue& corpo, bool comCsrf)
{
    QNetworkRequest req(QUrl(base + caminho));
    if (!m_ssl.isNull())
        req.setSslConfiguration(m_ssl);
    if (comCsrf && !csrf.isEmpty())
        req.setRawHeader("X-CSRF-Token", csrf);
    QByteArray dados;
    if (!corpo.isUndefined() && !corpo.isNull()) {
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        dados = corpo.isArray() ? QJsonDocument(corpo.toArray()).toJson() : QJsonDocument(corpo.toObject()).toJson();
    }
    QNetworkReply* r = m_nam.sendCustomRequest(req, metodo, dados);
    QEventLoop laco;
    QObject::connect(r, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    // The reply is capped at 120 s. If the cap is reached, the reply is unfinished and the status
    // read below is 0.
    QTimer::singleShot(120000, &laco, &QEventLoop::quit);
    // Skips the loop when the reply has already finished, because its finished signal would not
    // fire again and the loop would wait for the full timeout.
    if (!r->isFinished())
        laco.exec();
    RespostaHttp resp;
    resp.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    resp.corpo = r->readAll();
    resp.cabecalhos = r->rawHeaderPairs();
    // The reply is freed when an event loop next runs, after its data has been copied into `resp`.
    r->deleteLater();
    return resp;
}

RespostaHttp Cliente::entrar(const QString& usuario, const QString& senha)
{
    // Login is sent without the CSRF header.
    RespostaHttp r = pedir("POST", QStringLiteral("/api/sessao"), QJsonObject{{QStringLiteral("usuario"), usuario}, {QStringLiteral("senha"), senha}}, false);
    // The token is replaced only on status 200; a failed login keeps any earlier token.
    if (r.status == 200)
        csrf = r.obj().value(QStringLiteral("csrf")).toString().toLatin1();
    return r;
}

namespace {

// Collects each text message parsed as a JSON object; text that is not an object becomes an empty
// object. Records the close code when the server disconnects. The lambdas capture `this`, so a
// Socket must stay where it was built; it lives as a local in the calling method.
struct Socket {
    QWebSocket ws;
    QList<QJsonObject> mensagens;
    int fechamento = 0;
    bool fechado = false;
    // The Origin sent with the handshake is the page's own base URL.
    Socket(const QString& base, QNetworkAccessManager& nam, const QString& caminho, const QSslConfiguration& ssl)
        : ws(base) // a origem: a própria página
    {
        QString url = base + caminho;
        url.replace(QLatin1String("http"), QLatin1String("ws"));
        QNetworkRequest req{QUrl(url)};
        QStringList cookies;
        // The cookies come from the manager's jar for the base URL, so the socket authenticates as
        // the logged-in session. A client that never logged in sends none.
        for (const QNetworkCookie& c : nam.cookieJar()->cookiesForUrl(QUrl(base)))
            cookies.append(QString::fromLatin1(c.toRawForm(QNetworkCookie::NameAndValueOnly)));
        if (!cookies.isEmpty())
            req.setRawHeader("Cookie", cookies.join(QStringLiteral("; ")).toLatin1());
        if (!ssl.isNull())
            ws.setSslConfiguration(ssl);
        QObject::connect(&ws, &QWebSocket::textMessageReceived,
                         [this](const QString& m) { mensagens.append(QJsonDocument::fromJson(m.toUtf8()).object()); });
        QObject::connect(&ws, &QWebSocket::disconnected, [this] {
            fechamento = int(ws.closeCode());
            fechado = true;
        });
        ws.open(req);
    }
};

} // namespace

// Pumps events in 50 ms slices with 5 ms sleeps. The loop stops at the first "fim" message, on
// disconnect, or after `ms`. `vistos` counts messages already handed to `aoReceber`, so each
// message is delivered exactly once, in arrival order.
QList<QJsonObject> Cliente::eventos(const QString& id, int ms, const std::function<void(const QJsonObject&)>& aoReceber)
{
    Socket s(base, m_nam, QStringLiteral("/api/geracoes/%1/eventos").arg(id), m_ssl);
    QElapsedTimer t;
    t.start();
    qsizetype vistos = 0;
    bool acabou = false;
    while (!acabou && !s.fechado && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
        for (; vistos < s.mensagens.size(); ++vistos) {
            // Cópia: quem recebe pode fazer um pedido, e o laço de eventos desse pedido acrescenta
            // à lista as mensagens que chegarem (a referência ficaria apontando para a lista velha).
            const QJsonObject m = s.mensagens[vistos];
            if (aoReceber)
                aoReceber(m);
            if (m.value(QStringLiteral("tipo")) == QLatin1String("fim"))
                acabou = true;
        }
    }
    // O que chegou junto do fechamento.
    QCoreApplication::processEvents();
    return s.mensagens;
}

// Waits up to 15 s for the server to close the socket. If it stays open, the result is 0 and the
// socket closes when `s` is destroyed.
int Cliente::codigoFechamento(const QString& caminho, QList<QJsonObject>* mensagens)
{
    Socket s(base, m_nam, caminho, m_ssl);
    QElapsedTimer t;
    t.start();
    while (!s.fechado && t.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    if (mensagens)
        *mensagens = s.mensagens;
    return s.fechado ? s.fechamento : 0;
}

// Polls the generation every 100 ms. It returns the first state that is neither "fila" nor
// "andamento"; an error reply with no "estado" also ends the loop. On timeout it returns the last
// polled object, which may still be in progress.
QJsonObject Cliente::esperar(const QString& id, int ms)
{
    QElapsedTimer t;
    t.start();
    QJsonObject e;
    while (t.elapsed() < ms) {
        e = get(QStringLiteral("/api/geracoes/") + id).obj();
        const QString estado = e.value(QStringLiteral("estado")).toString();
        if (estado != QLatin1String("fila") && estado != QLatin1String("andamento"))
            return e;
        QThread::msleep(100);
    }
    return e;
}

} // namespace xanto::teste::web
