// O xanto-web de verdade, em 127.0.0.1, sobre a demonstração com um diário grande (uma geração
// que dura o bastante para ser parada no meio). Os casos rodam em ordem, num processo só: a
// demonstração, a remessa de referência do xanto-gerar e as contas são montadas uma vez.
#include "ClienteWeb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>

using namespace xanto::teste::web;

namespace {

// One password for every account created in setup. Several tests search stored files to confirm
// this text never appears in them.
const QByteArray Senha = "senha-de-teste-1";

// Built once by SetUpTestSuite and shared through `g` by all tests; deleting it stops the server
// and removes the temporary folder. A non-empty `problema` makes every test skip with that text.
struct Ambiente {
    QTemporaryDir dir;
    QString demo, programa, dados, referencia;
    std::unique_ptr<ServicoWeb> servico;
    // Written by GeracaoPelaApiIgualAoXantoGerar and read by ContaSemAEntidadeNaoVeNadaDela, so
    // that test relies on running after it.
    QString idAna; // a geração de março da entidade 1, pela API
    QString problema;
};
// Null until SetUpTestSuite runs, and again after TearDownTestSuite.
Ambiente* g = nullptr;

// Dereferences the shared server. Once ForaDaMaquinaSoComTls resets it, base() can no longer be
// called, which is why that test comes last.
QString base()
{
    return QStringLiteral("http://127.0.0.1:%1").arg(g->servico->porta());
}

// Maps each *.rem file directly in `pasta`, not in subfolders, to its bytes. A missing folder
// gives an empty map.
std::map<QString, QByteArray> remDaPasta(const QString& pasta)
{
    std::map<QString, QByteArray> m;
    for (const QFileInfo& fi : QDir(pasta).entryInfoList({QStringLiteral("*.rem")}, QDir::Files)) {
        QFile f(fi.absoluteFilePath());
        f.open(QIODevice::ReadOnly);
        m[fi.fileName()] = f.readAll();
    }
    return m;
}

// Os nomes que diferem entre duas remessas (só os nomes: os bytes não cabem numa mensagem).
QStringList diferencas(const std::map<QString, QByteArray>& a, const std::map<QString, QByteArray>& b)
{
    // Collects names in `a` that are missing from `b` or have different bytes, then names found
    // only in `b`. An empty list means the two sets match exactly.
    QStringList d;
    for (const auto& [nome, bytes] : a)
        if (!b.count(nome) || b.at(nome) != bytes)
            d.append(nome);
    for (const auto& [nome, bytes] : b)
        if (!a.count(nome))
            d.append(nome);
    return d;
}

// Writes the download to a fixed name under `tmp`, overwritten on each call, then reads every
// entry with libzip. An unopenable archive yields an empty map. Keys are entry paths as stored,
// such as "entidade-002/REMESSA.json".
std::map<QString, QByteArray> lerZip(const QByteArray& bytes, const QString& tmp)
{
    std::map<QString, QByteArray> m;
    const QString caminho = tmp + QStringLiteral("/baixado.zip");
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    if (!z)
        return m;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // The buffer is sized from the uncompressed size reported by zip_stat_index.
        QByteArray dados(qsizetype(st.size), '\0');
        zip_file_t* zf = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(zf, dados.data(), st.size);
        zip_fclose(zf);
        m[QString::fromUtf8(st.name)] = dados;
    }
    zip_close(z);
    return m;
}

// The suite setup builds the demo, the reference, the accounts and the server once. Tests share
// that state and run in file order.
class ServicoWeb_ : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g = new Ambiente;
        g->demo = g->dir.path() + QStringLiteral("/demo");
        g->programa = g->demo + QStringLiteral("/programa2016");
        g->dados = g->dir.path() + QStringLiteral("/dados");
        g->referencia = g->dir.path() + QStringLiteral("/referencia");
        QDir().mkpath(g->dados);
        QDir().mkpath(g->referencia);
        QString saida;
        // Set in this process's environment, so the scripts and programs started below inherit it.
        qputenv("XANTO_BUILD", XANTO_BIN);
        if (rodar(QStringLiteral("sh"), {QStringLiteral(XANTO_FONTES "/scripts/criar_demo.sh"), g->demo}, {}, &saida) != 0) {
            g->problema = QStringLiteral("criar_demo.sh: ") + saida;
            return;
        }
        // O diário grande de 2016 (um décimo em março): a geração de março dura segundos.
        const QString banco = g->demo + QStringLiteral("/ZORP_8/CIDADES/DEMO/ARQ2016/ZORP2016.FDB");
        QFile sql(QStringLiteral(XANTO_FONTES "/scripts/benchmark/diario_grande.sql"));
        sql.open(QIODevice::ReadOnly);
        // The SQL template's @LANCAMENTOS@ placeholder becomes XANTO_LANCAMENTOS_WEB, or "300000"
        // when that variable is unset or empty.
        const QByteArray carga = sql.readAll().replace("@LANCAMENTOS@", qgetenv("XANTO_LANCAMENTOS_WEB").isEmpty() ? "300000" : qgetenv("XANTO_LANCAMENTOS_WEB"));
        // Switches the database to asynchronous writes to speed up the load; its result is not
        // checked.
        rodar(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-write"), QStringLiteral("async"), banco});
        // -bail makes isql stop at the first failing statement, and its non-zero exit aborts the
        // setup with the output attached. The script is read as WIN1252.
        if (rodar(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"), QStringLiteral("WIN1252"),
                                              QStringLiteral("-user"), QStringLiteral("SYSDBA"), banco},
                  carga, &saida) != 0) {
            g->problema = QStringLiteral("diário grande: ") + saida;
            return;
        }
        // A referência: o xanto-gerar, com o mesmo pedido (ensaio: o diário fica como está).
        rodar(QStringLiteral(XANTO_BIN "/app/xanto-gerar"),
              {QStringLiteral("--pasta-programa"), g->programa, QStringLiteral("--entidade"), QStringLiteral("1"), QStringLiteral("--mes"),
               QStringLiteral("03"), QStringLiteral("--destino"), g->referencia, QStringLiteral("--ensaio")},
              {}, &saida);
        // xanto-gerar is judged by whether any .rem file appeared in the reference folder, not by
        // its exit code.
        if (remDaPasta(g->referencia).empty()) {
            g->problema = QStringLiteral("xanto-gerar: ") + saida;
            return;
        }
        // ana sees entity 1, bia entity 2 and chefe all of them. lenta also sees entity 1 but is
        // used only by the throttling test, so its failed logins never delay the other accounts.
        // Each password goes in on stdin with a newline.
        for (const auto& [nome, entidades] : {std::pair{"ana", "1"}, {"bia", "2"}, {"chefe", "todas"}, {"lenta", "1"}}) {
            if (rodar(QStringLiteral(XANTO_BIN "/app/web/xanto-web"),
                      {QStringLiteral("--pasta-dados"), g->dados, QStringLiteral("usuarios"), QStringLiteral("adicionar"), QLatin1String(nome),
                       QStringLiteral("--entidades"), QLatin1String(entidades), QStringLiteral("--senha-stdin")},
                      Senha + '\n', &saida) != 0) {
                g->problema = QStringLiteral("usuarios adicionar: ") + saida;
                return;
            }
        }
        // The server starts only after the accounts exist in the data folder it will read.
        g->servico = std::make_unique<ServicoWeb>(g->dados, QStringList{QStringLiteral("--pasta-programa"), g->programa});
        if (!g->servico->subiu())
            g->problema = QStringLiteral("xanto-web não subiu: ") + g->servico->saida();
    }
    static void TearDownTestSuite()
    {
        delete g;
        g = nullptr;
    }
    void SetUp() override
    {
        if (!g->problema.isEmpty())
            GTEST_SKIP() << g->problema.toStdString();
    }
};

// The accounts file holds an argon2id hash and never the password, and has no group or other read
// permission. A three-character password makes the command exit with 2, and that account then does
// not appear in the tab-separated listing.
TEST_F(ServicoWeb_, ContasGuardamSoOResumoDaSenha)
{
    QFile f(g->dados + QStringLiteral("/usuarios.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    EXPECT_FALSE(conteudo.contains(Senha));
    EXPECT_TRUE(conteudo.contains("$argon2id$"));
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    QString saida;
    EXPECT_EQ(rodar(QStringLiteral(XANTO_BIN "/app/web/xanto-web"),
                    {QStringLiteral("--pasta-dados"), g->dados, QStringLiteral("usuarios"), QStringLiteral("adicionar"), QStringLiteral("curta"),
                     QStringLiteral("--entidades"), QStringLiteral("1"), QStringLiteral("--senha-stdin")},
                    "123\n", &saida),
              2)
        << saida.toStdString();
    EXPECT_EQ(rodar(QStringLiteral(XANTO_BIN "/app/web/xanto-web"), {QStringLiteral("--pasta-dados"), g->dados, QStringLiteral("usuarios"), QStringLiteral("listar")}, {}, &saida), 0);
    EXPECT_TRUE(saida.contains(QLatin1String("chefe\ttodas"))) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QLatin1String("curta")));
}

// The page must carry the security headers. Both raw and percent-encoded "..", and an unknown
// page, give 404. The API refuses with 401 without a session and still sends X-Frame-Options.
TEST_F(ServicoWeb_, PaginaComCabecalhosDeSeguranca)
{
    Cliente c(base());
    const RespostaHttp r = c.get(QStringLiteral("/"));
    ASSERT_EQ(r.status, 200);
    EXPECT_TRUE(r.cabecalho("Content-Type").startsWith("text/html"));
    const QByteArray csp = r.cabecalho("Content-Security-Policy");
    EXPECT_TRUE(csp.contains("frame-ancestors 'none'")) << csp.constData();
    EXPECT_TRUE(csp.contains("script-src 'self'"));
    EXPECT_FALSE(csp.contains("unsafe-inline"));
    EXPECT_EQ(r.cabecalho("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(r.cabecalho("Referrer-Policy"), "no-referrer");
    for (const char* fora : {"/../usuarios.json", "/%2e%2e/usuarios.json", "/nada.html"})
        EXPECT_EQ(c.get(QLatin1String(fora)).status, 404) << fora;
    // A API sem sessão.
    EXPECT_EQ(c.get(QStringLiteral("/api/entidades")).status, 401);
    EXPECT_EQ(c.get(QStringLiteral("/api/entidades")).cabecalho("X-Frame-Options"), "DENY");
}

TEST_F(ServicoWeb_, SessaoCookieECsrf)
{
    Cliente c(base());
    // A wrong password first: the 2 s sleep that follows waits out the delay the server imposes
    // after one failure, as SenhasErradasSaoFreadas measures.
    EXPECT_EQ(c.entrar(QStringLiteral("ana"), QStringLiteral("errada-mas-longa")).status, 401);
    QThread::sleep(2); // a espera da primeira falha
    const RespostaHttp r = c.entrar(QStringLiteral("ana"), QString::fromLatin1(Senha));
    ASSERT_EQ(r.status, 200) << r.corpo.constData();
    const QByteArray cookie = r.cabecalho("Set-Cookie");
    EXPECT_TRUE(cookie.contains("HttpOnly"));
    EXPECT_TRUE(cookie.contains("SameSite=Strict"));
    EXPECT_FALSE(cookie.contains("Secure")); // sem TLS, em 127.0.0.1
    EXPECT_FALSE(c.csrf.isEmpty());
    // The token read back from the session route must equal the one returned at login.
    EXPECT_EQ(c.get(QStringLiteral("/api/sessao")).obj().value(QStringLiteral("csrf")).toString().toLatin1(), c.csrf);

    const QJsonObject pedido{{QStringLiteral("entidade"), QStringLiteral("1")}, {QStringLiteral("mes"), QStringLiteral("03")}};
    // Without the CSRF header, POST gets 403. A token of the right length but wrong content also
    // gets 403, for logout too. With the real token, logout gives 204 and the API returns to 401.
    EXPECT_EQ(c.pedir("POST", QStringLiteral("/api/geracoes"), pedido, false).status, 403);
    const QByteArray certa = c.csrf;
    c.csrf = QByteArray(certa.size(), 'a');
    EXPECT_EQ(c.pedir("POST", QStringLiteral("/api/geracoes"), pedido).status, 403);
    EXPECT_EQ(c.pedir("DELETE", QStringLiteral("/api/sessao")).status, 403);
    c.csrf = certa;
    EXPECT_EQ(c.pedir("DELETE", QStringLiteral("/api/sessao")).status, 204);
    EXPECT_EQ(c.get(QStringLiteral("/api/entidades")).status, 401);
}

// After one failure, even the right password gets 429 with a Retry-After of at least 1. A second
// failure after waiting pushes the wait to at least 2, and 3 s later login succeeds.
TEST_F(ServicoWeb_, SenhasErradasSaoFreadas)
{
    Cliente c(base());
    EXPECT_EQ(c.entrar(QStringLiteral("lenta"), QStringLiteral("errada-mas-longa")).status, 401);
    // Logo depois, nem a senha certa é conferida: 429 com o tempo de espera.
    const RespostaHttp r = c.entrar(QStringLiteral("lenta"), QString::fromLatin1(Senha));
    EXPECT_EQ(r.status, 429);
    EXPECT_GE(r.cabecalho("Retry-After").toInt(), 1);
    QThread::sleep(2);
    EXPECT_EQ(c.entrar(QStringLiteral("lenta"), QStringLiteral("errada-mas-longa")).status, 401);
    // A segunda falha dobra a espera.
    EXPECT_GE(c.entrar(QStringLiteral("lenta"), QString::fromLatin1(Senha)).cabecalho("Retry-After").toInt(), 2);
    QThread::sleep(3);
    EXPECT_EQ(c.entrar(QStringLiteral("lenta"), QString::fromLatin1(Senha)).status, 200);
    // A auditoria registra as falhas, nunca a senha nem a ficha.
    QFile f(g->dados + QStringLiteral("/auditoria.jsonl"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray auditoria = f.readAll();
    // The audit log must name the failures but hold neither password nor the session token.
    EXPECT_TRUE(auditoria.contains("\"login_falhou\""));
    EXPECT_FALSE(auditoria.contains(Senha));
    EXPECT_FALSE(auditoria.contains("errada-mas-longa"));
    EXPECT_FALSE(auditoria.contains(c.csrf));
}

// ana sees exactly one entity, displayed as "001". A dry-run generation returns 202 and an id. Its
// events start with "estado" and end with "fim", and each "criado" file has a "fechado" in the
// same order. When it finishes, feitos equals previstos.
TEST_F(ServicoWeb_, GeracaoPelaApiIgualAoXantoGerar)
{
    Cliente c(base());
    ASSERT_EQ(c.entrar(QStringLiteral("ana"), QString::fromLatin1(Senha)).status, 200);
    const QJsonObject ent = c.get(QStringLiteral("/api/entidades")).obj();
    const QJsonArray lista = ent.value(QStringLiteral("exercicios")).toArray().first().toObject().value(QStringLiteral("entidades")).toArray();
    ASSERT_EQ(lista.size(), 1) << QJsonDocument(ent).toJson().constData();
    EXPECT_EQ(lista.first().toObject().value(QStringLiteral("tela")).toString(), QStringLiteral("001"));

    const RespostaHttp r = c.pedir("POST", QStringLiteral("/api/geracoes"),
                                   QJsonObject{{QStringLiteral("entidade"), QStringLiteral("1")}, {QStringLiteral("mes"), QStringLiteral("03")},
                                               {QStringLiteral("exercicio"), 2016}, {QStringLiteral("ensaio"), true}});
    ASSERT_EQ(r.status, 202) << r.corpo.constData();
    g->idAna = r.obj().value(QStringLiteral("id")).toString();
    const QList<QJsonObject> eventos = c.eventos(g->idAna);
    ASSERT_FALSE(eventos.isEmpty());
    EXPECT_EQ(eventos.first().value(QStringLiteral("tipo")).toString(), QStringLiteral("estado"));
    QStringList criados, fechados;
    for (const QJsonObject& e : eventos) {
        if (e.value(QStringLiteral("tipo")) == QLatin1String("criado"))
            criados.append(e.value(QStringLiteral("arquivo")).toString());
        if (e.value(QStringLiteral("tipo")) == QLatin1String("fechado"))
            fechados.append(e.value(QStringLiteral("arquivo")).toString());
    }
    EXPECT_EQ(eventos.last().value(QStringLiteral("tipo")).toString(), QStringLiteral("fim"));
    const QJsonObject estado = c.esperar(g->idAna);
    EXPECT_NE(estado.value(QStringLiteral("estado")).toString(), QStringLiteral("falha")) << estado.value(QStringLiteral("mensagem")).toString().toStdString();
    EXPECT_EQ(fechados, criados);
    EXPECT_EQ(estado.value(QStringLiteral("feitos")).toInt(), estado.value(QStringLiteral("previstos")).toInt());

    // Os arquivos da pasta da geração, baixados um a um e no ZIP, iguais aos do xanto-gerar.
    const auto referencia = remDaPasta(g->referencia);
    // A generation's files live under remessas/<entity code>/<year-month>/<id>.
    const QString pasta = g->dados + QStringLiteral("/remessas/001/2016-03/") + g->idAna;
    EXPECT_EQ(diferencas(remDaPasta(pasta), referencia), QStringList());
    EXPECT_FALSE(referencia.empty());
    // Each reference file downloaded one by one must match byte for byte.
    for (const auto& [nome, bytes] : referencia) {
        const RespostaHttp a = c.get(QStringLiteral("/api/geracoes/%1/arquivos/%2").arg(g->idAna, nome));
        EXPECT_EQ(a.status, 200) << nome.toStdString();
        EXPECT_TRUE(a.corpo == bytes) << nome.toStdString();
    }
    const RespostaHttp zip = c.get(QStringLiteral("/api/geracoes/%1/remessa.zip").arg(g->idAna));
    ASSERT_EQ(zip.status, 200);
    // The ZIP also carries REMESSA.json and LOG_ERROS.XML; only its .rem entries are compared with
    // the reference.
    auto noZip = lerZip(zip.corpo, g->dir.path());
    EXPECT_EQ(noZip.count(QStringLiteral("REMESSA.json")), 1u);
    EXPECT_EQ(noZip.count(QStringLiteral("LOG_ERROS.XML")), 1u);
    std::map<QString, QByteArray> remNoZip;
    for (const auto& [nome, bytes] : noZip)
        if (nome.endsWith(QLatin1String(".rem")))
            remNoZip[nome] = bytes;
    EXPECT_EQ(diferencas(remNoZip, referencia), QStringList());

    // O log é o desta geração (a demonstração tem erros de propósito), o mesmo do xanto-gerar.
    const QJsonArray log = c.get(QStringLiteral("/api/geracoes/%1/log").arg(g->idAna)).lista();
    EXPECT_FALSE(log.isEmpty());
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/LOG_ERROS.XML")));

    // O visor: linhas cortadas nos campos do leiaute; a conferência da remessa.
    const QJsonObject linhas = c.get(QStringLiteral("/api/geracoes/%1/arquivos/empenho.rem/linhas?inicio=0&quantidade=2").arg(g->idAna)).obj();
    EXPECT_FALSE(linhas.value(QStringLiteral("campos")).toArray().isEmpty());
    EXPECT_LE(linhas.value(QStringLiteral("linhas")).toArray().size(), 2);
    const RespostaHttp conf = c.get(QStringLiteral("/api/geracoes/%1/conferencia").arg(g->idAna));
    EXPECT_EQ(conf.status, 200);
    // The check result must not carry the server's folder path.
    EXPECT_FALSE(conf.obj().contains(QStringLiteral("pasta"))) << "a pasta do servidor na resposta";
    EXPECT_TRUE(conf.obj().contains(QStringLiteral("achados")));
    EXPECT_EQ(c.get(QStringLiteral("/api/geracoes/%1/manifesto").arg(g->idAna)).obj().value(QStringLiteral("ensaio")).toBool(), true);
}

// bia holds only entity 2. Asking for entity 1 as "1", as an array with "2", or as "001" all get
// 403. Every route of ana's generation gets 403 without leaking "EMPENHO", and the run is missing
// from bia's list. Her WebSocket is closed with 4403; an anonymous one gets 4401 before any
// message.
TEST_F(ServicoWeb_, ContaSemAEntidadeNaoVeNadaDela)
{
    ASSERT_FALSE(g->idAna.isEmpty());
    Cliente bia(base());
    ASSERT_EQ(bia.entrar(QStringLiteral("bia"), QString::fromLatin1(Senha)).status, 200);
    for (const QJsonValue& ent : {QJsonValue(QStringLiteral("1")), QJsonValue(QJsonArray{QStringLiteral("1"), QStringLiteral("2")}), QJsonValue(QStringLiteral("001"))}) {
        const RespostaHttp r = bia.pedir("POST", QStringLiteral("/api/geracoes"), QJsonObject{{QStringLiteral("entidade"), ent}, {QStringLiteral("mes"), QStringLiteral("03")}});
        EXPECT_EQ(r.status, 403) << r.corpo.constData();
    }
    const QString id = g->idAna;
    for (const QString& rota :
         {QStringLiteral("/api/geracoes/%1"), QStringLiteral("/api/geracoes/%1/arquivos/empenho.rem"), QStringLiteral("/api/geracoes/%1/remessa.zip"),
          QStringLiteral("/api/geracoes/%1/log"), QStringLiteral("/api/geracoes/%1/log.xml"), QStringLiteral("/api/geracoes/%1/manifesto"),
          QStringLiteral("/api/geracoes/%1/conferencia"), QStringLiteral("/api/geracoes/%1/arquivos/empenho.rem/linhas")}) {
        const RespostaHttp r = bia.get(rota.arg(id));
        EXPECT_EQ(r.status, 403) << rota.toStdString();
        EXPECT_FALSE(r.corpo.contains("EMPENHO")) << rota.toStdString();
    }
    EXPECT_EQ(bia.pedir("DELETE", QStringLiteral("/api/geracoes/") + id).status, 403);
    for (const QJsonValue v : bia.get(QStringLiteral("/api/geracoes")).lista())
        EXPECT_NE(v.toObject().value(QStringLiteral("id")).toString(), id);
    EXPECT_EQ(bia.codigoFechamento(QStringLiteral("/api/geracoes/%1/eventos").arg(id)), 4403);
    // Sem sessão, o socket fecha antes de qualquer mensagem.
    Cliente anonimo(base());
    QList<QJsonObject> msgs;
    EXPECT_EQ(anonimo.codigoFechamento(QStringLiteral("/api/geracoes/%1/eventos").arg(id), &msgs), 4401);
    EXPECT_TRUE(msgs.isEmpty());

    // Nenhuma parte do caminho leva para fora da pasta de dados.
    Cliente ana(base());
    ASSERT_EQ(ana.entrar(QStringLiteral("ana"), QString::fromLatin1(Senha)).status, 200);
    // Traversal attempts by an allowed user, through the id, the file name or the query, and
    // REMESSA.json as a file name, must give 404 or 400. The accounts file's hash marker must
    // never appear in the body.
    for (const QString& rota : {QStringLiteral("/api/geracoes/..%2F..%2Fusuarios.json"), QStringLiteral("/api/geracoes/%1/arquivos/..%2F..%2F..%2Fusuarios.json"),
                                QStringLiteral("/api/geracoes/%1/arquivos/REMESSA.json"), QStringLiteral("/api/geracoes/%1/manifesto?entidade=..%2F.."),
                                QStringLiteral("/api/geracoes/%1/manifesto?entidade=2")}) {
        const RespostaHttp r = ana.get(rota.arg(id));
        EXPECT_TRUE(r.status == 404 || r.status == 400) << rota.toStdString() << " " << r.status;
        EXPECT_FALSE(r.corpo.contains("argon2id"));
    }
}

// ana and bia start runs for different entities at once, and both get 202. chefe's "todas" for the
// same month then gets 409, naming whichever of the two holds it. Both runs must end in erros,
// advertencias or sucesso. ana's files equal the reference, and chefe's history shows both users.
TEST_F(ServicoWeb_, DuasContasGeramDuasEntidadesAoMesmoTempo)
{
    Cliente ana(base()), bia(base()), chefe(base());
    ASSERT_EQ(ana.entrar(QStringLiteral("ana"), QString::fromLatin1(Senha)).status, 200);
    ASSERT_EQ(bia.entrar(QStringLiteral("bia"), QString::fromLatin1(Senha)).status, 200);
    ASSERT_EQ(chefe.entrar(QStringLiteral("chefe"), QString::fromLatin1(Senha)).status, 200);
    const auto pedido = [](const char* e) {
        return QJsonObject{{QStringLiteral("entidade"), QLatin1String(e)}, {QStringLiteral("mes"), QStringLiteral("03")}, {QStringLiteral("ensaio"), true}};
    };
    const RespostaHttp ra = ana.pedir("POST", QStringLiteral("/api/geracoes"), pedido("1"));
    const RespostaHttp rb = bia.pedir("POST", QStringLiteral("/api/geracoes"), pedido("2"));
    ASSERT_EQ(ra.status, 202);
    ASSERT_EQ(rb.status, 202);
    // A mesma entidade e mês enquanto a da ana roda: quem está gerando.
    const RespostaHttp rc = chefe.pedir("POST", QStringLiteral("/api/geracoes"), pedido("todas"));
    EXPECT_EQ(rc.status, 409) << rc.corpo.constData();
    EXPECT_TRUE(rc.obj().value(QStringLiteral("usuario")).toString() == QLatin1String("ana") ||
                rc.obj().value(QStringLiteral("usuario")).toString() == QLatin1String("bia"));
    const QJsonObject ea = ana.esperar(ra.obj().value(QStringLiteral("id")).toString());
    const QJsonObject eb = bia.esperar(rb.obj().value(QStringLiteral("id")).toString());
    for (const QJsonObject& e : {ea, eb}) {
        const QString estado = e.value(QStringLiteral("estado")).toString();
        EXPECT_TRUE(estado == QLatin1String("erros") || estado == QLatin1String("advertencias") || estado == QLatin1String("sucesso"))
            << estado.toStdString() << ": " << e.value(QStringLiteral("mensagem")).toString().toStdString();
    }
    EXPECT_EQ(diferencas(remDaPasta(g->dados + QStringLiteral("/remessas/001/2016-03/") + ea.value(QStringLiteral("id")).toString()), remDaPasta(g->referencia)),
              QStringList());
    EXPECT_FALSE(remDaPasta(g->dados + QStringLiteral("/remessas/002/2016-03/") + eb.value(QStringLiteral("id")).toString()).empty());
    // O histórico da chefe tem as duas, com quem gerou.
    QStringList quem;
    for (const QJsonValue v : chefe.get(QStringLiteral("/api/geracoes")).lista())
        quem.append(v.toObject().value(QStringLiteral("usuario")).toString());
    EXPECT_TRUE(quem.contains(QStringLiteral("ana")) && quem.contains(QStringLiteral("bia")));
}

// "todas" de quem tem todas: um lote, cada entidade na sua pasta, o RESUMO.json, e as rotas de
// uma entidade pedindo qual.
TEST_F(ServicoWeb_, LoteDeTodasAsEntidades)
{
    // "todas" is sent with a numeric month and only the orcamento group. The run is a batch of at
    // least two entities. Per-entity routes need ?entidade=: without it 400, with 2 it works, with
    // 99 404. The ZIP holds RESUMO.json and a folder per entity. ana lacks some of the batch's
    // entities and gets 403 even for entity 1.
    Cliente chefe(base());
    ASSERT_EQ(chefe.entrar(QStringLiteral("chefe"), QString::fromLatin1(Senha)).status, 200);
    const RespostaHttp r = chefe.pedir("POST", QStringLiteral("/api/geracoes"),
                                       QJsonObject{{QStringLiteral("entidade"), QStringLiteral("todas")}, {QStringLiteral("mes"), 3},
                                                   {QStringLiteral("grupos"), QJsonArray{QStringLiteral("orcamento")}}, {QStringLiteral("ensaio"), true}});
    ASSERT_EQ(r.status, 202) << r.corpo.constData();
    const QString id = r.obj().value(QStringLiteral("id")).toString();
    const QJsonObject estado = chefe.esperar(id);
    EXPECT_TRUE(estado.value(QStringLiteral("lote")).toBool());
    EXPECT_GE(estado.value(QStringLiteral("entidades")).toArray().size(), 2);
    EXPECT_NE(estado.value(QStringLiteral("estado")).toString(), QStringLiteral("falha")) << estado.value(QStringLiteral("mensagem")).toString().toStdString();
    EXPECT_EQ(chefe.get(QStringLiteral("/api/geracoes/%1/resumo").arg(id)).status, 200);
    EXPECT_EQ(chefe.get(QStringLiteral("/api/geracoes/%1/manifesto").arg(id)).status, 400);
    EXPECT_EQ(chefe.get(QStringLiteral("/api/geracoes/%1/manifesto?entidade=2").arg(id)).status, 200);
    EXPECT_EQ(chefe.get(QStringLiteral("/api/geracoes/%1/manifesto?entidade=99").arg(id)).status, 404);
    const auto zip = lerZip(chefe.get(QStringLiteral("/api/geracoes/%1/remessa.zip").arg(id)).corpo, g->dir.path());
    EXPECT_EQ(zip.count(QStringLiteral("RESUMO.json")), 1u);
    EXPECT_EQ(zip.count(QStringLiteral("entidade-002/REMESSA.json")), 1u);
    // Quem não tem todas as entidades do lote não o vê.
    Cliente ana(base());
    ASSERT_EQ(ana.entrar(QStringLiteral("ana"), QString::fromLatin1(Senha)).status, 200);
    EXPECT_EQ(ana.get(QStringLiteral("/api/geracoes/%1/manifesto?entidade=1").arg(id)).status, 403);
}

// A escolha de arquivos: o catálogo do exercício e uma geração só do que foi marcado.
TEST_F(ServicoWeb_, EscolhaDeArquivos)
{
    // The catalog must list EMPENHO as an enabled file of the execucao group. Asking for only
    // EMPENHO plans one file, and that single output equals the reference empenho.rem. A name like
    // "../x" is refused with 400.
    Cliente ana(base());
    ASSERT_EQ(ana.entrar(QStringLiteral("ana"), QString::fromLatin1(Senha)).status, 200);
    const QJsonArray catalogo =
        ana.get(QStringLiteral("/api/entidades")).obj().value(QStringLiteral("exercicios")).toArray().first().toObject().value(QStringLiteral("arquivos")).toArray();
    EXPECT_TRUE(catalogo.contains(QJsonObject{{QStringLiteral("arquivo"), QStringLiteral("EMPENHO")}, {QStringLiteral("grupo"), QStringLiteral("execucao")},
                                              {QStringLiteral("habilitada"), true}}));
    const RespostaHttp r = ana.pedir("POST", QStringLiteral("/api/geracoes"),
                                     QJsonObject{{QStringLiteral("entidade"), QStringLiteral("1")}, {QStringLiteral("mes"), QStringLiteral("03")},
                                                 {QStringLiteral("arquivos"), QJsonArray{QStringLiteral("EMPENHO")}}, {QStringLiteral("ensaio"), true}});
    ASSERT_EQ(r.status, 202) << r.corpo.constData();
    const QString id = r.obj().value(QStringLiteral("id")).toString();
    const QJsonObject estado = ana.esperar(id);
    EXPECT_EQ(estado.value(QStringLiteral("previstos")).toInt(), 1);
    const auto gerados = remDaPasta(g->dados + QStringLiteral("/remessas/001/2016-03/") + id);
    ASSERT_EQ(gerados.size(), 1u);
    EXPECT_TRUE(gerados.begin()->second == remDaPasta(g->referencia).at(QStringLiteral("empenho.rem")));
    EXPECT_EQ(ana.pedir("POST", QStringLiteral("/api/geracoes"),
                        QJsonObject{{QStringLiteral("entidade"), QStringLiteral("1")}, {QStringLiteral("mes"), QStringLiteral("03")},
                                    {QStringLiteral("arquivos"), QJsonArray{QStringLiteral("../x")}}})
                  .status,
              400);
}

// Para a geração assim que o MOVCONDETALHE (o arquivo demorado) começa.
QJsonObject iniciarEPararNoDetalhe(Cliente& c, const std::function<void(const QString&)>& parar, QString* id)
{
    // Starts a dry run of the contabil group for entity 1. A status other than 202 returns an
    // object whose "erro" holds the body. Otherwise it follows the events and returns an empty
    // object.
    const RespostaHttp r = c.pedir("POST", QStringLiteral("/api/geracoes"),
                                   QJsonObject{{QStringLiteral("entidade"), QStringLiteral("1")}, {QStringLiteral("mes"), QStringLiteral("03")},
                                               {QStringLiteral("grupos"), QJsonArray{QStringLiteral("contabil")}}, {QStringLiteral("ensaio"), true}});
    if (r.status != 202)
        return {{QStringLiteral("erro"), QString::fromUtf8(r.corpo)}};
    *id = r.obj().value(QStringLiteral("id")).toString();
    bool parou = false;
    // `parar` runs inside eventos's loop, only on the first "criado" for movcondetalhe.rem;
    // `parou` keeps it to a single call. Events are then followed until "fim", the socket closes,
    // or 300 s pass.
    c.eventos(*id, 300000, [&](const QJsonObject& e) {
        if (!parou && e.value(QStringLiteral("tipo")) == QLatin1String("criado") && e.value(QStringLiteral("arquivo")) == QLatin1String("movcondetalhe.rem")) {
            parou = true;
            parar(*id);
        }
    });
    return {};
}

// DELETE at that point returns 202 and the run ends as "cancelado". The interrupted file stays
// only as movcondetalhe.rem.parcial, never under its final name, and one file reports "Parado
// (incompleto)". A second DELETE gets 409, and the ZIP leaves out every .parcial file.
TEST_F(ServicoWeb_, CancelarDeixaParcialEEstadoParado)
{
    Cliente c(base());
    ASSERT_EQ(c.entrar(QStringLiteral("ana"), QString::fromLatin1(Senha)).status, 200);
    QString id;
    int statusParada = 0;
    const QJsonObject erro = iniciarEPararNoDetalhe(c, [&](const QString& i) { statusParada = c.pedir("DELETE", QStringLiteral("/api/geracoes/") + i).status; }, &id);
    ASSERT_TRUE(erro.isEmpty()) << QJsonDocument(erro).toJson().constData();
    EXPECT_EQ(statusParada, 202);
    const QJsonObject estado = c.esperar(id);
    EXPECT_EQ(estado.value(QStringLiteral("estado")).toString(), QStringLiteral("cancelado"));
    const QString pasta = g->dados + QStringLiteral("/remessas/001/2016-03/") + id;
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/movcondetalhe.rem.parcial")));
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/movcondetalhe.rem")));
    bool parado = false;
    for (const QJsonValue v : estado.value(QStringLiteral("arquivos")).toArray())
        parado = parado || v.toObject().value(QStringLiteral("estado")).toString() == QLatin1String("Parado (incompleto)");
    EXPECT_TRUE(parado);
    EXPECT_EQ(c.pedir("DELETE", QStringLiteral("/api/geracoes/") + id).status, 409);
    // O ZIP leva só o que está completo.
    for (const auto& [nome, bytes] : lerZip(c.get(QStringLiteral("/api/geracoes/%1/remessa.zip").arg(id)).corpo, g->dir.path()))
        EXPECT_FALSE(nome.endsWith(QLatin1String(".parcial"))) << nome.toStdString();
}

// SIGTERM reaches the shared server in the middle of the slow file; the server must exit with code
// 0. The state on disk must read "cancelado", with only the partial file left. The shared server
// stays stopped afterwards, so later tests start their own.
TEST_F(ServicoWeb_, SigtermDuranteUmaGeracao)
{
    Cliente c(base());
    ASSERT_EQ(c.entrar(QStringLiteral("ana"), QString::fromLatin1(Senha)).status, 200);
    QString id;
    int codigo = -2;
    const QJsonObject erro = iniciarEPararNoDetalhe(c, [&](const QString&) { codigo = g->servico->terminar(); }, &id);
    ASSERT_TRUE(erro.isEmpty());
    EXPECT_EQ(codigo, 0) << g->servico->saida().toStdString();
    const QString pasta = g->dados + QStringLiteral("/remessas/001/2016-03/") + id;
    QFile f(pasta + QStringLiteral("/GERACAO.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("estado")).toString(), QStringLiteral("cancelado"));
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/movcondetalhe.rem")));
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/movcondetalhe.rem.parcial")));
}

TEST_F(ServicoWeb_, ForaDaMaquinaSoComTls)
{
    // Drops the already stopped shared server. From here on base() is unusable, so this test must
    // remain last.
    g->servico.reset();
    // Listening on every interface without a certificate must be refused: the server exits with
    // code 2 and mentions "sem TLS".
    ServicoWeb semTls(g->dados, {QStringLiteral("--pasta-programa"), g->programa, QStringLiteral("--escutar"), QStringLiteral("0.0.0.0:%1").arg(portaLivre())});
    EXPECT_FALSE(semTls.subiu());
    EXPECT_EQ(semTls.processo().exitCode(), 2);
    EXPECT_TRUE(semTls.saida().contains(QLatin1String("sem TLS"))) << semTls.saida().toStdString();

    // Com um certificado de teste, a mesma geração funciona pelo TLS.
    const QString cert = g->dir.path() + QStringLiteral("/cert.pem"), chave = g->dir.path() + QStringLiteral("/chave.pem");
    QString saida;
    ASSERT_EQ(rodar(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                                               QStringLiteral("-nodes"), QStringLiteral("-keyout"), chave, QStringLiteral("-out"), cert,
                                               QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                               QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")},
                    {}, &saida),
              0)
        << saida.toStdString();
    const quint16 porta = portaLivre();
    ServicoWeb tls(g->dados, {QStringLiteral("--pasta-programa"), g->programa, QStringLiteral("--escutar"), QStringLiteral("127.0.0.1:%1").arg(porta),
                              QStringLiteral("--certificado"), cert, QStringLiteral("--chave"), chave});
    ASSERT_TRUE(tls.subiu()) << tls.saida().toStdString();
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Adding the test certificate as a trusted CA lets the default verification accept the server.
    ssl.setCaCertificates(QSslCertificate::fromPath(cert));
    Cliente c(QStringLiteral("https://127.0.0.1:%1").arg(porta), ssl);
    const RespostaHttp login = c.entrar(QStringLiteral("ana"), QString::fromLatin1(Senha));
    ASSERT_EQ(login.status, 200) << login.corpo.constData();
    // Over TLS the session cookie gains the Secure flag, unlike the plain HTTP login in
    // SessaoCookieECsrf.
    EXPECT_TRUE(login.cabecalho("Set-Cookie").contains("Secure"));
    const RespostaHttp r = c.pedir("POST", QStringLiteral("/api/geracoes"),
                                   QJsonObject{{QStringLiteral("entidade"), QStringLiteral("1")}, {QStringLiteral("mes"), QStringLiteral("03")}, {QStringLiteral("ensaio"), true}});
    ASSERT_EQ(r.status, 202) << r.corpo.constData();
    const QString id = r.obj().value(QStringLiteral("id")).toString();
    const QList<QJsonObject> eventos = c.eventos(id);
    ASSERT_FALSE(eventos.isEmpty());
    EXPECT_EQ(eventos.last().value(QStringLiteral("tipo")).toString(), QStringLiteral("fim"));
    c.esperar(id);
    // The run over https and wss must produce the same .rem files as xanto-gerar, and the server
    // must then stop with code 0.
    EXPECT_EQ(diferencas(remDaPasta(g->dados + QStringLiteral("/remessas/001/2016-03/") + id), remDaPasta(g->referencia)), QStringList());
    EXPECT_EQ(tls.terminar(), 0);
}

} // namespace
