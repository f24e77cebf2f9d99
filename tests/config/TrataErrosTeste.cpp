/*
 * Tests for path and folder handling driven by ZORP.INI. A table of INI bodies checks the paths
 * CaminhoDB derives for the types B, D, TB and TD, written with both local separators. The
 * ComPastas fixture points the program folder at a temporary directory with APPDATA absent.
 * Against that folder it checks that the TABDEF folder is created or rejected, and when
 * camIniUsuario makes a per-user INI copy. The last tests cover GetEnvVarValue and AbreModulo,
 * which launches a process without a shell.
 */
#include "config/TrataErros.h"

#include "config/Caminhos.h"
#include "util/Erros.h"
#include "util/Win1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "apoio/VariavelTemporaria.h"

#include <optional>

using namespace Qt::StringLiterals;
using xanto::ArquivoIni;

namespace {

using xanto::teste::VariavelTemporaria;

// Writes `conteudo` to `caminho`, replacing any previous content. ASSERT_TRUE only returns from
// this void helper, so a failed open marks the test as failed but the calling test keeps running.
void gravarArquivo(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(conteudo);
}

QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    // A file that is missing or cannot be opened reads as an empty array, so it compares equal to
    // an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---------------------------------------------------------------------------------------------
// Caminhos derivados do ZORP.INI

struct CasoCaminho {
    // Printed with the type and separator when an expectation fails, to tell apart rows that share
    // an INI.
    const char* descricao;
    QByteArray zorp;            // corpo da seção [ZORP]
    const char* tipo;
    const char* comBarraInvertida; // separador local "\" (Windows); nullptr quando não se aplica
    const char* comBarra;          // separador local "/"
};

// A server with a Windows drive path. In the table, B becomes "SRV:" + base + "ARQ" + Ano + "\".
// TB cuts the base after ZORP_8 and appends "TABDEF\". D and TD do the same with
// Diretorio_Servidor, and the parts they add take the local separator.
const QByteArray kServidorWindows = "Servidor=SRV\r\n"
                                    "Caminho_Base_Dados=C:\\ZORP_8\\CIDADES\\TOWN\\\r\n"
                                    "Diretorio_Servidor=\\\\SRV\\ZORP_8\\CIDADES\\TOWN\\\r\n"
                                    "Ano=2017\r\n";
// The rows for this INI expect ZORP_8 to be found in any letter case and written back upper-case
// in TB and TD. B keeps the base exactly as given.
const QByteArray kMinusculas = "Servidor=SRV\r\n"
                               "Caminho_Base_Dados=c:\\zorp_8\\cidades\\\r\n"
                               "Diretorio_Servidor=\\\\srv\\zorp_8\\cidades\\\r\n"
                               "Ano=2017\r\n";
const QByteArray kTabdefProprio = "Servidor=SRV\r\n"
                                  "ServidorTABDEF=TAB\r\n"
                                  "Caminho_Base_Dados=C:\\ZORP_8\\CIDADES\\\r\n"
                                  "Caminho_Base_Dados_TABDEF=D:\\TABELAS\\\r\n"
                                  "Diretorio_Servidor=\\\\SRV\\ZORP_8\\CIDADES\\\r\n"
                                  "Diretorio_Servidor_TABDEF=\\\\TAB\\TABELAS\\\r\n"
                                  "Ano=2017\r\n";
// With SO_Servidor=LINUX and no ZORP_8 in the base, the table expects TB to append TABDEF/ to the
// base itself: /dados/zorp/TABDEF/.
const QByteArray kServidorLinux = "Servidor=SRV\r\n"
                                  "SO_Servidor=LINUX\r\n"
                                  "Caminho_Base_Dados=/dados/zorp/\r\n"
                                  "Diretorio_Servidor=\\\\SRV\\dados\\zorp\\\r\n"
                                  "Ano=2017\r\n";
const QByteArray kServidorLinuxZorp8 = "Servidor=SRV\r\n"
                                       "SO_Servidor=LINUX\r\n"
                                       "Caminho_Base_Dados=/opt/zorp_8/cidades/\r\n"
                                       "Ano=2017\r\n";
// With no Servidor key, the table expects no "SRV:" prefix, and D and TD to be built from the
// local base, ignoring Diretorio_Servidor and SO_Servidor.
const QByteArray kLocalWindows = "Caminho_Base_Dados=C:\\ZORP_8\\CIDADES\\TOWN\\\r\n"
                                 "Diretorio_Servidor=\\\\OUTRO\\ZORP_8\\\r\n"
                                 "SO_Servidor=LINUX\r\n"
                                 "Ano=2017\r\n";
const QByteArray kLocalLinux = "Caminho_Base_Dados=/srv/ZORP_8/cidades/town/\r\n"
                               "Ano=2017\r\n";

// Each row is checked with "\" and "/" as the local separator. A null column skips that separator.
// An empty string expects CaminhoDB to return an empty path, as for the unknown type "F".
const CasoCaminho kCasosCaminho[] = {
    {"servidor Windows", kServidorWindows, "B", "SRV:C:\\ZORP_8\\CIDADES\\TOWN\\ARQ2017\\",
     "SRV:C:\\ZORP_8\\CIDADES\\TOWN\\ARQ2017\\"},
    {"servidor Windows", kServidorWindows, "D", "\\\\SRV\\ZORP_8\\CIDADES\\TOWN\\ARQ2017\\",
     "\\\\SRV\\ZORP_8\\CIDADES\\TOWN\\ARQ2017/"},
    {"servidor Windows", kServidorWindows, "TB", "SRV:C:\\ZORP_8\\TABDEF\\", "SRV:C:\\ZORP_8\\TABDEF\\"},
    {"servidor Windows", kServidorWindows, "TD", "\\\\SRV\\ZORP_8\\TABDEF\\", "\\\\SRV\\ZORP_8/TABDEF/"},
    {"tipo em minúsculas", kServidorWindows, "td", "\\\\SRV\\ZORP_8\\TABDEF\\", "\\\\SRV\\ZORP_8/TABDEF/"},
    {"tipo desconhecido", kServidorWindows, "F", "", ""},

    {"zorp_8 em minúsculas", kMinusculas, "B", "SRV:c:\\zorp_8\\cidades\\ARQ2017\\",
     "SRV:c:\\zorp_8\\cidades\\ARQ2017\\"},
    {"zorp_8 em minúsculas", kMinusculas, "TB", "SRV:c:\\ZORP_8\\TABDEF\\", "SRV:c:\\ZORP_8\\TABDEF\\"},
    {"zorp_8 em minúsculas", kMinusculas, "TD", "\\\\srv\\ZORP_8\\TABDEF\\", "\\\\srv\\ZORP_8/TABDEF/"},

    {"base TABDEF terminada em \\", kTabdefProprio, "TB", "TAB:D:\\TABELAS\\TABDEF\\", "TAB:D:\\TABELAS\\TABDEF\\"},
    {"base TABDEF terminada em \\", kTabdefProprio, "TD", "\\\\TAB\\TABELAS\\TABDEF\\", nullptr},

    {"servidor LINUX", kServidorLinux, "B", "SRV:/dados/zorp/ARQ2017/", "SRV:/dados/zorp/ARQ2017/"},
    {"servidor LINUX", kServidorLinux, "D", "\\\\SRV\\dados\\zorp\\ARQ2017\\", "\\\\SRV\\dados\\zorp\\ARQ2017/"},
    {"servidor LINUX", kServidorLinux, "TB", "SRV:/dados/zorp/TABDEF/", "SRV:/dados/zorp/TABDEF/"},
    {"servidor LINUX", kServidorLinuxZorp8, "TB", "SRV:/opt/ZORP_8/TABDEF/", "SRV:/opt/ZORP_8/TABDEF/"},

    {"sem servidor", kLocalWindows, "B", "C:\\ZORP_8\\CIDADES\\TOWN\\ARQ2017\\", "C:\\ZORP_8\\CIDADES\\TOWN\\ARQ2017/"},
    {"sem servidor", kLocalWindows, "D", "C:\\ZORP_8\\CIDADES\\TOWN\\ARQ2017\\", "C:\\ZORP_8\\CIDADES\\TOWN\\ARQ2017/"},
    {"sem servidor", kLocalWindows, "TB", "C:\\ZORP_8\\TABDEF\\", "C:\\ZORP_8/TABDEF/"},
    {"sem servidor", kLocalWindows, "TD", "C:\\ZORP_8\\TABDEF\\", "C:\\ZORP_8/TABDEF/"},
    {"sem servidor", kLocalLinux, "B", nullptr, "/srv/ZORP_8/cidades/town/ARQ2017/"},
    {"sem servidor", kLocalLinux, "TD", nullptr, "/srv/ZORP_8/TABDEF/"},
};

TEST(CaminhoDB, DerivaOsCaminhosDoZorpIni)
{
    for (const CasoCaminho& c : kCasosCaminho) {
        // Only the section body varies between rows, so the [ZORP] header is added here.
        const ArquivoIni zorp = ArquivoIni::deBytes("[ZORP]\r\n" + c.zorp);
        const QString tipo = QString::fromLatin1(c.tipo);
        if (c.comBarraInvertida) {
            EXPECT_EQ(xanto::CaminhoDB(tipo, zorp, u'\\'), QString::fromLatin1(c.comBarraInvertida))
                << c.descricao << " " << c.tipo << " com \\";
        }
        if (c.comBarra) {
            EXPECT_EQ(xanto::CaminhoDB(tipo, zorp, u'/'), QString::fromLatin1(c.comBarra))
                << c.descricao << " " << c.tipo << " com /";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Com arquivos de verdade: pasta do programa e APPDATA temporárias.

class ComPastas : public ::testing::Test {
protected:
    // The program folder is a "programa" subfolder of the temporary directory. This keeps raiz()
    // free for files that must sit outside it, such as the blocking file and the APPDATA folders.
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(programa()));
        xanto::definirPastaPrograma(programa());
    }
    // Resets the program folder so the next test cannot pick up this test's temporary path.
    void TearDown() override { xanto::definirPastaPrograma({}); }

    QString programa() const { return m_tmp.filePath(u"programa"_s); }
    QString pastaProgramaComSeparador() const { return xanto::comSeparador(xanto::pastaPrograma()); }
    QString raiz() const { return m_tmp.path(); }

    QTemporaryDir m_tmp;
    // Constructed with std::nullopt, which the GetEnvVarValue test treats as an absent variable.
    // Each test therefore starts without APPDATA unless it sets its own.
    VariavelTemporaria m_appData{"APPDATA", std::nullopt};
};

TEST_F(ComPastas, CaminhoTDCriaAPastaQueFalta)
{
    // The base uses "/" throughout, yet the expected TD path joins TABDEF with separadorLocal().
    // The test therefore passes on either platform.
    const QString base = raiz() + u"/dados/ZORP_8/cidades/"_s;
    gravarArquivo(programa() + u"/ZORP.INI"_s, "[ZORP]\r\nCaminho_Base_Dados=" + xanto::Win1252::codificar(base) + "\r\nAno=2017\r\n");
    const QChar s = xanto::separadorLocal();
    const QString esperado = raiz() + u"/dados/ZORP_8"_s + s + u"TABDEF"_s + s;
    EXPECT_EQ(xanto::CaminhoDB(u"TD"_s), esperado);
    EXPECT_TRUE(QFileInfo(esperado).isDir());
    // A second call finds the folder already there and must return the same path without failing.
    EXPECT_EQ(xanto::CaminhoDB(u"TD"_s), esperado); // já existe: nada muda
}

TEST_F(ComPastas, CaminhoTDNuncaNaRaizNemRelativo)
{
    // Chaves vazias ou erradas: a pasta TABDEF iria para a raiz do disco ou para a pasta corrente.
    for (const QByteArray& zorp : {QByteArray("[ZORP]\r\nAno=2017\r\n"), QByteArray("[ZORP]\r\nCaminho_Base_Dados=/\r\n"),
                                   QByteArray("[ZORP]\r\nServidor=srv\r\nDiretorio_Servidor=\r\n")}) {
        // The same ZORP.INI is overwritten on each pass, so each case reads only its own keys.
        gravarArquivo(programa() + u"/ZORP.INI"_s, zorp);
        try {
            xanto::CaminhoDB(u"TD"_s);
            // ADD_FAILURE rather than FAIL, so that one case returning normally does not stop the
            // other cases from running.
            ADD_FAILURE() << zorp.toStdString();
        } catch (const xanto::Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(u"Diretorio_Servidor"_s)) << e.mensagem().toStdString();
        }
    }
    // Checks that none of the cases created TABDEF at the root of the filesystem.
    EXPECT_FALSE(QFileInfo::exists(u"/TABDEF"_s));
}

TEST_F(ComPastas, CaminhoTDQueNaoPodeSerCriadaLancaErro)
{
    // A regular file named "arquivo" sits where a folder is needed, so creating
    // .../arquivo/ZORP_8/TABDEF must fail.
    gravarArquivo(raiz() + u"/arquivo"_s, "não é pasta");
    const QString base = raiz() + u"/arquivo/ZORP_8/"_s;
    // The INI name is lower-case and has no Ano key, yet the test expects the error about creating
    // the folder, not one about finding the file.
    gravarArquivo(programa() + u"/zorp.ini"_s, "[ZORP]\r\nCaminho_Base_Dados=" + xanto::Win1252::codificar(base) + "\r\n");
    const QChar s = xanto::separadorLocal();
    const QString caminho = raiz() + u"/arquivo/ZORP_8"_s + s + u"TABDEF"_s + s;
    try {
        xanto::CaminhoDB(u"TD"_s);
        FAIL() << "devia lançar";
    } catch (const xanto::Erro& e) {
        EXPECT_EQ(e.mensagem(), u"Não é possível criar o diretório: "_s + caminho);
    }
}

struct CasoPastaPrograma {
    const char* descricao;
    QByteArray zorp;
    // Selects how the loop below sets APPDATA: absent, a temporary folder, or the path of the
    // regular file "arquivo", under which no folder can be created.
    enum { SemAppData, AppDataTemporario, AppDataSobArquivo } appData;
};

TEST_F(ComPastas, SemCopiaPorUsuarioUsaAPastaDoPrograma)
{
    const CasoPastaPrograma casos[] = {
        {"TERMINAL_SERVICES ausente", "[ZORP]\r\nAno=2017\r\n", CasoPastaPrograma::AppDataTemporario},
        {"TERMINAL_SERVICES N", "[ZORP]\r\nTERMINAL_SERVICES=N\r\n", CasoPastaPrograma::AppDataTemporario},
        {"sem APPDATA", "[ZORP]\r\nTERMINAL_SERVICES=S\r\n", CasoPastaPrograma::SemAppData},
        {"APPDATA impossível de criar", "[ZORP]\r\nTERMINAL_SERVICES=S\r\n", CasoPastaPrograma::AppDataSobArquivo},
    };
    // Written once before the loop; only the AppDataSobArquivo case points APPDATA at it.
    gravarArquivo(raiz() + u"/arquivo"_s, "não é pasta");
    for (const CasoPastaPrograma& c : casos) {
        gravarArquivo(programa() + u"/ZORP.INI"_s, c.zorp);
        std::optional<QString> appData;
        if (c.appData == CasoPastaPrograma::AppDataTemporario)
            appData = raiz() + u"/appdata"_s;
        else if (c.appData == CasoPastaPrograma::AppDataSobArquivo)
            appData = raiz() + u"/arquivo"_s;
        // Declared inside the loop, so APPDATA is set for one case only.
        VariavelTemporaria v("APPDATA", appData);

        // In every case no per-user copy is made: TERMINAL_SERVICES is missing or N, or APPDATA is
        // missing or cannot hold a folder. The result is the program folder with a trailing
        // separator.
        EXPECT_EQ(xanto::camIniUsuario(u"ZORP.INI"_s, false), pastaProgramaComSeparador()) << c.descricao;
        EXPECT_FALSE(QFileInfo::exists(raiz() + u"/appdata/Quorvane"_s)) << c.descricao;
    }
}

TEST_F(ComPastas, CopiaPorUsuarioFeitaUmaVezENuncaSobrescrita)
{
    const QString appData = raiz() + u"/appdata"_s;
    VariavelTemporaria v("APPDATA", appData);
    const QString porUsuario = appData + u"/Quorvane/ZORP_8/"_s;
    // O sistema contábil grava o nome em qualquer grafia.
    const QString daInstalacao = programa() + u"/Zorp.ini"_s;
    // The installed file name is mixed case and the value " S " has spaces, yet the copy is still
    // expected to be made.
    gravarArquivo(daInstalacao, "[ZORP]\r\nTERMINAL_SERVICES= S \r\nAno=2017\r\n");

    EXPECT_EQ(xanto::camIniUsuario(u"ZORP.INI"_s, false), porUsuario);
    EXPECT_EQ(lerArquivo(porUsuario + u"ZORP.INI"_s), lerArquivo(daInstalacao));
    // lerZorpIni is expected to read the per-user copy, not the installed file.
    EXPECT_EQ(xanto::lerZorpIni().valor(u"ZORP"_s, u"Ano"_s), u"2017"_s);

    // A instalação muda depois: o usuário continua com a sua cópia.
    gravarArquivo(daInstalacao, "[ZORP]\r\nTERMINAL_SERVICES=S\r\nAno=2018\r\n");
    EXPECT_EQ(xanto::camIniUsuario(u"ZORP.INI"_s, false), porUsuario);
    EXPECT_EQ(xanto::lerZorpIni().valor(u"ZORP"_s, u"Ano"_s), u"2017"_s);

    // Nem pedindo para substituir a cópia do usuário é apagada.
    gravarArquivo(porUsuario + u"ZORP.INI"_s, "[ZORP]\r\nAno=2020\r\n");
    // Even with the replace flag set to true, the existing per-user copy must come through byte
    // for byte.
    xanto::camIniUsuario(u"ZORP.INI"_s, true);
    EXPECT_EQ(lerArquivo(porUsuario + u"ZORP.INI"_s), QByteArray("[ZORP]\r\nAno=2020\r\n"));
    EXPECT_EQ(xanto::lerZorpIni().valor(u"ZORP"_s, u"Ano"_s), u"2020"_s);
}

// ---------------------------------------------------------------------------------------------

TEST(GetEnvVarValue, DevolveOValorOuVazio)
{
    struct Caso {
        std::optional<QString> valor;
        QString esperado;
    };
    // A value containing non-ASCII characters comes back unchanged. An empty value and an absent
    // variable both give an empty string.
    const Caso casos[] = {{u"C:\\Usuários\\ana"_s, u"C:\\Usuários\\ana"_s}, {u""_s, u""_s}, {std::nullopt, u""_s}};
    for (const Caso& c : casos) {
        VariavelTemporaria v("XANTO_TESTE_VARIAVEL", c.valor);
        EXPECT_EQ(xanto::GetEnvVarValue(u"XANTO_TESTE_VARIAVEL"_s), c.esperado);
    }
}

TEST(AbreModulo, IniciaOProgramaSemInterpretadorDeComandos)
{
    // The test binary launches itself with --gtest_list_tests, which lists the tests and exits
    // without running them.
    const QString eu = QCoreApplication::applicationFilePath();
    struct Caso {
        QString programa;
        QStringList argumentos;
        bool esperado;
    };
    const Caso casos[] = {
        {eu, {u"--gtest_list_tests"_s}, true},
        // Linha de comando inteira no lugar do programa não é repartida por um shell.
        {eu + u" --gtest_list_tests"_s, {}, false},
        {u"/caminho/que/nao/existe/notepad.exe"_s, {u"contrato.rem"_s}, false},
        {u""_s, {}, false},
    };
    // AbreModulo must return true only when the process starts. The cases give a full command line
    // in place of the program path, a program that does not exist, and an empty path, and each
    // must return false.
    for (const Caso& c : casos)
        EXPECT_EQ(xanto::AbreModulo(c.programa, c.argumentos), c.esperado) << c.programa.toStdString();
}

} // namespace
