/*
 * Tests the path helpers: joining a folder and a name with the platform separator, finding a file
 * on disk regardless of letter case, and where pastaPrograma resolves from. The sources tried are
 * an explicit setting, XANTO_PASTA_PROGRAMA, a ZORP.INI under the XDG config folder, and the
 * executable's folder. Each test builds its files in a QTemporaryDir and restores environment
 * variables through VariavelTemporaria.
 */
#include "apoio/VariavelTemporaria.h"
#include "config/Caminhos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// ASSERT inside a void helper only returns from the helper, so the calling test keeps running
// after a failed open.
void criarArquivo(const QString& caminho, const QByteArray& conteudo = {})
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(conteudo);
}

TEST(Caminhos, JuntarUsaOSeparadorDaPlataformaSoQuandoFalta)
{
    const QString s = xanto::separadorLocal();
    struct Caso {
        QString pasta, nome, esperado;
    };
    // A separator is added only when the folder does not already end with one, of either kind. An
    // empty folder yields the bare name.
    const Caso casos[] = {
        {u"C:\\ZORP_8"_s, u"ZORP.INI"_s, u"C:\\ZORP_8"_s + s + u"ZORP.INI"_s},
        {u"C:\\ZORP_8\\"_s, u"ZORP.INI"_s, u"C:\\ZORP_8\\ZORP.INI"_s},
        {u"/opt/zorp/"_s, u"ZORP.INI"_s, u"/opt/zorp/ZORP.INI"_s},
        {u""_s, u"ZORP.INI"_s, u"ZORP.INI"_s},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(xanto::juntar(c.pasta, c.nome), c.esperado) << c.pasta.toStdString();
#ifdef Q_OS_WIN
    EXPECT_EQ(xanto::separadorLocal(), QChar(u'\\'));
#else
    EXPECT_EQ(xanto::separadorLocal(), QChar(u'/'));
#endif
}

TEST(Caminhos, AchaArquivoSemDistinguirMaiusculas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    criarArquivo(dir.filePath(u"Zorp.ini"_s), "[ZORP]\r\n");
    QDir().mkpath(dir.filePath(u"ZORP.DIR"_s));

    struct Caso {
        QString pasta, nome, esperado;
    };
    const QString real = xanto::juntar(dir.path(), u"Zorp.ini"_s);
    // The result carries the name as stored on disk (Zorp.ini), not as asked, and a trailing slash
    // on the folder is kept in it. A directory with a matching name and a folder that does not
    // exist both give an empty string.
    const Caso casos[] = {
        {dir.path(), u"Zorp.ini"_s, real},
        {dir.path(), u"ZORP.INI"_s, real},
        {dir.path(), u"zorp.INI"_s, real},
        {dir.path() + u'/', u"ZORP.INI"_s, dir.path() + u"/Zorp.ini"_s},
        {dir.path(), u"XANTOPARAM.INI"_s, QString()},
        {dir.path(), u"zorp.dir"_s, QString()}, // pasta não é arquivo
        {dir.filePath(u"naoexiste"_s), u"ZORP.INI"_s, QString()},
    };
    for (const Caso& c : casos) {
        const QString achado = xanto::acharArquivo(c.pasta, c.nome);
        EXPECT_EQ(achado, c.esperado) << c.nome.toStdString();
        if (!c.esperado.isEmpty()) {
            EXPECT_TRUE(QFileInfo(achado).isFile());
        }
    }
}

TEST(Caminhos, NomeExatoVenceOutraGrafia)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    criarArquivo(dir.filePath(u"Zorp.ini"_s));
    criarArquivo(dir.filePath(u"ZORP.INI"_s));
    // On a file system that ignores case, the second create opened the same file, leaving one
    // entry, so exact-name preference cannot be tested.
    if (QDir(dir.path()).entryList(QDir::Files).size() < 2)
        GTEST_SKIP() << "sistema de arquivos sem distinção de maiúsculas";
    EXPECT_EQ(xanto::acharArquivo(dir.path(), u"ZORP.INI"_s), xanto::juntar(dir.path(), u"ZORP.INI"_s));
    EXPECT_EQ(xanto::acharArquivo(dir.path(), u"Zorp.ini"_s), xanto::juntar(dir.path(), u"Zorp.ini"_s));
}

TEST(Caminhos, PastaDoProgramaDefinidaOuDoExecutavel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The trailing slash is dropped and the separators come back in native form.
    xanto::definirPastaPrograma(dir.path() + u'/');
    EXPECT_EQ(xanto::pastaPrograma(), QDir::toNativeSeparators(dir.path()));
    // An empty value clears the setting, so the later resolution rules apply again.
    xanto::definirPastaPrograma({});
    xanto::teste::VariavelTemporaria semVariavel("XANTO_PASTA_PROGRAMA", std::nullopt);
    EXPECT_EQ(xanto::pastaPrograma(), QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

TEST(Caminhos, InstaladoSemZorpIniAoLadoUsaAPastaDoUsuario)
{
    // O executável dos testes não tem ZORP.INI ao lado, como o instalado pelo pacote.
    xanto::definirPastaPrograma({});
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // Points the config lookup at a temporary folder so a real user configuration cannot change
    // the result.
    xanto::teste::VariavelTemporaria xdg("XDG_CONFIG_HOME", config.path());
    const QString doExecutavel = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    {
        // Sem ZORP.INI em lugar nenhum, a pasta do executável (que aceita gravação) continua.
        xanto::teste::VariavelTemporaria semVariavel("XANTO_PASTA_PROGRAMA", std::nullopt);
        EXPECT_EQ(xanto::pastaPrograma(), doExecutavel);
        // Com o ZORP.INI em ~/.config/xanto, é ela.
        ASSERT_TRUE(QDir().mkpath(config.path() + QStringLiteral("/xanto")));
        QFile ini(config.path() + QStringLiteral("/xanto/ZORP.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.close();
        // The file is empty: its presence in the xanto subfolder is enough to move the program
        // folder there.
        EXPECT_EQ(xanto::pastaPrograma(), QDir::toNativeSeparators(config.path() + QStringLiteral("/xanto")));
    }
    // A variável vale mais que a pasta de configurações.
    QTemporaryDir outra;
    // Created with a lower-case name. With the variable set, its folder is chosen even though the
    // config folder still holds the ZORP.INI made in the block above.
    QFile ini(outra.path() + QStringLiteral("/zorp.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    xanto::teste::VariavelTemporaria variavel("XANTO_PASTA_PROGRAMA", outra.path());
    EXPECT_EQ(xanto::pastaPrograma(), QDir::toNativeSeparators(outra.path()));
}

} // namespace
