/*
 * Tests ArquivoIni against files shaped like the ones the accounting system writes. It covers
 * sections and keys matched ignoring case, the first of duplicate keys winning, skipped comment
 * lines, stripped quotes, Windows-1252 or UTF-8 decoding, and mixed CR LF and LF line ends. Saving
 * rewrites changed keys where they stand, adds new ones at the end of their section, and keeps the
 * other lines as they were.
 */
#include "config/Ini.h"
#include "util/Win1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using xanto::ArquivoIni;

namespace {

// ZORP.INI como o sistema contábil grava: CR LF, ANSI, caminhos com barra invertida; a última
// seção tem só LF, como fica depois de editada num editor de outro sistema.
const QByteArray kZorp =
    "; Configura\xe7\xe3o da instala\xe7\xe3o\r\n"
    "[ZORP]\r\n"
    "Ano = 2017  \r\n"
    "Diretorio_Servidor=\\\\SRV\\ZORP_8\\CIDADES\\TOWN\\\r\n"
    "Cidade=Maua\xe7u\r\n"
    "Moeda=\x80\r\n"
    "Vazio=\r\n"
    "Aspas=\"  com espa\xe7o  \"\r\n"
    ";Comentada=1\r\n"
    "Repetida=primeira\r\n"
    "Repetida=segunda\r\n"
    "\r\n"
    "[MIRDA2013]\n"
    "BLOCO_NOTAS=C:\\Windows\\notepad.exe\n";

TEST(ArquivoIni, LeComAsRegrasDoWindows)
{
    const ArquivoIni ini = ArquivoIni::deBytes(kZorp);
    struct Caso {
        const char* secao;
        const char* chave;
        QString esperado;
    };
    // Spaces around the value are trimmed, but inside double quotes they stay and the quotes are
    // dropped. A key belongs only to its own section, so BLOCO_NOTAS is not found under ZORP. The
    // commented key, an unknown section and an unknown key all fall to the given default. An empty
    // value is returned as empty, not as the default.
    const Caso casos[] = {
        {"ZORP", "Ano", u"2017"_s},
        {"zorp", "ANO", u"2017"_s},
        {"ZORP", "diretorio_servidor", u"\\\\SRV\\ZORP_8\\CIDADES\\TOWN\\"_s},
        {"ZORP", "Cidade", u"Mauaçu"_s},
        {"ZORP", "Moeda", u"€"_s},
        {"ZORP", "Vazio", u""_s},
        {"ZORP", "Aspas", u"  com espaço  "_s},
        {"ZORP", "Comentada", u"padrão"_s},
        {"ZORP", "Repetida", u"primeira"_s},
        {"ZORP", "BLOCO_NOTAS", u"padrão"_s},
        {"Mirda2013", "Bloco_Notas", u"C:\\Windows\\notepad.exe"_s},
        {"INEXISTENTE", "Ano", u"padrão"_s},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ini.valor(QString::fromLatin1(c.secao), QString::fromLatin1(c.chave), u"padrão"_s), c.esperado)
            << c.secao << "/" << c.chave;

    // contem is true for a key present with an empty value and false for a commented one.
    EXPECT_TRUE(ini.contem(u"zorp"_s, u"vazio"_s));
    EXPECT_FALSE(ini.contem(u"ZORP"_s, u"Comentada"_s));
    // chaves lists the names in file order with their stored case and keeps both Repetida entries,
    // even though valor returned only the first.
    EXPECT_EQ(ini.chaves(u"ZORP"_s),
              QStringList({u"Ano"_s, u"Diretorio_Servidor"_s, u"Cidade"_s, u"Moeda"_s, u"Vazio"_s,
                           u"Aspas"_s, u"Repetida"_s, u"Repetida"_s}));
}

TEST(ArquivoIni, Utf8OuWindows1252ConformeOArquivo)
{
    // O mesmo caminho com acento salvo pelo sistema (Windows-1252) e por um editor moderno (UTF-8,
    // com e sem marca de ordem): as duas leituras dão o mesmo texto, e cada um volta como veio.
    const QString pasta = QStringLiteral("C:\\ZORP_8\\CIDADES\\SÃO GABRIEL\\");
    const QByteArray win = "[ZORP]\r\nCaminho_Base_Dados=" + xanto::Win1252::codificar(pasta) + "\r\n";
    const QByteArray utf8 = "[ZORP]\r\nCaminho_Base_Dados=" + pasta.toUtf8() + "\r\n";
    // The same path in Windows-1252, in UTF-8 and in UTF-8 with a byte-order mark; all three must
    // decode to the same text.
    for (const QByteArray& bytes : {win, utf8, QByteArray("\xEF\xBB\xBF") + utf8}) {
        const auto ini = xanto::ArquivoIni::deBytes(bytes);
        EXPECT_EQ(ini.valor(QStringLiteral("ZORP"), QStringLiteral("Caminho_Base_Dados")), pasta);
    }
    // bytes() must give each file back in the encoding it was read in, so both inputs come back
    // byte for byte.
    EXPECT_EQ(xanto::ArquivoIni::deBytes(win).bytes(), win);
    EXPECT_EQ(xanto::ArquivoIni::deBytes(utf8).bytes(), utf8);
}

TEST(ArquivoIni, ArquivoAusenteDaValoresVazios)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A missing file, a directory and an empty path all load as empty. valor then returns its
    // default, or an empty string when no default is given.
    for (const QString& caminho : {dir.filePath(u"NAOEXISTE.INI"_s), dir.path(), QString()}) {
        const ArquivoIni ini = ArquivoIni::ler(caminho);
        EXPECT_TRUE(ini.vazio()) << caminho.toStdString();
        EXPECT_EQ(ini.valor(u"ZORP"_s, u"Ano"_s), QString());
        EXPECT_EQ(ini.valor(u"ZORP"_s, u"SO_Servidor"_s, u"WINDOWS"_s), u"WINDOWS"_s);
    }
}

TEST(ArquivoIni, GravaNoLugarESalvaEmAnsiComCrLf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString caminho = dir.filePath(u"XANTOPARAM.INI"_s);
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; \xdaltimas escolhas\r\n[GERAR]\r\nEmpresa=001\r\nMes=02\r\n\r\n[OUTRA]\r\nX=1\r\n");
    }

    ArquivoIni ini = ArquivoIni::ler(caminho);
    // Section and key are matched ignoring case, and the stored spelling (Empresa) stays in the
    // output. The new key Pasta goes at the end of GERAR, before its blank line. The new section
    // Grupos goes at the end of the file after a blank separator line.
    ini.gravar(u"gerar"_s, u"EMPRESA"_s, u"002"_s);
    ini.gravar(u"GERAR"_s, u"Pasta"_s, u"C:\\Remessas\\Março"_s);
    ini.gravar(u"Grupos"_s, u"ORCAMENTO"_s, u"1"_s);
    // The CR LF inside the value is written as two spaces, so the value stays on one line
    // (Obs=linha1  linha2).
    ini.gravar(u"Grupos"_s, u"Obs"_s, u"linha1\r\nlinha2"_s);
    ASSERT_TRUE(ini.salvar(caminho));

    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Expected bytes: CR LF line ends, the leading comment line kept, and the accented characters
    // written back in Windows-1252, as read.
    EXPECT_EQ(f.readAll(), QByteArray("; \xdaltimas escolhas\r\n"
                                      "[GERAR]\r\n"
                                      "Empresa=002\r\n"
                                      "Mes=02\r\n"
                                      "Pasta=C:\\Remessas\\Mar\xe7o\r\n"
                                      "\r\n"
                                      "[OUTRA]\r\n"
                                      "X=1\r\n"
                                      "\r\n"
                                      "[Grupos]\r\n"
                                      "ORCAMENTO=1\r\n"
                                      "Obs=linha1  linha2\r\n"));

    // Reading the saved file back must return the new values, including the accented path and the
    // section name given in another case.
    const ArquivoIni relido = ArquivoIni::ler(caminho);
    EXPECT_EQ(relido.valor(u"GERAR"_s, u"Empresa"_s), u"002"_s);
    EXPECT_EQ(relido.valor(u"GERAR"_s, u"Pasta"_s), u"C:\\Remessas\\Março"_s);
    EXPECT_EQ(relido.valor(u"OUTRA"_s, u"X"_s), u"1"_s);
    EXPECT_EQ(relido.valor(u"GRUPOS"_s, u"orcamento"_s), u"1"_s);
}

TEST(ArquivoIni, SalvarEmPastaInexistenteFalha)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ArquivoIni ini;
    ini.gravar(u"GERAR"_s, u"Mes"_s, u"03"_s);
    // Missing parent folders are not created, so salvar returns false.
    EXPECT_FALSE(ini.salvar(dir.filePath(u"nao/existe/XANTOPARAM.INI"_s)));
    EXPECT_TRUE(ini.salvar(dir.filePath(u"XANTOPARAM.INI"_s)));
    // An ArquivoIni built from nothing writes its section and key with CR LF and no trailing blank
    // line.
    EXPECT_EQ(ArquivoIni::ler(dir.filePath(u"XANTOPARAM.INI"_s)).bytes(), QByteArray("[GERAR]\r\nMes=03\r\n"));
}

} // namespace
