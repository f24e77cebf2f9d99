// A base do exercício que não abre: a primeira linha diz a causa e o caminho, o texto do
// Firebird vai inteiro para os detalhes. E o modo do firebird.conf, que decide se cada usuário
// pode ter a sua pasta de travas.
#include "apoio/VariavelTemporaria.h"
#include "config/FalhaAbertura.h"
#include "config/MotorEmbutido.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace xanto {
namespace {

using Icone = MensagemErro::Icone;

TEST(FalhaAbertura, PrimeiraLinhaDizACausaEOCaminho)
{
    QTemporaryDir pasta;
    const QString existe = pasta.filePath(QStringLiteral("ZORP2016.FDB"));
    QFile f(existe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString falta = pasta.filePath(QStringLiteral("ARQ2016/ZORP2016.FDB"));
    // Common prefix of the open failures. Each case appends the operating system reason, and that
    // reason chooses between the not-found text and the permission text.
    const QString abrir = QStringLiteral("I/O error during \"open\" operation for file \"x\"\n-Error while trying to open file\n-");
    struct Caso {
        const char* nome;
        QList<qint64> codigos;
        QString original;
        QString banco;
        QString primeira;
        QString trecho; // o que fazer, nas linhas seguintes
    };
    // The codes and the raw text together pick the rule; banco only shapes the message. A
    // host/port prefix is split off and named as the unreachable server, with the file on a later
    // line. A host: prefix is dropped from the not-found line, leaving /srv/ZORP2016.FDB. The
    // lock-folder case names pastaTravasEmUso in native form and puts the database path below it.
    const Caso casos[] = {
        {"ArquivoQueNaoExiste", {335544344, 335544734}, abrir + "No such file or directory", falta,
         "Base de dados do exercício não encontrada: " + falta, "Caminho_Base_Dados"},
        {"ArquivoSemPermissao", {335544344, 335544734}, abrir + "Permission denied", existe,
         "Sem permissão no arquivo da base de dados do exercício: " + existe, "ler e gravar"},
        {"SomenteLeitura", {335544352}, QStringLiteral("no permission for read-write access to database x"), existe,
         "Sem permissão no arquivo da base de dados do exercício: " + existe, "ler e gravar"},
        {"EmUsoPorOutroUsuario", {335544344, 335545107},
         QStringLiteral("I/O error during \"lock\" operation for file \"x\"\n-Database already opened with engine instance, "
                        "incompatible with current"),
         existe, "Base de dados do exercício em uso por outro programa ou outro usuário: " + existe, "Feche o outro programa"},
        {"PastaDeTravas", {335544373}, QStringLiteral("operating system directive access failed\n-Permission denied\n-/tmp/firebird/"),
         existe, "Sem permissão na pasta de travas do Firebird: " + QDir::toNativeSeparators(pastaTravasEmUso()), existe},
        {"ServidorForaDoAlcance", {335544721}, QStringLiteral("Unable to complete network request to host \"contab\"."),
         QStringLiteral("contab/3050:D:\\ZORP_8\\ZORP2016.FDB"), "Servidor do banco de dados fora do alcance: contab/3050",
         "Arquivo: D:\\ZORP_8\\ZORP2016.FDB"},
        {"NaoExisteNoServidor", {335544344, 335544734}, abrir + "No such file or directory",
         QStringLiteral("contab:/srv/ZORP2016.FDB"), "Base de dados do exercício não encontrada: /srv/ZORP2016.FDB",
         "pasta no servidor"},
        {"UsuarioRecusado", {335544472}, QStringLiteral("Your user name and password are not defined."),
         QStringLiteral("/srv/Z.FDB"), "Usuário ou senha recusados pelo Firebird: /srv/Z.FDB", "[XANTO]"},
        {"OutraFalha", {335544323}, QStringLiteral("file x is not a valid database"), existe,
         "Não foi possível abrir a base de dados do exercício: " + existe, "Caminho_Base_Dados"},
    };
    for (const Caso& c : casos) {
        // Labels every failure in the loop with the case name.
        SCOPED_TRACE(c.nome);
        const Traducao t = traduzirFalhaAbertura(ErroBanco(c.original, c.codigos, -902), c.banco);
        // Each failure must become exactly one box, so first() below is valid.
        ASSERT_EQ(t.mensagens.size(), 1);
        const MensagemErro& m = t.mensagens.first();
        EXPECT_EQ(m.icone, Icone::Erro);
        EXPECT_EQ(m.titulo, QStringLiteral("Erro na Base de Dados"));
        // The first line ends at the first carriage return (QChar 13), the line break these
        // message texts use.
        EXPECT_EQ(m.texto.section(QChar(13), 0, 0), c.primeira);
        EXPECT_TRUE(m.texto.contains(c.trecho)) << m.texto.toStdString();
        // The raw Firebird text must stay out of the main text; it goes unchanged into detalhes
        // only.
        EXPECT_FALSE(m.texto.contains(c.original));
        EXPECT_EQ(m.detalhes, c.original);
    }
}

TEST(MotorEmbutido, ModoDoFirebirdConf)
{
    // An absent or commented ServerMode means Super. Matching ignores case, surrounding spaces, a
    // trailing comment and a CR LF ending. ThreadedShared maps to SuperClassic and MultiProcess to
    // Classic. When the key repeats, the last setting wins. A longer key that merely ends in
    // ServerMode is not taken.
    const std::pair<const char*, ModoServidor> casos[] = {
        {"", ModoServidor::Super},
        {"#ServerMode = Classic\n", ModoServidor::Super},
        {"ServerMode = Classic\n", ModoServidor::Classic},
        {"  servermode=SuperClassic   # comentário\n", ModoServidor::SuperClassic},
        {"ServerMode = ThreadedShared\n", ModoServidor::SuperClassic},
        {"ServerMode = MultiProcess\r\n", ModoServidor::Classic},
        {"ServerMode = Classic\nServerMode = Super\n", ModoServidor::Super},
        {"RemoteServerMode = Classic\n", ModoServidor::Super},
    };
    for (const auto& [texto, modo] : casos)
        EXPECT_EQ(modoServidor(QString::fromUtf8(texto)), modo) << texto;
}

// A pasta de travas é do usuário: a de execução quando a sessão tem uma, senão a de cache.
TEST(MotorEmbutido, PastaDoUsuario)
{
    QTemporaryDir casa;
    teste::VariavelTemporaria home("HOME", casa.path());
    // XDG_CACHE_HOME is unset so the cache fallback is derived from HOME, giving
    // .cache/xanto/firebird under the temporary home.
    teste::VariavelTemporaria cache("XDG_CACHE_HOME", std::nullopt);
    {
        teste::VariavelTemporaria execucao("XDG_RUNTIME_DIR", casa.path());
        // An existing runtime folder gets the xanto-firebird subfolder directly inside it.
        EXPECT_EQ(pastaTravasDoUsuario(), QDir(casa.path()).filePath(QStringLiteral("xanto-firebird")));
    }
    {
        // A runtime folder that does not exist is not used, and the path falls back to the cache
        // one.
        teste::VariavelTemporaria execucao("XDG_RUNTIME_DIR", casa.filePath(QStringLiteral("nao-existe")));
        EXPECT_EQ(pastaTravasDoUsuario(), QDir(casa.path()).filePath(QStringLiteral(".cache/xanto/firebird")));
    }
}

} // namespace
} // namespace xanto
