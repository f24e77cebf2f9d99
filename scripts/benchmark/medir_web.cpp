// Medição do xanto-web (scripts/benchmark_web.sh): uma geração pedida pela API com N clientes
// seguindo os eventos pelo WebSocket. Diz a duração da geração (do pedido ao "fim") e, por
// arquivo fechado, a demora entre o fechamento no motor e a chegada do evento a cada cliente.
//
//   xanto-medir-web URL USUARIO SENHA ENTIDADE MES CLIENTES
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Global manager used by every call to pedir; main must point it at its local manager before the
// first request.
QNetworkAccessManager* nam = nullptr;

// Sends one request and waits for it in a nested event loop, so the caller gets the reply
// synchronously. The HTTP status goes through the pointer, and the JSON object comes back as the
// return value. An empty body object sends no body. A reply that is not a JSON object yields an
// empty object.
QJsonObject pedir(const QString& url, const QByteArray& metodo, const QJsonObject& corpo, const QByteArray& csrf, int* status)
{
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The header is added only when a token is given, so the login request goes without it.
    if (!csrf.isEmpty())
        req.setRawHeader("X-CSRF-Token", csrf);
    QNetworkReply* r = nam->sendCustomRequest(req, metodo, corpo.isEmpty() ? QByteArray() : QJsonDocument(corpo).toJson());
    QEventLoop laco;
    QObject::connect(r, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    laco.exec();
    *status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject o = QJsonDocument::fromJson(r->readAll()).object();
    r->deleteLater();
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 7) {
        std::fprintf(stderr, "Uso: xanto-medir-web URL USUARIO SENHA ENTIDADE MES CLIENTES\n");
        return 2;
    }
    const QString url = a[1];
    const int clientes = a[6].toInt();
    QNetworkAccessManager gerente;
    nam = &gerente;
    int status = 0;
    // Login comes first because the manager's cookie jar keeps what this reply sets, and those
    // cookies are later copied to the WebSocket requests.
    const QJsonObject sessao = pedir(url + QStringLiteral("/api/sessao"), "POST", {{QStringLiteral("usuario"), a[2]}, {QStringLiteral("senha"), a[3]}}, {}, &status);
    if (status != 200) {
        std::fprintf(stderr, "login: %d\n", status);
        return 2;
    }
    // Token from the login reply, required on the generation request below.
    const QByteArray csrf = sessao.value(QStringLiteral("csrf")).toString().toLatin1();
    // Timing starts before the generation request, so the duration includes the request itself.
    QElapsedTimer relogio;
    relogio.start();
    const QJsonObject r = pedir(url + QStringLiteral("/api/geracoes"), "POST",
                                {{QStringLiteral("entidade"), a[4]}, {QStringLiteral("mes"), a[5]}, {QStringLiteral("ensaio"), true}}, csrf, &status);
    // Only 202 is accepted as a started generation; anything else prints the body and exits with
    // 2.
    if (status != 202) {
        std::fprintf(stderr, "geração: %d %s\n", status, QJsonDocument(r).toJson().constData());
        return 2;
    }
    const QString id = r.value(QStringLiteral("id")).toString();
    QString ws = url + QStringLiteral("/api/geracoes/%1/eventos").arg(id);
    ws.replace(QLatin1String("http"), QLatin1String("ws"));
    QStringList cookies;
    // The WebSocket request is built by hand, so the session cookies are copied as "name=value"
    // pairs and joined with "; ".
    for (const QNetworkCookie& c : gerente.cookieJar()->cookiesForUrl(QUrl(url)))
        cookies.append(QString::fromLatin1(c.toRawForm(QNetworkCookie::NameAndValueOnly)));
    std::vector<qint64> demoras;
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    int fechados = 0;
    for (int i = 0; i < clientes; ++i) {
        auto s = std::make_unique<QWebSocket>(url);
        // Every client pushes into the same vector, so each "fechado" event is counted once per
        // client. The delay is the local clock minus the event's "ms" field: with ms=1000000 and
        // now=1000045 it records 45 ms.
        QObject::connect(s.get(), &QWebSocket::textMessageReceived, [&](const QString& m) {
            const QJsonObject e = QJsonDocument::fromJson(m.toUtf8()).object();
            if (e.value(QStringLiteral("tipo")) == QLatin1String("fechado"))
                demoras.push_back(QDateTime::currentMSecsSinceEpoch() - qint64(e.value(QStringLiteral("ms")).toDouble()));
        });
        // Counts disconnections; the polling loop exits only after as many as there are clients.
        QObject::connect(s.get(), &QWebSocket::disconnected, [&] { ++fechados; });
        QNetworkRequest req{QUrl(ws)};
        req.setRawHeader("Cookie", cookies.join(QStringLiteral("; ")).toLatin1());
        s->open(req);
        sockets.push_back(std::move(s));
    }
    // Sem clientes, o estado é consultado a cada segundo, como faria quem não segue os eventos.
    QString estado;
    QTimer consulta;
    QEventLoop laco;
    // Each tick reads the generation state. The loop ends when the state is neither "fila" nor
    // "andamento" and every client has disconnected. With zero clients the second condition is
    // already true.
    QObject::connect(&consulta, &QTimer::timeout, [&] {
        int st = 0;
        estado = pedir(url + QStringLiteral("/api/geracoes/") + id, "GET", {}, {}, &st).value(QStringLiteral("estado")).toString();
        if (estado != QLatin1String("fila") && estado != QLatin1String("andamento") && fechados >= clientes)
            laco.quit();
    });
    // Polls every 200 ms while clients are following events, and every 1000 ms without them.
    consulta.start(clientes > 0 ? 200 : 1000);
    laco.exec();
    // Measured after the loop exits, so the duration can include up to one polling interval after
    // the end.
    const double segundos = double(relogio.elapsed()) / 1000.0;
    std::sort(demoras.begin(), demoras.end());
    // Nearest-rank index clamped to the last element. With 20 samples, p=0.5 gives index 10 and
    // p=0.95 gives index 19. An empty vector gives 0.
    auto pct = [&](double p) { return demoras.empty() ? 0 : demoras[std::min(demoras.size() - 1, size_t(p * double(demoras.size())))]; };
    std::printf("clientes=%d estado=%s duracao=%.2fs eventos_fechado=%zu demora_mediana=%lldms demora_p95=%lldms demora_max=%lldms\n", clientes,
                estado.toUtf8().constData(), segundos, demoras.size(), static_cast<long long>(pct(0.5)), static_cast<long long>(pct(0.95)),
                static_cast<long long>(demoras.empty() ? 0 : demoras.back()));
    return 0;
}
