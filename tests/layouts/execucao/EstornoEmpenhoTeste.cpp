// estornoempenho.rem numa base pequena: a linha com o valor positivo e o motivo sem quebras de
// linha, o número do empenho anulado, a marca de liquidado e as anulações que entram (tipo, sinal,
// mês, ano, ficha orçamentária, entidade).
#include "apoio/Instalacao.h"
#include "engine/Leiaute.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace xanto;
using teste::Instalacao;

namespace {

const QString kArquivo = QStringLiteral("estornoempenho.rem");

void prepararBase(Instalacao& inst)
{
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FONCODIGO, EXTRA) VALUES (1, 1, '02', '01', '01', '0100', 'N')"));
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FONCODIGO, EXTRA) VALUES (8, 1, '02', '01', '01', '0100', 'S')"));
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FONCODIGO, EXTRA) VALUES (20, 2, '01', '01', '01', '0100', 'N')"));
}

// Um lançamento de despesa da ficha 1 em 15/03/2016; `ajustes` muda colunas (texto de um SET).
void despesa(Instalacao& inst, int pkemp, const QString& tpem, const QString& valor, const QString& ajustes = {})
{
    inst.sql(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, CODIF, DATAE, VADEM, TPEM, NEMPG, PRODU) "
                            "VALUES (?, 1, '10', '2016-03-15', ") +
                 valor + QStringLiteral(", ?, ?, 'Anulação')"),
             {pkemp, tpem, QStringLiteral("%1").arg(pkemp, 6, 10, QLatin1Char('0'))});
    if (!ajustes.isEmpty())
        inst.sql(QStringLiteral("UPDATE DESPES SET ") + ajustes + QStringLiteral(" WHERE PKEMP = ?"), {pkemp});
}

void liquidacao(Instalacao& inst, int pkemp, int numsub, const char* valor)
{
    inst.sql(QStringLiteral("INSERT INTO VIEWLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (?, ?, '2016-02-01', ") + QString::fromLatin1(valor) +
                 QStringLiteral(")"),
             {pkemp, numsub});
}

// Linhas pelo número da anulação (posições 26 a 31), conferindo a largura de todas.
QMap<QString, QString> linhasPorEstorno(const Instalacao& inst)
{
    QMap<QString, QString> m;
    for (const QString& l : inst.linhas(kArquivo)) {
        EXPECT_EQ(l.size(), 176) << qPrintable(l.left(40));
        m.insert(l.mid(25, 6), l);
    }
    return m;
}

TEST(EstornoEmpenho, LeiauteTem176Caracteres)
{
    const Leiaute* l = leiautePorArquivo(QStringLiteral("ESTORNOEMPENHO.REM"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->tamanhoLinha(), 176);
    EXPECT_EQ(l->posicoes().constLast(), 176);
}

TEST(EstornoEmpenho, LinhasDasAnulacoes)
{
    Instalacao inst;
    prepararBase(inst);
    // Empenhos de janeiro: 100 liquidado (duas liquidações), 101 só com liquidação anulada, 102 sem
    // liquidação; 100 tem o número do XML.
    despesa(inst, 100, QStringLiteral("OR"), QStringLiteral("1000"), QStringLiteral("DATAE = '2016-01-10', NEMPG_XML = 'NE100/16'"));
    despesa(inst, 101, QStringLiteral("OR"), QStringLiteral("1000"), QStringLiteral("DATAE = '2016-01-10'"));
    despesa(inst, 102, QStringLiteral("ES"), QStringLiteral("1000"), QStringLiteral("DATAE = '2016-01-10'"));
    liquidacao(inst, 100, 1, "300");
    liquidacao(inst, 100, 2, "200");
    liquidacao(inst, 101, 1, "0");
    liquidacao(inst, 101, 2, "-10");

    // Motivo com quebra de linha, & e acento (o "S" guarda o & e o acento).
    despesa(inst, 201, QStringLiteral("AN"), QStringLiteral("-150"),
            QStringLiteral("PKEMPA = 100, PRODU = 'Anulação parcial' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'por erro & valor'"));
    // Motivo de 200 caracteres com uma quebra no meio: os 120 primeiros, sem a quebra.
    despesa(inst, 202, QStringLiteral("DA"), QStringLiteral("-10.5"),
            QStringLiteral("PKEMPA = 101, PRODU = '") + QString(49, QLatin1Char('A')) + QStringLiteral("' || ASCII_CHAR(13) || ASCII_CHAR(10) || '") +
                QString(149, QLatin1Char('B')) + QStringLiteral("'"));
    despesa(inst, 203, QStringLiteral("AN"), QStringLiteral("-0.01"), QStringLiteral("PKEMPA = 102, PRODU = NULL"));
    despesa(inst, 204, QStringLiteral("AN"), QStringLiteral("-1"), QStringLiteral("PKEMPA = NULL")); // sem o empenho: número dela mesma

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("ESTORNOEMPENHO")});
    const auto linhas = linhasPorEstorno(inst);
    ASSERT_EQ(linhas.keys(), (QStringList{QStringLiteral("000201"), QStringLiteral("000202"), QStringLiteral("000203"), QStringLiteral("000204")}));

    EXPECT_EQ(linhas.value(QStringLiteral("000201")), QStringLiteral("00000") + QStringLiteral("2016") + QStringLiteral("020101") +
                                                          QStringLiteral("NE100/16  ") + QStringLiteral("000201") + QStringLiteral("20160315") +
                                                          QStringLiteral("0000000000150.00") +
                                                          QStringLiteral("Anulação parcialpor erro & valor").leftJustified(120) +
                                                          QStringLiteral("S"));
    EXPECT_EQ(linhas.value(QStringLiteral("000202")).mid(15, 10), QStringLiteral("000101    "));
    EXPECT_EQ(linhas.value(QStringLiteral("000202")).mid(39, 137),
              QStringLiteral("0000000000010.50") + QString(49, QLatin1Char('A')) + QString(69, QLatin1Char('B')) + QStringLiteral("  N"));
    EXPECT_EQ(linhas.value(QStringLiteral("000203")).mid(15, 10), QStringLiteral("000102    "));
    EXPECT_EQ(linhas.value(QStringLiteral("000203")).mid(39, 137), QStringLiteral("0000000000000.01") + QString(120, QLatin1Char(' ')) + QStringLiteral("N"));
    EXPECT_EQ(linhas.value(QStringLiteral("000204")).mid(15, 10), QStringLiteral("000204    "));
    EXPECT_TRUE(linhas.value(QStringLiteral("000204")).endsWith(QLatin1Char('N')));

    // O arquivo tem exatamente uma quebra (CR LF) por linha.
    EXPECT_EQ(inst.bytes(kArquivo).count("\r\n"), 4);
    EXPECT_EQ(inst.bytes(kArquivo).count('\n'), 4);
    EXPECT_TRUE(r.log.isEmpty());
    ASSERT_EQ(r.observador.fechados.size(), 1);
    EXPECT_EQ(r.observador.fechados[0].linhas, 4);
}

// Só anulações (AN, DA) negativas do mês e do exercício, em ficha orçamentária, da entidade.
TEST(EstornoEmpenho, AnulacoesDoMesDoExercicioEDaEntidade)
{
    Instalacao inst;
    prepararBase(inst);
    struct Caso {
        int pkemp;
        const char* tpem;
        const char* valor;
        const char* ajustes;
    };
    const Caso casos[] = {
        {301, "AN", "-1", "DATAE = '2016-03-01'"},
        {302, "DA", "-1", "DATAE = '2016-03-31'"},
        {303, "AN", "1", ""},   // positiva
        {304, "AN", "0", ""},   // zerada
        {305, "OR", "-1", ""},  // outro tipo
        {306, "RD", "-1", ""},
        {307, "AN", "-1", "DATAE = '2016-02-29'"},
        {308, "AN", "-1", "DATAE = '2016-04-01'"},
        {309, "AN", "-1", "DATAE = '2015-03-15'"},
        {310, "AN", "-1", "FICHA = 8"},  // extraorçamentária
        {311, "DA", "-1", "FICHA = 20"}, // Câmara
    };
    for (const Caso& c : casos)
        despesa(inst, c.pkemp, QString::fromLatin1(c.tpem), QString::fromLatin1(c.valor), QString::fromLatin1(c.ajustes));

    inst.gerar(QStringLiteral("1"), QStringLiteral("3"), {QStringLiteral("ESTORNOEMPENHO")});
    EXPECT_EQ(linhasPorEstorno(inst).keys(), (QStringList{QStringLiteral("000301"), QStringLiteral("000302")}));

    inst.gerar(QStringLiteral("1"), QStringLiteral("02"), {QStringLiteral("ESTORNOEMPENHO")});
    EXPECT_EQ(linhasPorEstorno(inst).keys(), QStringList{QStringLiteral("000307")});

    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {QStringLiteral("ESTORNOEMPENHO")});
    const auto camara = linhasPorEstorno(inst);
    ASSERT_EQ(camara.keys(), QStringList{QStringLiteral("000311")});
    EXPECT_TRUE(camara.first().startsWith(QStringLiteral("000002016010101")));

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("05"), {QStringLiteral("ESTORNOEMPENHO")});
    ASSERT_EQ(r.observador.fechados.size(), 1);
    EXPECT_EQ(r.observador.fechados[0].bytes, 0);
    EXPECT_EQ(r.observador.fechados[0].icone, IconeArquivo::SemRegistros);
}

} // namespace
