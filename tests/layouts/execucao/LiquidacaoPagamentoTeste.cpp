// liquidacao.rem, anulacaoliquidacao.rem, pagamentomensal.rem e anulacaopagamentomensal.rem numa
// base pequena: liquidações pela data do lançamento, pagamentos pela data do rateio, anulações com
// a liquidação e a ordem de origem, somas, contas pagadoras, fichas extraorçamentárias e outras
// entidades de fora, e cada linha na sua largura.
#include "apoio/DuasFormas.h"
#include "apoio/Instalacao.h"

#include <gtest/gtest.h>

using namespace xanto;
using teste::Instalacao;

namespace {

const QString kLiq = QStringLiteral("LIQUIDACAO");
const QString kAnulLiq = QStringLiteral("ANULACAOLIQUIDACAO");
const QString kPag = QStringLiteral("PAGAMENTOMENSAL");
const QString kAnulPag = QStringLiteral("ANULACAOPAGAMENTOMENSAL");

QString sp(int n) { return QString(n, QLatin1Char(' ')); }

// Exercício 2016. Empenhos da entidade 1: 1 (janeiro de 2016, unidade da ficha), 2 (dezembro de
// 2015, com unidade do TCE guardada e número do XML), 5 (outro empenho que o TCE conhece pelo
// mesmo número do 1); 3 numa ficha extraorçamentária; 4 da entidade 2.
void prepararExecucao(Instalacao& inst)
{
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, CODLO) VALUES (1, 1, '02', '01', '01', 'N', '020101')"));
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, CODLO) VALUES (2, 1, '02', '01', '01', 'S', '020101')"));
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, CODLO) VALUES (3, 2, '01', '01', '01', 'N', '010101')"));
    inst.sql(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, NEMPG) VALUES (1, 1, '2016-01-05', 5000, '00001')"));
    inst.sql(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, NEMPG, NEMPG_XML, CODLO_ANT) "
                            "VALUES (2, 1, '2015-12-10', 900, '00099', '2015NE0099', '020201')"));
    inst.sql(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, NEMPG) VALUES (3, 2, '2016-01-05', 500, '00003')"));
    inst.sql(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, NEMPG) VALUES (4, 3, '2016-01-05', 500, '00004')"));
    inst.sql(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, NEMPG, NEMPG_XML) VALUES (5, 1, '2016-01-06', 500, '00005', '00001')"));

    // Liquidações (positivas) e anulações (negativas); NUMSUBA da liquidação é a anulação que a anulou.
    const struct {
        int pkemp, numsub;
        const char* numsuba;
        const char* data;
        const char* valor;
    } liquidacoes[] = {
        {1, 1, "3", "2016-03-10", "1000.00"},   // anulada em parte pela 3
        {1, 2, nullptr, "2016-03-10", "250.50"}, // mesmo dia, outro lançamento: outra linha
        {5, 2, nullptr, "2016-03-10", "100.00"}, // mesmo número, lançamento, data e unidade do 1/2: soma
        {1, 3, nullptr, "2016-03-20", "-400.00"},
        {1, 5, nullptr, "2016-03-25", "-50.00"}, // nenhuma liquidação aponta para ela
        {1, 4, nullptr, "2016-02-28", "700.00"},
        {1, 6, nullptr, "2016-02-29", "-30.00"},
        {1, 7, nullptr, "2015-03-10", "10.00"},  // março de outro ano
        {2, 1, nullptr, "2016-03-15", "300.00"},
        {3, 1, nullptr, "2016-03-10", "99.00"},  // ficha extraorçamentária
        {3, 2, nullptr, "2016-03-11", "-9.00"},
        {4, 1, nullptr, "2016-03-10", "88.00"},  // entidade 2
        {4, 2, nullptr, "2016-03-12", "-8.00"},
    };
    for (const auto& l : liquidacoes)
        inst.sql(QStringLiteral("INSERT INTO VIEWLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (?, ?, ?, ?, ?)"),
                 {l.pkemp, l.numsub, l.numsuba ? QVariant(QString::fromLatin1(l.numsuba).toInt()) : QVariant(),
                  QDate::fromString(QString::fromLatin1(l.data), Qt::ISODate), QString::fromLatin1(l.valor)});

    inst.sql(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA) VALUES ('12345-6', '001', '3563')"));
    inst.sql(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA) VALUES ('7001-2', '104', '0662')"));

    // Parcelas: a 10 paga a liquidação 1; a 12 anula a 10 (ordem 501); a 13 anula uma parcela sem
    // ordem; a 14 anula a 10 mas aponta para uma liquidação inexistente.
    const struct {
        int pkemp, numsub, numliq;
        const char* numsuba;
        const char* data;
    } parcelas[] = {
        {1, 10, 1, nullptr, "2016-03-12"}, {1, 11, 4, nullptr, "2016-02-28"}, {1, 12, 1, "10", "2016-03-22"},
        {1, 13, 2, "11", "2016-03-23"},    {1, 14, 77, "10", "2016-03-24"},   {1, 15, 1, nullptr, "2015-03-12"},
        {2, 10, 1, nullptr, "2016-03-16"}, {3, 10, 1, nullptr, "2016-03-12"}, {4, 10, 1, nullptr, "2016-03-12"},
        {4, 11, 1, "10", "2016-03-13"},
    };
    for (const auto& p : parcelas)
        inst.sql(QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, NUMSUBA, DTPAG) VALUES (?, ?, ?, ?, ?)"),
                 {p.pkemp, p.numsub, p.numliq, p.numsuba ? QVariant(QString::fromLatin1(p.numsuba).toInt()) : QVariant(),
                  QDate::fromString(QString::fromLatin1(p.data), Qt::ISODate)});
    inst.sql(QStringLiteral("INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (1, 10, 501)"));
    inst.sql(QStringLiteral("INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (4, 10, 504)"));

    // Rateios por conta: o pagamento de 1.234,56 da ordem 501 sai por duas contas (a primeira em
    // dois rateios); o de fevereiro, o de março de 2015, o extraorçamentário e o da entidade 2.
    const struct {
        int empresa, pkemp, numsub, ordpg;
        const char* data;
        const char* conta;
        const char* valor;
    } rateios[] = {
        {1, 1, 10, 501, "2016-03-12", "12345-6", "1000.00"}, {1, 1, 10, 501, "2016-03-12", "12345-6", "200.00"},
        {1, 1, 10, 501, "2016-03-12", "7001-2", "34.56"},    {1, 1, 11, 499, "2016-02-28", "12345-6", "700.00"},
        {1, 1, 15, 400, "2015-03-12", "12345-6", "5.00"},    {1, 2, 10, 502, "2016-03-16", "7001-2", "300.00"},
        {1, 3, 10, 503, "2016-03-12", "12345-6", "99.00"},   {2, 4, 10, 504, "2016-03-12", "12345-6", "88.00"},
        {1, 1, 12, 505, "2016-03-22", "12345-6", "-80.00"},  {1, 1, 13, 506, "2016-03-23", "12345-6", "-20.00"},
        {1, 1, 14, 507, "2016-03-24", "12345-6", "-15.00"},  {2, 4, 11, 508, "2016-03-13", "12345-6", "-8.00"},
    };
    for (const auto& r : rateios)
        inst.sql(QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (EMPRESA, PKEMP, NUMSUB, ORDPG, DTLAN, CONTA, VALOR) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {r.empresa, r.pkemp, r.numsub, r.ordpg, QDate::fromString(QString::fromLatin1(r.data), Qt::ISODate),
                  QString::fromLatin1(r.conta), QString::fromLatin1(r.valor)});
}

QStringList ordenadas(const Instalacao& inst, const QString& construtor)
{
    QStringList l = inst.linhas(construtor.toLower() + QStringLiteral(".rem"));
    l.sort();
    return l;
}

const QStringList kTodos{kLiq, kAnulLiq, kPag, kAnulPag};

TEST(LiquidacaoPagamento, LeiautesNaLarguraDoTribunal)
{
    const struct {
        QString arquivo;
        int largura;
    } casos[] = {{kLiq, 63}, {kAnulLiq, 54}, {kPag, 155}, {kAnulPag, 61}};
    for (const auto& c : casos) {
        const Leiaute* l = leiautePorArquivo(c.arquivo + QStringLiteral(".REM"));
        ASSERT_NE(l, nullptr) << c.arquivo.toStdString();
        EXPECT_EQ(l->tamanhoLinha(), c.largura) << c.arquivo.toStdString();
    }
}

TEST(LiquidacaoPagamento, LiquidacoesEAnulacoesDoMes)
{
    Instalacao inst;
    prepararExecucao(inst);
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kLiq, kAnulLiq});

    const QString emp1 = QStringLiteral("2016020101") + QStringLiteral("00001") + sp(5);
    // Os lançamentos 1 e 2 do empenho 1 no mesmo dia são duas linhas; o 2 do empenho 5, com o mesmo
    // número no TCE, soma com o 2 do empenho 1. O empenho de 2015 usa a unidade guardada.
    EXPECT_EQ(ordenadas(inst, kLiq),
              (QStringList{QStringLiteral("00000") + QStringLiteral("2015020201") + QStringLiteral("2015NE0099") + QStringLiteral("20160315") +
                               QStringLiteral("0000000000300.00") + sp(9) + QStringLiteral("00001"),
                           QStringLiteral("00000") + emp1 + QStringLiteral("20160310") + QStringLiteral("0000000000350.50") + sp(9) +
                               QStringLiteral("00002"),
                           QStringLiteral("00000") + emp1 + QStringLiteral("20160310") + QStringLiteral("0000000001000.00") + sp(9) +
                               QStringLiteral("00001")}));
    // A anulação 3 anula a liquidação 1; a 5 não tem liquidação que aponte para ela.
    EXPECT_EQ(ordenadas(inst, kAnulLiq),
              (QStringList{emp1 + QStringLiteral("00000") + QStringLiteral("20160325") + QStringLiteral("0000000000050.00") + QStringLiteral("00005"),
                           emp1 + QStringLiteral("00001") + QStringLiteral("20160320") + QStringLiteral("0000000000400.00") +
                               QStringLiteral("00003")}));

    for (const QString& l : inst.linhas(QStringLiteral("liquidacao.rem")))
        EXPECT_EQ(l.size(), 63);
    for (const QString& l : inst.linhas(QStringLiteral("anulacaoliquidacao.rem")))
        EXPECT_EQ(l.size(), 54);
    EXPECT_TRUE(r.log.isEmpty());
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Sucesso);
    ASSERT_EQ(r.observador.fechados.size(), 2);
    EXPECT_EQ(r.observador.fechados[0].linhas, 3);
    EXPECT_EQ(r.observador.fechados[1].linhas, 2);
}

TEST(LiquidacaoPagamento, PagamentosEAnulacoesPelaDataDoRateio)
{
    Instalacao inst;
    prepararExecucao(inst);
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("3"), {kPag, kAnulPag});

    const QString vazios = QStringLiteral("0000000000") + sp(10) + QStringLiteral("0000000000") + sp(10) + QStringLiteral("0000000000") + sp(10);
    auto pagamento = [&](const QString& empenho, const QString& valor, const QString& data, const QString& conta, const QString& op,
                         const QString& liq) {
        return QStringLiteral("00000") + empenho + valor + data + conta + vazios + data + data + op + liq;
    };
    const QString emp1 = QStringLiteral("2016020101") + QStringLiteral("00001") + sp(5);
    const QString emp2 = QStringLiteral("2015020201") + QStringLiteral("2015NE0099");
    // O empenho de janeiro pago em março entra; os 1.234,56 da ordem 501 saem por conta, os dois
    // rateios da primeira somados.
    EXPECT_EQ(ordenadas(inst, kPag),
              (QStringList{pagamento(emp2, QStringLiteral("0000000000300.00"), QStringLiteral("20160316"),
                                     QStringLiteral("0104000662") + QStringLiteral("7001-2    "), QStringLiteral("00502"), QStringLiteral("00001")),
                           pagamento(emp1, QStringLiteral("0000000000034.56"), QStringLiteral("20160312"),
                                     QStringLiteral("0104000662") + QStringLiteral("7001-2    "), QStringLiteral("00501"), QStringLiteral("00001")),
                           pagamento(emp1, QStringLiteral("0000000001200.00"), QStringLiteral("20160312"),
                                     QStringLiteral("0001003563") + QStringLiteral("12345-6   "), QStringLiteral("00501"), QStringLiteral("00001"))}));
    // A anulação de -80 da ordem 505 anula a 501; a 506 (parcela anulada sem ordem) e a 507
    // (liquidação inexistente) ficam de fora.
    EXPECT_EQ(ordenadas(inst, kAnulPag),
              QStringList{emp1 + QStringLiteral("00001") + QStringLiteral("00501") + QStringLiteral("00505") + QStringLiteral("0000000000080.00") +
                          QStringLiteral("20160322") + QStringLiteral("NS")});

    for (const QString& l : inst.linhas(QStringLiteral("pagamentomensal.rem")))
        EXPECT_EQ(l.size(), 155);
    for (const QString& l : inst.linhas(QStringLiteral("anulacaopagamentomensal.rem")))
        EXPECT_EQ(l.size(), 61);
    EXPECT_TRUE(r.log.isEmpty());
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Sucesso);
}

TEST(LiquidacaoPagamento, MesEAnoDeCadaArquivo)
{
    Instalacao inst;
    prepararExecucao(inst);
    // Linhas da entidade 1 por mês: a liquidação e o pagamento de fevereiro só em fevereiro, e os
    // lançamentos de março de 2015 em mês nenhum do exercício 2016.
    const struct {
        const char* mes;
        int liq, anulLiq, pag, anulPag;
    } casos[] = {{"01", 0, 0, 0, 0}, {"02", 1, 1, 1, 0}, {"03", 3, 2, 3, 1}, {"12", 0, 0, 0, 0}};
    for (const auto& c : casos) {
        const QString mes = QString::fromLatin1(c.mes);
        auto r = inst.gerar(QStringLiteral("1"), mes, kTodos);
        ASSERT_EQ(r.observador.fechados.size(), 4) << c.mes;
        EXPECT_EQ(inst.linhas(QStringLiteral("liquidacao.rem")).size(), c.liq) << c.mes;
        EXPECT_EQ(inst.linhas(QStringLiteral("anulacaoliquidacao.rem")).size(), c.anulLiq) << c.mes;
        EXPECT_EQ(inst.linhas(QStringLiteral("pagamentomensal.rem")).size(), c.pag) << c.mes;
        EXPECT_EQ(inst.linhas(QStringLiteral("anulacaopagamentomensal.rem")).size(), c.anulPag) << c.mes;
        for (const StatusArquivo& s : r.observador.fechados)
            EXPECT_EQ(s.icone, s.linhas ? IconeArquivo::Sucesso : IconeArquivo::SemRegistros) << c.mes;
    }
    // Fevereiro: a liquidação 4 e o pagamento que a paga, e a anulação 6 sem origem.
    inst.gerar(QStringLiteral("1"), QStringLiteral("02"), kTodos);
    EXPECT_EQ(inst.linhas(QStringLiteral("liquidacao.rem")),
              QStringList{QStringLiteral("000002016020101") + QStringLiteral("00001") + sp(5) + QStringLiteral("20160228") +
                          QStringLiteral("0000000000700.00") + sp(9) + QStringLiteral("00004")});
    EXPECT_EQ(inst.linhas(QStringLiteral("anulacaoliquidacao.rem")),
              QStringList{QStringLiteral("2016020101") + QStringLiteral("00001") + sp(5) + QStringLiteral("00000") + QStringLiteral("20160229") +
                          QStringLiteral("0000000000030.00") + QStringLiteral("00006")});
    const QStringList pag = inst.linhas(QStringLiteral("pagamentomensal.rem"));
    ASSERT_EQ(pag.size(), 1);
    EXPECT_EQ(pag[0].mid(25, 24), QStringLiteral("0000000000700.00") + QStringLiteral("20160228"));
    EXPECT_EQ(pag[0].right(10), QStringLiteral("0049900004"));
}

TEST(LiquidacaoPagamento, OutraEntidadeSoVeOsSeus)
{
    Instalacao inst;
    prepararExecucao(inst);
    auto r = inst.gerar(QStringLiteral("002"), QStringLiteral("03"), kTodos);
    const QString emp4 = QStringLiteral("2016010101") + QStringLiteral("00004") + sp(5);
    EXPECT_EQ(inst.linhas(QStringLiteral("liquidacao.rem")),
              QStringList{QStringLiteral("00000") + emp4 + QStringLiteral("20160310") + QStringLiteral("0000000000088.00") + sp(9) +
                          QStringLiteral("00001")});
    EXPECT_EQ(inst.linhas(QStringLiteral("anulacaoliquidacao.rem")),
              QStringList{emp4 + QStringLiteral("00000") + QStringLiteral("20160312") + QStringLiteral("0000000000008.00") + QStringLiteral("00002")});
    const QStringList pag = inst.linhas(QStringLiteral("pagamentomensal.rem"));
    ASSERT_EQ(pag.size(), 1);
    EXPECT_TRUE(pag[0].startsWith(QStringLiteral("00000") + emp4 + QStringLiteral("0000000000088.00")));
    EXPECT_EQ(inst.linhas(QStringLiteral("anulacaopagamentomensal.rem")),
              QStringList{emp4 + QStringLiteral("00001") + QStringLiteral("00504") + QStringLiteral("00508") + QStringLiteral("0000000000008.00") +
                          QStringLiteral("20160313") + QStringLiteral("NS")});
    EXPECT_TRUE(r.log.isEmpty());
}

// Partindo das liquidações (e não das fichas de despesa) as anulações são as mesmas, byte a byte:
// a anulada em parte, a sem liquidação de origem, a de fevereiro, a extraorçamentária, a da outra
// entidade.
TEST(LiquidacaoPagamento, AnulacoesMesmosBytesNasDuasFormas)
{
    Instalacao inst;
    prepararExecucao(inst);
    const int linhas = teste::conferirDuasFormas(inst, kAnulLiq,
                                                 {{QStringLiteral("1"), QStringLiteral("02")},
                                                  {QStringLiteral("1"), QStringLiteral("03")},
                                                  {QStringLiteral("2"), QStringLiteral("03")}});
    EXPECT_GE(linhas, 4);
}

} // namespace
