/*
 * Tests the helpers in util/Funcoes: padding and cutting text, filtering characters, blank checks,
 * CPF/CNPJ check digits, last day of the month, leap years, the build string and deleting files by
 * mask. Most tests are tables of input and expected output, with the input streamed on failure.
 * The ApagaArquivosNaPasta fixture fills a fresh QTemporaryDir before each test with five empty
 * files. These include a hidden one and one without an extension, plus a subfolder named
 * pasta.xml. Each test then checks which entries a mask removes. QTemporaryDir deletes the folder
 * when the fixture is destroyed.
 */
#include "util/Erros.h"
#include "util/Funcoes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace xanto;
using namespace Qt::StringLiterals;

namespace {

TEST(AuxiliaresTexto, PreenchimentoECorte)
{
    // Zeroesq pads on the left with zeros and Vazio pads on the right with spaces. Neither one
    // truncates a longer input. Replic returns empty for zero or negative counts, and Right
    // returns the whole string when it is shorter than the count.
    EXPECT_EQ(Zeroesq(u"12"_s, 5), u"00012"_s);
    EXPECT_EQ(Zeroesq(u"123456"_s, 3), u"123456"_s);
    EXPECT_EQ(Zeroesq(u""_s, 2), u"00"_s);
    EXPECT_EQ(Vazio(u"ab"_s, 4), u"ab  "_s);
    EXPECT_EQ(Vazio(u"abcdef"_s, 3), u"abcdef"_s);
    EXPECT_EQ(Replic(3, u'*'), u"***"_s);
    EXPECT_EQ(Replic(0, u'*'), u""_s);
    EXPECT_EQ(Replic(-2, u'*'), u""_s);
    EXPECT_EQ(Right(u"abc"_s, 5), u"abc"_s);
    EXPECT_EQ(Right(u"abcdef"_s, 2), u"ef"_s);
    EXPECT_EQ(Right(u"abc"_s, 0), u""_s);
}

TEST(AuxiliaresTexto, StrZeroFicaComOsAlgarismosDaDireita)
{
    // StrZero keeps only the digits, takes the rightmost casas of them and left-pads with zeros.
    // For example, "12/3" becomes "123", and keeping two places gives "23".
    const std::tuple<QString, int, QString> casos[] = {
        {u"12/3"_s, 2, u"23"_s},
        {u"5"_s, 3, u"005"_s},
        {u""_s, 3, u"000"_s},
        {u"a1b2"_s, 4, u"0012"_s},
        {u"123"_s, 0, u""_s},
    };
    for (const auto& [texto, casas, esperado] : casos)
        EXPECT_EQ(StrZero(texto, casas), esperado) << texto.toStdString() << " " << casas;
}

TEST(AuxiliaresTexto, FiltrosDeCaracteres)
{
    EXPECT_EQ(Upper(u"arquivo.rem Ação"_s), u"ARQUIVO.REM AçãO"_s); // só a-z
    EXPECT_EQ(OnlyDigit(u"12.345-6/7 x٣"_s), u"1234567"_s);           // algarismo árabe não conta
    EXPECT_EQ(OnlyDigit(u"abc"_s), u""_s);
    EXPECT_EQ(PEGA_NUMERICO(u"111.444.777-35"_s), u"11144477735"_s);
    // CR, LF and CRLF are all removed, in any mix.
    EXPECT_EQ(TiraEnter(u"a\r\nb\nc\rd"_s), u"abcd"_s);
    EXPECT_EQ(TiraEnter(u"sem quebra"_s), u"sem quebra"_s);
    EXPECT_EQ(IifStr(true, u"S"_s, u"N"_s), u"S"_s);
    EXPECT_EQ(IifStr(false, u"S"_s, u"N"_s), u"N"_s);
}

TEST(AuxiliaresTexto, IsDigitEEmpty)
{
    const std::pair<QString, bool> digitos[] = {
        {u""_s, false}, {u"7"_s, true}, {u"a"_s, false}, {u"234"_s, true}, {u"135"_s, false},
        {u"0123456789"_s, true}, {u" 1"_s, false},
    };
    for (const auto& [campo, esperado] : digitos)
        EXPECT_EQ(IsDigit(campo), esperado) << "'" << campo.toStdString() << "'";

    // Empty is true only for strings made wholly of spaces, at any length. A tab counts as
    // content.
    const std::pair<QString, bool> vazios[] = {
        {u""_s, true}, {u"   "_s, true}, {u" a "_s, false}, {u"\t"_s, false},
        {QString(300, u' '), true}, {QString(300, u' ') + u"x"_s, false},
    };
    for (const auto& [texto, esperado] : vazios)
        EXPECT_EQ(Empty(texto), esperado) << "'" << texto.toStdString() << "'";

    // As conferências de campo obrigatório aparam também tabulações e quebras de linha.
    const std::pair<QString, bool> aparados[] = {
        {u""_s, true}, {u"   "_s, true}, {u"\t"_s, true}, {u" \r\n "_s, true},
        {u" UN "_s, false}, {u"\u00A0"_s, false},
    };
    for (const auto& [texto, esperado] : aparados)
        EXPECT_EQ(VazioAparado(texto), esperado) << "'" << texto.toStdString() << "'";
    EXPECT_EQ(Aparado(u"\t\u00A0Obra\r\n"_s), u"\u00A0Obra"_s);
}

TEST(Documentos, ConfereDigitosDeCpfECnpj)
{
    // VALIDA_CPF_CNPJ strips punctuation and then checks the digits. Ten or eleven digits are
    // checked as a CPF, and thirteen or fourteen as a CNPJ, with the lost leading zero restored.
    // Any other length, or no digits at all, fails. For example, "111.444.777-53" has its check
    // digits swapped, so it fails.
    const std::pair<QString, bool> casos[] = {
        {u"111.444.777-35"_s, true},
        {u"111.444.777-36"_s, false},
        {u"11144477735"_s, true},
        {u"111.444.777-53"_s, false},
        {u"11.444.777/0001-61"_s, true},
        {u"11.444.777/0001-62"_s, false},
        {u"11.444.777/0001-16"_s, false},
        {u"00000000000"_s, true},    // algarismo repetido passa
        {u"1234567890"_s, true},     // CPF 012.345.678-90 que perdeu o zero
        {u"1234567891"_s, false},
        {u"4252011000110"_s, true},  // CNPJ 04.252.011/0001-10 que perdeu o zero
        {u"4252011000111"_s, false},
        {u"111444777351"_s, false},  // 12 algarismos
        {u"114447770001610"_s, false}, // 15 algarismos
        {u""_s, false},
        {u"abc.def-gh"_s, false},
    };
    for (const auto& [campo, esperado] : casos)
        EXPECT_EQ(VALIDA_CPF_CNPJ(campo), esperado) << campo.toStdString();

    // Cpf and Cgc take bare digits only, with exactly 11 and 14 digits. Punctuation or a missing
    // digit fails.
    EXPECT_TRUE(Cpf(u"11144477735"_s));
    EXPECT_FALSE(Cpf(u"1114447773"_s));
    EXPECT_FALSE(Cpf(u"111.444.777-35"_s));
    EXPECT_TRUE(Cgc(u"11444777000161"_s));
    EXPECT_FALSE(Cgc(u"1144477700016"_s));
}

TEST(Datas, UltimoDiaDoMes)
{
    // PegaDia returns the last day as text. It gives an empty string for any month that is not one
    // of "01" to "12" as two digits. The year is only converted for February, and a non-numeric
    // year there throws ErroConversao.
    const std::tuple<QString, QString, QString> casos[] = {
        {u"01"_s, u"2017"_s, u"31"_s}, {u"03"_s, u"2017"_s, u"31"_s}, {u"05"_s, u"2017"_s, u"31"_s},
        {u"07"_s, u"2017"_s, u"31"_s}, {u"08"_s, u"2017"_s, u"31"_s}, {u"10"_s, u"2017"_s, u"31"_s},
        {u"12"_s, u"2017"_s, u"31"_s}, {u"04"_s, u"2017"_s, u"30"_s}, {u"06"_s, u"2017"_s, u"30"_s},
        {u"09"_s, u"2017"_s, u"30"_s}, {u"11"_s, u"2017"_s, u"30"_s},
        {u"02"_s, u"2016"_s, u"29"_s}, {u"02"_s, u"2017"_s, u"28"_s},
        {u"02"_s, u"2000"_s, u"29"_s}, {u"02"_s, u"1900"_s, u"28"_s},
        {u"13"_s, u"2017"_s, u""_s},   {u"1"_s, u"2017"_s, u""_s}, {u"00"_s, u"2017"_s, u""_s},
        {u"01"_s, u"abc"_s, u"31"_s}, // o ano só é lido para fevereiro
    };
    for (const auto& [mes, ano, esperado] : casos)
        EXPECT_EQ(PegaDia(mes, ano), esperado) << mes.toStdString() << "/" << ano.toStdString();
    EXPECT_THROW(PegaDia(u"02"_s, u"abc"_s), ErroConversao);
}

TEST(Datas, AnoBissexto)
{
    // The rows follow the Gregorian rule: a year divisible by 4 is a leap year, except century
    // years, which must be divisible by 400.
    const std::pair<int, bool> casos[] = {
        {2016, true}, {2000, true}, {2400, true}, {1900, false}, {2100, false}, {2017, false},
    };
    for (const auto& [ano, esperado] : casos)
        EXPECT_EQ(AnoBiSexto(ano), esperado) << ano;
}

TEST(Versao, QuatroNumerosSeparadosPorPonto)
{
    // The regex is static, so it is compiled once. It anchors both ends and requires exactly four
    // dot-separated runs of digits.
    static const QRegularExpression formato(u"^\\d+\\.\\d+\\.\\d+\\.\\d+$"_s);
    EXPECT_TRUE(formato.match(GetBuildInfo()).hasMatch()) << GetBuildInfo().toStdString();
}

class ApagaArquivosNaPasta : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        // Opening in WriteOnly mode creates an empty file. Each QFile closes when it goes out of
        // scope at the end of its iteration.
        for (const char* nome : {"LOG_ERROS.XML", "outro.xml", "leia.txt", "semextensao", ".oculto.xml"}) {
            QFile f(pasta.filePath(QString::fromLatin1(nome)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(pasta.path()).mkdir(u"pasta.xml"_s));
    }

    QStringList restantes() const
    {
        // The Hidden flag is needed for .oculto.xml to be listed. Sorting makes the comparison
        // independent of the order the directory returns.
        QStringList nomes = QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        nomes.sort();
        return nomes;
    }

    QTemporaryDir pasta;
};

TEST_F(ApagaArquivosNaPasta, ApagaSoOsArquivosDaMascara)
{
    // "*.xml" also removes LOG_ERROS.XML, so case is ignored, and it removes the hidden
    // .oculto.xml. The subfolder pasta.xml stays because only files are deleted.
    ApagaArquivos(pasta.filePath(u"*.xml"_s));
    EXPECT_EQ(restantes(), (QStringList{u"leia.txt"_s, u"pasta.xml"_s, u"semextensao"_s}));
}

TEST_F(ApagaArquivosNaPasta, NomeExatoApagaUmArquivo)
{
    ApagaArquivos(pasta.filePath(u"LOG_ERROS.XML"_s));
    EXPECT_EQ(restantes(),
              (QStringList{u".oculto.xml"_s, u"leia.txt"_s, u"outro.xml"_s, u"pasta.xml"_s, u"semextensao"_s}));
}

TEST_F(ApagaArquivosNaPasta, AsteriscoPontoAsteriscoPegaTambemSemExtensao)
{
    // "*.*" also matches semextensao even though it has no dot. Only the subfolder survives.
    ApagaArquivos(pasta.filePath(u"*.*"_s));
    EXPECT_EQ(restantes(), QStringList{u"pasta.xml"_s});
}

TEST_F(ApagaArquivosNaPasta, PastaInexistenteNaoEErro)
{
    // A mask in a folder that does not exist throws nothing. All five files and the subfolder
    // remain.
    ApagaArquivos(pasta.filePath(u"nao_existe/*.xml"_s));
    EXPECT_EQ(restantes().size(), 6);
}

} // namespace
