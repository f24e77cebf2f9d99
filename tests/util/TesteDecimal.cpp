/*
 * Tests Decimal, a fixed-point number kept as a 64-bit raw count of ten-thousandths, so "1234,5"
 * is stored as 12345000. The tests cover parsing comma-decimal text, tie-to-even rounding,
 * formatting, arithmetic and the range limit. Text is parsed two ways: ler throws ErroConversao on
 * bad input, and tentarLer returns an empty optional instead. Each table is run through both so
 * the two paths stay in agreement. LimiteBruto is the raw value of 922337203685477,5806. Going
 * past it in either sign throws rather than wrapping.
 */
#include "util/Decimal.h"
#include "util/Erros.h"

#include <gtest/gtest.h>

using namespace xanto;

namespace {

TEST(Decimal, LeTextoBrasileiroEmQuatroCasas)
{
    // Each row pairs the input text with the expected raw value. For example, "0,125" gives 1250.
    // Blanks around the number and a leading sign are allowed. Digits past the fourth place are
    // rounded: "0,00015" is 1.5 units and goes to 2, while "0,000251" is above the tie and goes to
    // 3.
    const std::pair<const char16_t*, qint64> casos[] = {
        {u"1234,5", 12345000},
        {u"-12,3", -123000},
        {u"0,125", 1250},
        {u"12", 120000},
        {u" 7 ", 70000},
        {u"\t+1\t", 10000},
        {u",5", 5000},
        {u"000012,0000", 120000},
        {u"-0", 0},
        // Além da quarta casa: arredonda, empate para o par.
        {u"0,00005", 0},
        {u"0,00015", 2},
        {u"0,00025", 2},
        {u"0,000251", 3},
        {u"0,0000500000001", 1},
        {u"-0,00015", -2},
        {u"1,23456", 12346},
        {u"0,99995", 10000},
        {u"922337203685477,5806", Decimal::LimiteBruto},
        {u"-922337203685477,5806", -Decimal::LimiteBruto},
        {u"922337203685477,58065", Decimal::LimiteBruto}, // empate fica no par, dentro do limite
    };
    for (const auto& [texto, bruto] : casos) {
        const QString t = QString::fromUtf16(texto);
        // The text is streamed after each check so that a failing row names its input.
        EXPECT_EQ(Decimal::ler(t).bruto(), bruto) << t.toStdString();
        ASSERT_TRUE(Decimal::tentarLer(t).has_value()) << t.toStdString();
    }
}

TEST(Decimal, RecusaTextoQueNaoENumero)
{
    // Rejected inputs include a dot as the separator, thousands grouping, dates, a bare sign, a
    // double sign, hex, exponents and a trailing sign. The limit rows sit one unit past
    // LimiteBruto or round up past it: ",58066" becomes ,5807.
    const char16_t* casos[] = {
        u"", u" ", u"1.234,5", u"1234.5", u"2016-12-31", u"abc", u"-", u"+-1", u",",
        u"1,2,3", u"1 2", u"0x10", u"1e3", u"12,5-",
        u"922337203685477,5807", u"-922337203685477,5807", u"922337203685477,58066",
        u"99999999999999999999",
    };
    for (const char16_t* texto : casos) {
        const QString t = QString::fromUtf16(texto);
        EXPECT_FALSE(Decimal::tentarLer(t).has_value()) << t.toStdString();
        // ler must throw ErroConversao whose message quotes the original text. ADD_FAILURE records
        // a failure if ler returns normally instead.
        try {
            Decimal::ler(t);
            ADD_FAILURE() << "aceitou '" << t.toStdString() << "'";
        } catch (const ErroConversao& e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("'%1' não é um número válido").arg(t));
        }
    }
}

TEST(Decimal, ArredondaEmpateParaOPar)
{
    struct Caso {
        qint64 bruto;
        int casas;
        qint64 esperado;
    };
    // Each row gives the raw value, the places to keep and the raw result. For example, 1250 at 2
    // places is 0,1250, a tie that goes to the even 0,12, so 1200. 1350 becomes 1400, and -49
    // becomes 0. LimiteBruto ends in 06, so keeping 2 places drops 6.
    const Caso casos[] = {
        {1250, 2, 1200},   {1350, 2, 1400},   {-1250, 2, -1200}, {-1350, 2, -1400},
        {1251, 2, 1300},   {-1251, 2, -1300}, {1249, 2, 1200},   {-49, 2, 0},
        {25000, 0, 20000}, {35000, 0, 40000}, {12345, 4, 12345}, {12345, 3, 12340},
        {12355, 3, 12360}, {Decimal::LimiteBruto, 2, Decimal::LimiteBruto - 6},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Decimal::deBruto(c.bruto).arredondado(c.casas).bruto(), c.esperado)
            << c.bruto << " em " << c.casas << " casas";
    // Arredondar para cima o maior valor sairia do limite.
    EXPECT_THROW(Decimal::deBruto(Decimal::LimiteBruto).arredondado(0), ErroConversao);
}

TEST(Decimal, EscreveComPontoEComVirgula)
{
    struct Caso {
        const char16_t* entrada;
        int casas;
        const char16_t* comPonto;
        const char16_t* br;
    };
    // texto rounds to the given places, uses a dot and pads with zeros to that width. textoBr
    // keeps the full value with a comma and drops trailing zeros. For example, "0,135" at 2 places
    // is a tie and becomes "0.14".
    const Caso casos[] = {
        {u"1234,5", 2, u"1234.50", u"1234,5"},
        {u"12", 2, u"12.00", u"12"},
        {u"-0,05", 2, u"-0.05", u"-0,05"},
        {u"0", 2, u"0.00", u"0"},
        {u"0,0001", 4, u"0.0001", u"0,0001"},
        {u"-0,0001", 2, u"0.00", u"-0,0001"}, // arredondado para zero não leva sinal
        {u"1,2345", 0, u"1", u"1,2345"},
        {u"2,5", 0, u"2", u"2,5"},
        {u"0,135", 2, u"0.14", u"0,135"},
        {u"-922337203685477,5806", 4, u"-922337203685477.5806", u"-922337203685477,5806"},
    };
    for (const Caso& c : casos) {
        const Decimal d = Decimal::ler(QString::fromUtf16(c.entrada));
        EXPECT_EQ(d.texto(c.casas), QString::fromUtf16(c.comPonto)) << QString::fromUtf16(c.entrada).toStdString();
        EXPECT_EQ(d.textoBr(), QString::fromUtf16(c.br)) << QString::fromUtf16(c.entrada).toStdString();
    }
}

TEST(Decimal, SomaSubtraiEComparaSemPerderCentavo)
{
    // A default-built Decimal is zero. Ten additions of 1000 raw units total exactly 10000, so no
    // fraction is lost.
    Decimal soma;
    for (int i = 0; i < 10; ++i)
        soma += Decimal::ler(u"0,1");
    EXPECT_EQ(soma, Decimal::deInteiro(1));

    const Decimal a = Decimal::ler(u"10,25");
    const Decimal b = Decimal::ler(u"-3,5");
    EXPECT_EQ((a + b).textoBr(), QStringLiteral("6,75"));
    EXPECT_EQ((b - a).textoBr(), QStringLiteral("-13,75"));
    EXPECT_EQ((-b).textoBr(), QStringLiteral("3,5"));
    EXPECT_EQ(b.abs(), -b);
    EXPECT_LT(b, a);
    EXPECT_GT(a, Decimal());
    EXPECT_TRUE(b.negativo());
    EXPECT_FALSE(a.negativo());
    EXPECT_TRUE((a - a).zero());
    EXPECT_FALSE(a.zero());
}

TEST(Decimal, ContaQueSaiDoLimiteEErro)
{
    // deBruto checks its argument against the limit. deInteiro multiplies by 10000, so
    // 922337203685478 overflows while -922337203685477 still fits.
    const Decimal maior = Decimal::deBruto(Decimal::LimiteBruto);
    EXPECT_THROW(maior + Decimal::deBruto(1), ErroConversao);
    EXPECT_THROW(-maior - Decimal::deBruto(1), ErroConversao);
    EXPECT_EQ((maior - maior).bruto(), 0);
    EXPECT_THROW(Decimal::deBruto(std::numeric_limits<qint64>::max()), ErroConversao);
    EXPECT_THROW(Decimal::deBruto(std::numeric_limits<qint64>::min()), ErroConversao);
    EXPECT_THROW(Decimal::deInteiro(922337203685478), ErroConversao);
    EXPECT_EQ(Decimal::deInteiro(-922337203685477).textoBr(), QStringLiteral("-922337203685477"));
}

} // namespace
