/*
 * Serves the HTTP and WebSocket front end. handleRequest() turns a Qt request into a Pedido,
 * atender() sends it to the API or to the embedded page, and escrever() returns the Resposta with
 * a fixed set of security headers. Sessions are found through a cookie, and the accounts are
 * reloaded on every check. Generations come from Geracoes: their events are relayed to the
 * WebSocket subscribers of each id, and those subscribers are closed when the generation ends.
 * encerrar() stops listening and reports readiness through semAtivas() once no generation is
 * active.
 */
#include "Servidor.h"

#include "util/Erros.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

#include <sodium.h>

namespace xanto::web {

namespace {

const QByteArray NomeCookie = "xanto_sessao";

// A página só executa os seus próprios arquivos: nada embutido no HTML, nada de fora, nunca
// dentro de um quadro de outro site.
const QByteArray Csp = "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
                       "frame-ancestors 'none'; base-uri 'none'; form-action 'self'";

// The extension is compared in lowercase. Unknown extensions are served as
// application/octet-stream, which nosniff keeps browsers from reinterpreting.
QByteArray tipoPorNome(const QString& nome)
{
    static const QHash<QString, QByteArray> tipos = {
        {QStringLiteral("html"), "text/html; charset=utf-8"},   {QStringLiteral("js"), "text/javascript; charset=utf-8"},
        {QStringLiteral("mjs"), "text/javascript; charset=utf-8"}, {QStringLiteral("css"), "text/css; charset=utf-8"},
        {QStringLiteral("svg"), "image/svg+xml"},               {QStringLiteral("png"), "image/png"},
        {QStringLiteral("ico"), "image/x-icon"},                {QStringLiteral("json"), "application/json"},
        {QStringLiteral("woff2"), "font/woff2"},                {QStringLiteral("txt"), "text/plain; charset=utf-8"},
        {QStringLiteral("md"), "text/plain; charset=utf-8"}};
    return tipos.value(QFileInfo(nome).suffix().toLower(), "application/octet-stream");
}

// Returns the value of the first pair whose name matches exactly, or empty when there is none. For
// example, "a=1; xanto_sessao=abc" gives "abc".
QByteArray valorCookie(const QByteArray& cabecalho, const QByteArray& nome)
{
    for (const QByteArray& parte : cabecalho.split(';')) {
        const QByteArray p = parte.trimmed();
        if (p.startsWith(nome + '='))
            return p.mid(nome.size() + 1);
    }
    return {};
}

} // namespace

Resposta Resposta::json(const QJsonValue& v, int status)
{
    Resposta r;
    r.status = status;
    // Anything that is not an array is serialized through toObject(), so a plain value becomes
    // "{}".
    r.corpo = v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact) : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    return r;
}

Resposta Resposta::erro(int status, const QString& mensagem, QJsonObject extra)
{
    // The message goes under "erro" and replaces any value of that key in extra.
    extra.insert(QStringLiteral("erro"), mensagem);
    return json(extra, status);
}

Servidor::Servidor(const Configuracao& c, QObject* pai)
    : QAbstractHttpServer(pai), m_config(c), m_contas(c.pastaDados), m_sessoes(c.inatividadeMinutos), m_auditoria(c.pastaDados),
      m_bases(c), m_geracoes(c.pastaDados, c.geracoesSimultaneas)
{
    // Past generations are loaded before any request can ask for them.
    m_geracoes.carregar();
    connect(&m_geracoes, &Geracoes::evento, this, &Servidor::aoEvento);
    connect(&m_geracoes, &Geracoes::terminou, this, &Servidor::aoTerminar);
    // The shutdown callback runs only after encerrar() has set it.
    connect(&m_geracoes, &Geracoes::semAtivas, this, [this] {
        if (m_aoEncerrar)
            m_aoEncerrar();
    });
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &Servidor::novoSocket);
}

Servidor::~Servidor()
{
    // Deletes the sockets that were still subscribed.
    for (const auto& lista : std::as_const(m_assinantes))
        qDeleteAll(lista);
}

// Returns empty on success and a readable problem otherwise.
QString Servidor::escutar()
{
    if (m_config.tls()) {
        QFile fc(m_config.certificado), fk(m_config.chave);
        if (!fc.open(QIODevice::ReadOnly))
            return QStringLiteral("Certificado não pôde ser lido (%1): %2").arg(m_config.certificado, fc.errorString());
        if (!fk.open(QIODevice::ReadOnly))
            return QStringLiteral("Chave não pôde ser lida (%1): %2").arg(m_config.chave, fk.errorString());
        const QList<QSslCertificate> certs = QSslCertificate::fromData(fc.readAll(), QSsl::Pem);
        const QByteArray bytesChave = fk.readAll();
        // The key is tried as RSA and then as EC, in PEM form without a passphrase. Only the first
        // certificate in the file is used.
        QSslKey chave(bytesChave, QSsl::Rsa, QSsl::Pem);
        if (chave.isNull())
            chave = QSslKey(bytesChave, QSsl::Ec, QSsl::Pem);
        if (certs.isEmpty() || certs.first().isNull())
            return QStringLiteral("Certificado inválido (PEM esperado): %1").arg(m_config.certificado);
        if (chave.isNull())
            return QStringLiteral("Chave inválida (PEM RSA ou EC, sem senha): %1").arg(m_config.chave);
        sslSetup(certs.first(), chave, QSsl::TlsV1_2OrLater);
    }
    QHostAddress endereco;
    // "localhost" is the only host name accepted, as the loopback address. Any other value must be
    // a literal IP, or isNull() rejects it.
    if (m_config.host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        endereco = QHostAddress(QHostAddress::LocalHost);
    else
        endereco = QHostAddress(m_config.host);
    if (endereco.isNull())
        return QStringLiteral("Endereço de escuta inválido: %1").arg(m_config.host);
    // listen() returns the bound port, so 0 means failure.
    if (listen(endereco, m_config.porta) == 0)
        return QStringLiteral("Não foi possível escutar em %1:%2 (porta em uso ou sem permissão).").arg(m_config.host).arg(m_config.porta);
    return {};
}

void Servidor::encerrar(std::function<void()> pronto)
{
    // New connections stop first. Running generations are then stopped, and pronto waits for
    // semAtivas().
    for (QTcpServer* s : servers())
        s->close();
    // Stored before the check, so the idle path below and the semAtivas handler both find it.
    m_aoEncerrar = std::move(pronto);
    if (!m_geracoes.algumaAtiva()) {
        m_aoEncerrar();
        return;
    }
    m_geracoes.pararTodas();
}

bool Servidor::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // O pedido de WebSocket é aceito aqui sem resposta: o servidor troca o protocolo e o socket
    // chega por novoSocket(), onde a sessão e o direito são conferidos.
    if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0 ||
        request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return true;
    Pedido p;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        p.metodo = "GET";
        break;
    case QHttpServerRequest::Method::Post:
        p.metodo = "POST";
        break;
    case QHttpServerRequest::Method::Delete:
        p.metodo = "DELETE";
        break;
    case QHttpServerRequest::Method::Head:
        p.metodo = "HEAD";
        break;
    // Any other method is labelled "OUTRO", which pagina() answers with 405.
    default:
        p.metodo = "OUTRO";
    }
    p.caminho = request.url().path(QUrl::FullyDecoded);
    p.consulta = request.query();
    for (const auto& [nome, valor] : request.headers())
        p.cabecalhos.insert(nome.toLower(), valor);
    p.corpo = request.body();
    p.endereco = request.remoteAddress().toString();
    Resposta r;
    // Any exception from a handler becomes a 500 JSON error carrying its message.
    try {
        r = atender(p);
    } catch (const Erro& e) {
        r = Resposta::erro(500, e.mensagem());
    } catch (const std::exception& e) {
        r = Resposta::erro(500, QString::fromUtf8(e.what()));
    }
    escrever(request, socket, std::move(r));
    return true;
}

void Servidor::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    escrever(request, socket, Resposta::erro(404, QStringLiteral("Não encontrado.")));
}

void Servidor::escrever(const QHttpServerRequest& request, QTcpSocket* socket, Resposta r)
{
    const auto status = QHttpServerResponder::StatusCode(r.status);
    const QByteArray cache = "no-store";
    QByteArray disposicao = "inline";
    // The download name is converted to Latin-1 and put in the filename attribute.
    if (!r.baixarComo.isEmpty())
        disposicao = "attachment; filename=\"" + r.baixarComo.toLatin1() + '"';
    // A file response is streamed by the responder with the fixed headers only; r.cabecalhos is
    // not sent on this path.
    if (r.arquivo) {
        makeResponder(request, socket)
            .write(r.arquivo,
                   {{"Content-Type", r.tipo},
                    {"Content-Disposition", disposicao},
                    {"Content-Security-Policy", Csp},
                    {"X-Content-Type-Options", "nosniff"},
                    {"Referrer-Policy", "no-referrer"},
                    {"X-Frame-Options", "DENY"},
                    {"Cache-Control", cache}},
                   status);
        return;
    }
    QHttpServerResponse resposta(r.tipo, r.corpo, status);
    resposta.addHeader("Content-Security-Policy", Csp);
    resposta.addHeader("X-Content-Type-Options", "nosniff");
    resposta.addHeader("Referrer-Policy", "no-referrer");
    resposta.addHeader("X-Frame-Options", "DENY");
    resposta.addHeader("Cache-Control", cache);
    if (!r.baixarComo.isEmpty())
        resposta.addHeader("Content-Disposition", disposicao);
    for (const auto& [nome, valor] : r.cabecalhos)
        resposta.addHeader(nome, valor);
    resposta.write(makeResponder(request, socket));
}

Resposta Servidor::atender(const Pedido& p)
{
    if (p.caminho == QLatin1String("/api") || p.caminho.startsWith(QLatin1String("/api/")))
        return api(p);
    return pagina(p);
}

Resposta Servidor::pagina(const Pedido& p)
{
    if (p.metodo != "GET" && p.metodo != "HEAD")
        return Resposta::erro(405, QStringLiteral("Método não permitido."));
    QString caminho = p.caminho;
    // An empty path or a path ending in a slash serves that folder's index.html.
    if (caminho.isEmpty() || caminho.endsWith(QLatin1Char('/')))
        caminho += QStringLiteral("index.html");
    // Só nomes simples dentro da página embutida.
    if (caminho.contains(QLatin1String("..")) || caminho.contains(QLatin1Char('\\')) || caminho.contains(QLatin1String("//")))
        return Resposta::erro(404, QStringLiteral("Não encontrado."));
    // Served from the Qt resource tree under ":/pagina"; the open file is handed to the response.
    auto* f = new QFile(QStringLiteral(":/pagina") + caminho);
    // A directory or a missing resource answers 404.
    if (!QFileInfo(f->fileName()).isFile() || !f->open(QIODevice::ReadOnly)) {
        delete f;
        return Resposta::erro(404, QStringLiteral("Não encontrado."));
    }
    Resposta r;
    r.tipo = tipoPorNome(caminho);
    r.arquivo = f;
    return r;
}

std::optional<Conta> Servidor::contaDaSessao(const QByteArray& cookie, Sessao** sessao, QByteArray* ficha)
{
    const QByteArray f = valorCookie(cookie, NomeCookie);
    Sessao* s = m_sessoes.achar(f);
    if (!s)
        return std::nullopt;
    // The accounts are reloaded before the lookup, so a deleted or changed account takes effect on
    // the very next request.
    m_contas.atualizar();
    auto c = m_contas.conta(s->usuario);
    if (!c) {
        // A conta foi removida na linha de comando: as sessões dela acabam.
        m_sessoes.fecharDe(s->usuario);
        return std::nullopt;
    }
    // Both out-parameters are optional and are filled only on success.
    if (sessao)
        *sessao = s;
    if (ficha)
        *ficha = f;
    return c;
}

bool Servidor::podeVer(const Conta& c, const QJsonObject& estado) const
{
    const QJsonArray entidades = estado.value(QStringLiteral("entidades")).toArray();
    // A generation with no entities is visible to no one. Otherwise, every one of its entities
    // must be allowed.
    if (entidades.isEmpty())
        return false;
    for (const QJsonValue v : entidades)
        if (!c.pode(v.toObject().value(QStringLiteral("codigo")).toString()))
            return false;
    return true;
}

Resposta Servidor::login(const Pedido& p)
{
    const QJsonObject o = QJsonDocument::fromJson(p.corpo).object();
    const QString usuario = o.value(QStringLiteral("usuario")).toString().trimmed();
    const QString senha = o.value(QStringLiteral("senha")).toString();
    if (usuario.isEmpty() || senha.isEmpty())
        return Resposta::erro(400, QStringLiteral("Informe o usuário e a senha."));
    // The wait is checked before the password, so a blocked attempt never reaches the password
    // check. It still answers with the seconds to wait, in the body and in Retry-After.
    if (const int espera = m_sessoes.esperaLogin(usuario, p.endereco); espera > 0) {
        m_auditoria.registrar(usuario, p.endereco, QStringLiteral("login_falhou"), {{QStringLiteral("motivo"), QStringLiteral("espera")}});
        Resposta r = Resposta::erro(429, QStringLiteral("Muitas tentativas erradas: tente de novo em %1 s.").arg(espera),
                                    {{QStringLiteral("espera"), espera}});
        r.cabecalhos.append(qMakePair(QByteArray("Retry-After"), QByteArray::number(espera)));
        return r;
    }
    m_contas.atualizar();
    // An invalid user name is treated like a wrong password and counts as a failed attempt.
    const auto conta = Contas::nomeValido(usuario) ? m_contas.conferir(usuario, senha) : std::nullopt;
    if (!conta) {
        m_sessoes.falhouLogin(usuario, p.endereco);
        m_auditoria.registrar(usuario, p.endereco, QStringLiteral("login_falhou"), {{QStringLiteral("motivo"), QStringLiteral("senha")}});
        return Resposta::erro(401, QStringLiteral("Usuário ou senha inválidos."));
    }
    m_sessoes.entrou(usuario, p.endereco);
    const QByteArray ficha = m_sessoes.abrir(conta->nome);
    const Sessao* s = m_sessoes.achar(ficha);
    m_auditoria.registrar(conta->nome, p.endereco, QStringLiteral("login"));
    // The CSRF token goes back in the body. The session token travels only in the HttpOnly,
    // SameSite=Strict cookie, which is marked Secure under TLS.
    Resposta r = Resposta::json(QJsonObject{{QStringLiteral("usuario"), conta->nome}, {QStringLiteral("csrf"), QString::fromLatin1(s->csrf)}});
    r.cabecalhos.append(qMakePair(QByteArray("Set-Cookie"),
                                  NomeCookie + '=' + ficha + "; HttpOnly; SameSite=Strict; Path=/" + (m_config.tls() ? "; Secure" : "")));
    return r;
}

void Servidor::novoSocket()
{
    while (hasPendingWebSocketConnections()) {
        QWebSocket* s = nextPendingWebSocketConnection().release();
        if (!s)
            continue;
        // Every socket, including rejected ones, deletes itself once it disconnects.
        connect(s, &QWebSocket::disconnected, s, &QObject::deleteLater);
        // A troca de protocolo vem antes de qualquer rota: a sessão e o direito são conferidos
        // aqui, e o socket é fechado sem uma palavra sobre a geração.
        const QNetworkRequest pedido = s->request();
        static const QRegularExpression rota(QStringLiteral("^/api/geracoes/([0-9]{8}-[0-9]{6}-[0-9a-f]{6})/eventos$"));
        const auto m = rota.match(s->requestUrl().path());
        const QString origem = s->origin();
        const QString host = QString::fromLatin1(pedido.rawHeader("Host"));
        // An empty Origin is accepted. Otherwise the Origin's authority must equal the Host
        // header.
        const bool origemOk = origem.isEmpty() || QUrl(origem).authority() == host;
        const auto conta = contaDaSessao(pedido.rawHeader("Cookie"));
        const QString id = m.hasMatch() ? m.captured(1) : QString();
        const auto estado = id.isEmpty() ? std::nullopt : m_geracoes.estado(id);
        // Code 4401 covers a missing session and a mismatched origin. Code 4403 covers an unknown
        // generation or one the account may not see, and it is audited only when the generation
        // exists.
        if (!conta || !origemOk) {
            s->close(QWebSocketProtocol::CloseCode(4401), QStringLiteral("Sem sessão."));
            continue;
        }
        if (!estado || !podeVer(*conta, *estado)) {
            if (estado)
                m_auditoria.registrar(conta->nome, s->peerAddress().toString(), QStringLiteral("acesso_negado"), {{QStringLiteral("geracao"), id}});
            s->close(QWebSocketProtocol::CloseCode(4403), QStringLiteral("Sem acesso a esta geração."));
            continue;
        }
        // Every accepted client first receives the full current state.
        s->sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("tipo"), QStringLiteral("estado")}, {QStringLiteral("estado"), *estado}}).toJson(QJsonDocument::Compact)));
        // For a generation that has already finished, the "fim" event is rebuilt from its snapshot
        // and the socket is closed instead of subscribed.
        if (!m_geracoes.ativa(id)) {
            s->sendTextMessage(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("tipo"), QStringLiteral("fim")},
                                                                           {QStringLiteral("estado"), estado->value(QStringLiteral("estado"))},
                                                                           {QStringLiteral("mensagem"), estado->value(QStringLiteral("mensagem"))},
                                                                           {QStringLiteral("trava"), estado->value(QStringLiteral("trava"))}})
                                                     .toJson(QJsonDocument::Compact)));
            s->close();
            continue;
        }
        m_assinantes[id].append(s);
        connect(s, &QWebSocket::disconnected, this, [this, id, s] {
            // The subscriber is removed from the list when it disconnects.
            auto it = m_assinantes.find(id);
            if (it != m_assinantes.end())
                it->removeAll(s);
        });
    }
}

void Servidor::aoEvento(const QString& id, const QJsonObject& e)
{
    const auto it = m_assinantes.constFind(id);
    if (it == m_assinantes.constEnd() || it->isEmpty())
        return;
    // Each event is serialized once and the same text goes to every subscriber.
    const QString texto = QString::fromUtf8(QJsonDocument(e).toJson(QJsonDocument::Compact));
    for (QWebSocket* s : *it)
        s->sendTextMessage(texto);
}

void Servidor::aoTerminar(const QString& id, const QJsonObject& estado)
{
    // Execucao emits its "fim" event before fim(), so subscribers get it through aoEvento() before
    // the take() here closes them.
    const QList<QWebSocket*> lista = m_assinantes.take(id);
    for (QWebSocket* s : lista) {
        s->flush();
        s->close();
    }
    // This audit entry has no client address, so it is recorded with an empty one.
    m_auditoria.registrar(estado.value(QStringLiteral("usuario")).toString(), QString(), QStringLiteral("geracao_terminada"),
                          {{QStringLiteral("geracao"), id},
                           {QStringLiteral("estado"), estado.value(QStringLiteral("estado")).toString()},
                           {QStringLiteral("trava"), estado.value(QStringLiteral("trava")).toString()}});
}

} // namespace xanto::web
