// Formatador dos campos REM: cada caso passa por Ret e pelo caminho rápido das tabelas
// de layout (RetAcrescentar), que têm de dar o mesmo texto.
#include "util/Erros.h"
#include "util/Funcoes.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace xanto;
using namespace Qt::StringLiterals;

namespace {

// One formatting case: the type code as Latin-1 text, the raw input, the width, and the exact text
// both Ret and RetAcrescentar must produce.
struct CasoRet {
    const char* tipo;
    QString campo;
    int tamanho;
    QString esperado;
};

// Gives gtest a readable label for a failing parameter: type, input and width, enough to find the
// row in the tables below.
void PrintTo(const CasoRet& c, std::ostream* os)
{
    *os << c.tipo << ", '" << c.campo.toStdString() << "', " << c.tamanho;
}

// Each INSTANTIATE_TEST_SUITE_P below adds a named group of rows to this one test.
class RetFormata : public ::testing::TestWithParam<CasoRet> {};

TEST_P(RetFormata, RetECaminhoRapidoDaoOMesmoCampo)
{
    const CasoRet& c = GetParam();
    // The text is converted once, so Ret gets exactly the string that tipoCampo decodes for the
    // fast path.
    const QString tipo = QString::fromLatin1(c.tipo);
    EXPECT_EQ(Ret(tipo, c.campo, c.tamanho), c.esperado);

    // O campo vai para o fim da linha, sem mexer no que já estava nela.
    QString linha = QStringLiteral("ANTES|");
    // The fast path gets the decoded enum. Rows whose type decodes to Outro therefore also check
    // that both paths return the input unchanged. For example, "X" with "abc" and width 8 yields
    // "abc", with no padding.
    RetAcrescentar(linha, tipoCampo(tipo), c.campo, c.tamanho);
    EXPECT_EQ(linha, QStringLiteral("ANTES|") + c.esperado);
}

// ConvertidoC and AcentuadasC line up position by position, 48 characters each. Under "C", each
// accented letter becomes the letter at the same index, so "Ç" gives "C". MantidasC lists
// characters that "C" leaves as they are, so its width is its own size and the output equals the
// input.
const QString ConvertidoC = QStringLiteral("AAAAACEEEEIIIINOOOOOUUUUaaaaaceeeeiiiinooooouuuu");
const QString AcentuadasC = QStringLiteral(
    "ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜàáâãäçèéêëìíîïñòóôõöùúûü");
const QString MantidasC = QStringLiteral("ÅÆÐ×ØÝÞßåæðø÷ýþÿ\t\"'ºª");

// Under "N", the field is cleaned first and cut to width afterwards, keeping the beginning, then
// zero-padded on the left. Dots, slashes, dashes and spaces are dropped and the comma stays. For
// example, "1.2.3.4.5.6" cleans to "123456" and is cut to "1234". A width of 0 gives an empty
// string. "I" pads and cuts the same way in these rows.
INSTANTIATE_TEST_SUITE_P(Numero, RetFormata, ::testing::Values(
    CasoRet{"N", u"12.345.678/0001-90"_s, 14, u"12345678000190"_s},
    CasoRet{"N", u"7"_s, 4, u"0007"_s},
    CasoRet{"N", u""_s, 5, u"00000"_s},
    CasoRet{"N", u"123456"_s, 4, u"1234"_s},
    CasoRet{"N", u"1234567"_s, 5, u"12345"_s},    // fica o começo, não o fim
    CasoRet{"N", u"ABC-1"_s, 6, u"00ABC1"_s},
    CasoRet{"N", u"12,50"_s, 7, u"0012,50"_s},    // vírgula fica
    CasoRet{"N", u"x 1X-2/3.4"_s, 6, u"001234"_s},
    CasoRet{"N", u"1.2.3.4.5.6"_s, 4, u"1234"_s}, // o corte conta depois da limpeza
    CasoRet{"N", u"5"_s, 0, u""_s},
    CasoRet{"I", u"42"_s, 4, u"0042"_s},
    CasoRet{"I", u"1-2"_s, 1, u"1"_s}));

// "S" only pads with spaces on the right and cuts at width. "C" also converts accents and turns
// "&" into a space and "\" into "/". It turns CR and LF into spaces each, so "\r\n" becomes two
// spaces. The cut is applied after conversion: "éééé" at width 2 gives "ee".
INSTANTIATE_TEST_SUITE_P(Texto, RetFormata, ::testing::Values(
    CasoRet{"S", u"ab"_s, 4, u"ab  "_s},
    CasoRet{"S", u"abcdef"_s, 4, u"abcd"_s},
    CasoRet{"S", u""_s, 3, u"   "_s},
    CasoRet{"S", u"Ação\n&\\"_s, 8, u"Ação\n&\\ "_s}, // "S" não limpa nada
    CasoRet{"C", u"Ação & Cia\\Ltda"_s, 16, u"Acao   Cia/Ltda "_s},
    CasoRet{"C", u"linha1\r\nlinha2"_s, 14, u"linha1  linha2"_s},
    CasoRet{"C", u"um\ndois"_s, 10, u"um dois   "_s},
    CasoRet{"C", AcentuadasC, 48, ConvertidoC},
    CasoRet{"C", MantidasC, int(MantidasC.size()), MantidasC},
    CasoRet{"C", u"éééé"_s, 2, u"ee"_s},
    CasoRet{"C", u""_s, 2, u"  "_s}));

// Dates are day/month/year with one- or two-digit day and month, and surrounding blanks trimmed. A
// trailing hour:minute or hour:minute:second is accepted and dropped. The output is always
// yyyymmdd, whatever the width. Empty or blank input gives eight zeros.
INSTANTIATE_TEST_SUITE_P(Data, RetFormata, ::testing::Values(
    CasoRet{"D", u""_s, 8, u"00000000"_s},
    CasoRet{"D", u"   "_s, 8, u"00000000"_s},
    CasoRet{"D", u"31/12/2016"_s, 8, u"20161231"_s},
    CasoRet{"D", u"05/03/2017"_s, 8, u"20170305"_s},
    CasoRet{"D", u"5/3/2017"_s, 8, u"20170305"_s},
    CasoRet{"D", u" 29/02/2016 "_s, 8, u"20160229"_s},
    CasoRet{"D", u"29/02/2000"_s, 8, u"20000229"_s},
    CasoRet{"D", u"31/12/2016 13:45"_s, 8, u"20161231"_s},
    CasoRet{"D", u"01/01/2017 0:05:09"_s, 8, u"20170101"_s},
    CasoRet{"D", u"31/12/2016"_s, 3, u"20161231"_s})); // a largura não conta

// Input uses a comma for decimals; output uses a dot with two decimals, zero-padded on the left
// and never cut. Rounding takes two steps, to four places and then to two, with ties going to the
// even cent. Example: "0,124999" becomes 0,1250, a tie, so 0.12. A minus sign takes a leading
// position: "-12,3" at width 16 gives "-" plus 15 characters. "922337203685477,58" is the largest
// value accepted here.
INSTANTIATE_TEST_SUITE_P(Valor, RetFormata, ::testing::Values(
    CasoRet{"V", u"1234,5"_s, 16, u"0000000001234.50"_s},
    CasoRet{"V", u"0"_s, 4, u"0.00"_s},
    CasoRet{"V", u""_s, 16, u"0000000000000.00"_s},
    CasoRet{"V", u"0,125"_s, 4, u"0.12"_s}, // empate vai para o centavo par
    CasoRet{"V", u"0,135"_s, 4, u"0.14"_s},
    CasoRet{"V", u"-0,125"_s, 5, u"-0.12"_s},
    CasoRet{"V", u"0,12501"_s, 4, u"0.12"_s},  // primeiro quatro casas (0,1250), depois duas
    CasoRet{"V", u"0,124999"_s, 4, u"0.12"_s}, // 0,1250 em quatro casas, empate em duas
    CasoRet{"V", u"0,1251"_s, 4, u"0.13"_s},
    CasoRet{"V", u"1234,5"_s, 3, u"1234.50"_s}, // nunca corta
    CasoRet{"V", u"-12,3"_s, 16, u"-000000000012.30"_s},
    CasoRet{"V", u"-0,5"_s, 16, u"-000000000000.50"_s},
    CasoRet{"V", u"-1234,56"_s, 18, u"-00000000001234.56"_s},
    CasoRet{"V", u"12345678901234"_s, 16, u"12345678901234.00"_s},
    // O sinal nunca toma o lugar de um algarismo.
    CasoRet{"V", u"-1234567890123"_s, 16, u"-1234567890123.00"_s},
    CasoRet{"V", u"-12345678901234"_s, 16, u"-12345678901234.00"_s},
    // Negativo que arredonda para zero não leva sinal.
    CasoRet{"V", u"-0,004"_s, 6, u"000.00"_s},
    CasoRet{"V", u"-0"_s, 5, u"00.00"_s},
    CasoRet{"V", u" +7,1 "_s, 6, u"007.10"_s},
    CasoRet{"V", u"922337203685477,58"_s, 16, u"922337203685477.58"_s}));

// "NDIR" pads zeros on the right and never cuts. It measures length with the outer blanks trimmed
// but keeps them in the output: " 12" at width 4 gives " 1200". "V5" ignores the width and pads
// the integer part to ten digits. Types are matched exactly, so lowercase codes, an empty code,
// "NN" or a trailing space return the input untouched.
INSTANTIATE_TEST_SUITE_P(OutrosTipos, RetFormata, ::testing::Values(
    CasoRet{"NDIR", u"12.5"_s, 5, u"12500"_s},
    CasoRet{"NDIR", u"1,234"_s, 3, u"1234"_s},
    CasoRet{"NDIR", u""_s, 3, u"000"_s},
    CasoRet{"NDIR", u" 12"_s, 4, u" 1200"_s}, // mede sem os brancos das pontas
    CasoRet{"V5", u"12,5"_s, 0, u"0000000012.5"_s},
    CasoRet{"V5", u"3,141592"_s, 0, u"0000000003.14159"_s},
    CasoRet{"V5", u"12"_s, 0, u"0000000012.00000"_s},
    CasoRet{"V5", u"12345678901,5"_s, 0, u"12345678901.5"_s},
    CasoRet{"X", u"abc"_s, 8, u"abc"_s},
    CasoRet{"n", u"12"_s, 5, u"12"_s},  // letras são comparadas com caixa
    CasoRet{"v", u"1,5"_s, 8, u"1,5"_s},
    CasoRet{"", u"x"_s, 3, u"x"_s},
    CasoRet{"NN", u"1"_s, 3, u"1"_s},
    CasoRet{"NDIR ", u"1"_s, 3, u"1"_s}));

// A type and input that both paths must reject, with the exact ErroConversao message expected from
// Ret.
struct CasoInvalido {
    const char* tipo;
    QString campo;
    QString mensagem;
};

void PrintTo(const CasoInvalido& c, std::ostream* os)
{
    *os << c.tipo << ", '" << c.campo.toStdString() << "'";
}

// Fixture for the rejection rows; each INSTANTIATE below feeds it one group.
class RetRecusa : public ::testing::TestWithParam<CasoInvalido> {};

TEST_P(RetRecusa, DataOuNumeroInvalidoEErroDeConversao)
{
    const CasoInvalido& c = GetParam();
    const QString tipo = QString::fromLatin1(c.tipo);
    // A try/catch is used instead of EXPECT_THROW because the message has to be inspected. The
    // width is fixed at 16, since rejection does not depend on it.
    try {
        Ret(tipo, c.campo, 16);
        // Reached only if Ret returned normally, which counts as a failure.
        FAIL() << "sem erro de conversão";
    } catch (const ErroConversao& e) {
        EXPECT_EQ(e.mensagem(), c.mensagem);
    }
    QString linha;
    // The fast path only needs to throw the same exception type; its message is not compared.
    EXPECT_THROW(RetAcrescentar(linha, tipoCampo(tipo), c.campo, 16), ErroConversao);
}

// The rejected input is quoted verbatim in the message, blanks included.
QString naoData(const char* texto)
{
    return QStringLiteral("'%1' não é uma data válida").arg(QString::fromUtf8(texto));
}

QString naoNumero(const char* texto)
{
    return QStringLiteral("'%1' não é um número válido").arg(QString::fromUtf8(texto));
}

// Rejected dates: year-first order, impossible days (31/02, and 29/02 in 2017 and 1900), two- or
// five-digit years, other separators, trailing text, hour 24, minute 60, and an hour with no
// minutes.
INSTANTIATE_TEST_SUITE_P(Data, RetRecusa, ::testing::Values(
    CasoInvalido{"D", u"2016-12-31"_s, naoData("2016-12-31")},
    CasoInvalido{"D", u"31/02/2016"_s, naoData("31/02/2016")},
    CasoInvalido{"D", u"29/02/2017"_s, naoData("29/02/2017")},
    CasoInvalido{"D", u"29/02/1900"_s, naoData("29/02/1900")},
    CasoInvalido{"D", u"00/01/2016"_s, naoData("00/01/2016")},
    CasoInvalido{"D", u"01/13/2016"_s, naoData("01/13/2016")},
    CasoInvalido{"D", u"31/12/16"_s, naoData("31/12/16")},
    CasoInvalido{"D", u"31/12/20166"_s, naoData("31/12/20166")},
    CasoInvalido{"D", u"31-12-2016"_s, naoData("31-12-2016")},
    CasoInvalido{"D", u"31/12/2016x"_s, naoData("31/12/2016x")},
    CasoInvalido{"D", u"31/12/2016 24:00"_s, naoData("31/12/2016 24:00")},
    CasoInvalido{"D", u"31/12/2016 13"_s, naoData("31/12/2016 13")},
    CasoInvalido{"D", u"31/12/2016 13:60"_s, naoData("31/12/2016 13:60")},
    CasoInvalido{"D", u"abc"_s, naoData("abc")}));

// Rejected values: a lone space (the empty string gives zeros instead), a dot used for thousands
// or decimals, a date, letters, a lone sign, an exponent, and 922337203685478, just past the
// largest accepted value.
INSTANTIATE_TEST_SUITE_P(Valor, RetRecusa, ::testing::Values(
    CasoInvalido{"V", u" "_s, naoNumero(" ")},
    CasoInvalido{"V", u"1.234,5"_s, naoNumero("1.234,5")},
    CasoInvalido{"V", u"1234.5"_s, naoNumero("1234.5")},
    CasoInvalido{"V", u"2016-12-31"_s, naoNumero("2016-12-31")},
    CasoInvalido{"V", u"abc"_s, naoNumero("abc")},
    CasoInvalido{"V", u"-"_s, naoNumero("-")},
    CasoInvalido{"V", u"1e3"_s, naoNumero("1e3")},
    CasoInvalido{"V", u"922337203685478"_s, naoNumero("922337203685478")}));

// tipoCampo matches the whole text with case: "v5", "Ndir", "" and "VV" all fall to Outro.
TEST(TipoCampo, DecodificaSoAsLetrasConhecidas)
{
    const std::pair<const char16_t*, TipoCampo> casos[] = {
        {u"N", TipoCampo::N},       {u"I", TipoCampo::I},   {u"S", TipoCampo::S},
        {u"C", TipoCampo::C},       {u"D", TipoCampo::D},   {u"V", TipoCampo::V},
        {u"NDIR", TipoCampo::NDIR}, {u"V5", TipoCampo::V5}, {u"v5", TipoCampo::Outro},
        {u"Ndir", TipoCampo::Outro}, {u"", TipoCampo::Outro}, {u"VV", TipoCampo::Outro},
    };
    for (const auto& [tipo, esperado] : casos)
        EXPECT_EQ(tipoCampo(QStringView(tipo)), esperado) << QString::fromUtf16(tipo).toStdString();
}

// Four consecutive appends build one record. The total length equals the sum of the widths, so
// each field takes exactly its width. "ç" becomes "c" under "C", while "º" and the dash pass
// through.
TEST(RetAcrescentar, MontaUmaLinhaCampoACampo)
{
    QString linha;
    RetAcrescentar(linha, TipoCampo::N, u"001", 5);
    RetAcrescentar(linha, TipoCampo::D, u"05/03/2017", 8);
    RetAcrescentar(linha, TipoCampo::C, u"Obra nº 1 – Praça", 20);
    RetAcrescentar(linha, TipoCampo::V, u"-1500", 16);
    EXPECT_EQ(linha, u"0000120170305Obra nº 1 – Praca   -000000001500.00"_s);
    EXPECT_EQ(linha.size(), 5 + 8 + 20 + 16);
}

} // namespace
