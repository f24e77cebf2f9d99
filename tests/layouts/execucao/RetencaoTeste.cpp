// retencaoempenho.rem numa base pequena, nas duas formas (2014 e a partir de 2015): retenções pela
// data da ordem de pagamento, anulações que se compensam no mesmo dia ou saem negativas em outro,
// conta da retenção (do TCE na ficha extraorçamentária, patrimonial no lançamento de receita),
// exercício da remessa no campo 5, filtro da entidade; e pagamentoretencaoempenho.rem, vetado.
#include "apoio/DuasFormas.h"
#include "apoio/Instalacao.h"

#include <gtest/gtest.h>

using namespace xanto;
using teste::Instalacao;
using teste::conferirDuasFormas;

namespace {

const QString kRet = QStringLiteral("RETENCAOEMPENHO");
const QString kPagRet = QStringLiteral("PAGAMENTORETENCAOEMPENHO");

QString conta(const char* c) { return QString::fromLatin1(c).leftJustified(34); }

// Empenhos, fichas e receitas comuns aos dois exercícios: empenho 1 do ano, empenho 2 do ano
// anterior, empenho 3 da entidade 2; ficha de receita 8001 extraorçamentária (INSS) e 2 orçamentária
// (IRRF, conta patrimonial no lançamento de receita).
void prepararBase(Instalacao& inst, int ano)
{
    const QString a = QString::number(ano), anterior = QString::number(ano - 1);
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, CODLO) VALUES (1, 1, '02', '01', '01', 'N', '999999')"));
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (3, 2, '01', '01', '01', 'N')"));
    inst.sql(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, NEMPG) VALUES (1, 1, ?, 5000, '00001')"), {a + QStringLiteral("-01-05")});
    inst.sql(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, NEMPG, NEMPG_XML) VALUES (2, 1, ?, 900, '00077', ?)"),
             {anterior + QStringLiteral("-11-10"), anterior + QStringLiteral("NE0077")});
    inst.sql(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, NEMPG) VALUES (3, 3, ?, 500, '00003')"), {a + QStringLiteral("-01-05")});
    inst.sql(QStringLiteral("INSERT INTO VIEWLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (1, 1, ?, 1000)"), {a + QStringLiteral("-01-10")});
    inst.sql(QStringLiteral("INSERT INTO VIEWLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (2, 1, ?, 500)"), {anterior + QStringLiteral("-12-01")});
    inst.sql(QStringLiteral("INSERT INTO VIEWLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (3, 1, ?, 500)"), {a + QStringLiteral("-01-10")});
    inst.sql(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, BALCO_TCE) VALUES (8001, 1, '2188.10.01.00', 'S', '218810100')"));
    inst.sql(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (2, 1, '1112.04.31.00', 'N')"));
    inst.sql(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, TITCO) VALUES ('218810100', 'CONSIGNAÇÕES - RGPS/INSS')"));
}

// Uma parcela (DESSUB) com as suas retenções (DESCSUB), ordem de pagamento e lançamentos de receita.
struct Parcela {
    int pkemp, numsub, numliq;
    int numsuba; // 0: nenhuma
    const char* dtpag;
    int ordpg;   // 0: sem ordem
    int empresa;
    QList<QPair<int, const char*>> retencoes; // ficha, valor
};

void inserir(Instalacao& inst, const Parcela& p)
{
    inst.sql(QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, NUMSUBA, DTPAG) VALUES (?, ?, ?, ?, ?)"),
             {p.pkemp, p.numsub, p.numliq, p.numsuba ? QVariant(p.numsuba) : QVariant(), QString::fromLatin1(p.dtpag)});
    if (p.ordpg) {
        inst.sql(QStringLiteral("INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (?, ?, ?)"), {p.pkemp, p.numsub, p.ordpg});
        inst.sql(QStringLiteral("INSERT INTO ORDPAG (ORDPG, EMPRESA, DTPAG) VALUES (?, ?, ?)"), {p.ordpg, p.empresa, QString::fromLatin1(p.dtpag)});
    }
    static int nlanc = 0;
    for (const auto& [ficha, valor] : p.retencoes) {
        inst.sql(QStringLiteral("INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR) VALUES (?, ?, ?, ?)"),
                 {p.pkemp, p.numsub, ficha, QString::fromLatin1(valor)});
        if (ficha == 2)
            inst.sql(QStringLiteral("INSERT INTO RECEIT (NLANC, FICHA, VAREC, DTLAN, PKEMP, NUMSUB, BALCO_PATRIM) VALUES (?, 2, ?, ?, ?, ?, '113510100')"),
                     {++nlanc, QString::fromLatin1(valor), QString::fromLatin1(p.dtpag), p.pkemp, p.numsub});
    }
}

// Exercício 2015: a parcela 10 do empenho 1 (ordem 601) retém INSS e IRRF; a 11 anula o INSS no
// mesmo dia; a 12 anula o IRRF cinco dias depois; o empenho 2 (de 2014) tem retenção na ordem 602;
// a parcela 13 é de fevereiro; a 10 do empenho 3 é da entidade 2.
void preparar2015(Instalacao& inst)
{
    prepararBase(inst, 2015);
    const Parcela parcelas[] = {
        {1, 10, 1, 0, "2015-01-15", 601, 1, {{8001, "100.00"}, {2, "45.30"}}},
        {1, 11, 1, 10, "2015-01-15", 0, 1, {{8001, "-100.00"}}},
        {1, 12, 1, 10, "2015-01-20", 0, 1, {{2, "-45.30"}}},
        {2, 10, 1, 0, "2015-01-18", 602, 1, {{8001, "25.00"}}},
        {1, 13, 1, 0, "2015-02-05", 603, 1, {{8001, "10.00"}}},
        {3, 10, 1, 0, "2015-01-15", 701, 2, {{8001, "12.00"}}},
    };
    for (const Parcela& p : parcelas)
        inserir(inst, p);
}

QString linha(const QString& anoEmpenho, const QString& unidade, const QString& empenho, const QString& exercicio, const char* balco,
              const QString& valor, const QString& data, const QString& op, const QString& liq)
{
    return QStringLiteral("00000") + anoEmpenho + unidade + empenho.leftJustified(10) + exercicio + conta(balco) + valor + data + op + liq;
}

TEST(RetencaoEmpenho, LeiauteDe97)
{
    const Leiaute* l = leiautePorArquivo(QStringLiteral("RETENCAOEMPENHO.REM"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->tamanhoLinha(), 97);
}

TEST(RetencaoEmpenho, Desde2015AnulacaoCompensaNoMesmoDia)
{
    Instalacao inst(QStringLiteral("2015"));
    preparar2015(inst);
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("01"), {kRet});
    QStringList linhas = inst.linhas(QStringLiteral("retencaoempenho.rem"));
    linhas.sort();
    const QString u = QStringLiteral("020101"), ex = QStringLiteral("2015");
    // INSS de 100 anulado no mesmo dia: uma linha zerada. IRRF anulado em outro dia: a retenção e a
    // anulação negativa, ambas na ordem e na liquidação da parcela original. O empenho de 2014
    // leva o exercício 2015 no campo 5.
    EXPECT_EQ(linhas, (QStringList{
                          linha(QStringLiteral("2014"), u, QStringLiteral("2014NE0077"), ex, "218810100", QStringLiteral("0000000000025.00"),
                                QStringLiteral("20150118"), QStringLiteral("00602"), QStringLiteral("00001")),
                          linha(ex, u, QStringLiteral("00001"), ex, "113510100", QStringLiteral("-000000000045.30"), QStringLiteral("20150120"),
                                QStringLiteral("00601"), QStringLiteral("00001")),
                          linha(ex, u, QStringLiteral("00001"), ex, "113510100", QStringLiteral("0000000000045.30"), QStringLiteral("20150115"),
                                QStringLiteral("00601"), QStringLiteral("00001")),
                          linha(ex, u, QStringLiteral("00001"), ex, "218810100", QStringLiteral("0000000000000.00"), QStringLiteral("20150115"),
                                QStringLiteral("00601"), QStringLiteral("00001")),
                      }));
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 97);
    EXPECT_TRUE(r.log.isEmpty());
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Sucesso);
}

TEST(RetencaoEmpenho, Desde2015MesEEntidade)
{
    Instalacao inst(QStringLiteral("2015"));
    preparar2015(inst);
    const struct {
        const char* empresa;
        const char* mes;
        QStringList ordens; // OPORIG das linhas, em ordem
    } casos[] = {
        {"1", "02", {QStringLiteral("00603")}},
        {"1", "03", {}},
        {"2", "01", {QStringLiteral("00701")}},
        {"2", "02", {}},
    };
    for (const auto& c : casos) {
        auto r = inst.gerar(QString::fromLatin1(c.empresa), QString::fromLatin1(c.mes), {kRet});
        QStringList ordens;
        for (const QString& l : inst.linhas(QStringLiteral("retencaoempenho.rem"))) {
            EXPECT_EQ(l.size(), 97);
            ordens.append(l.mid(87, 5));
        }
        ordens.sort();
        EXPECT_EQ(ordens, c.ordens) << c.empresa << "/" << c.mes;
        ASSERT_EQ(r.observador.fechados.size(), 1);
        EXPECT_EQ(r.observador.fechados[0].icone, c.ordens.isEmpty() ? IconeArquivo::SemRegistros : IconeArquivo::Sucesso);
    }
    inst.gerar(QStringLiteral("2"), QStringLiteral("01"), {kRet});
    EXPECT_EQ(inst.linhas(QStringLiteral("retencaoempenho.rem")),
              QStringList{linha(QStringLiteral("2015"), QStringLiteral("010101"), QStringLiteral("00003"), QStringLiteral("2015"), "218810100",
                                QStringLiteral("0000000000012.00"), QStringLiteral("20150115"), QStringLiteral("00701"), QStringLiteral("00001"))});
}

// Exercício 2014: as retenções vêm dos rateios do pagamento, pela data do rateio, e o rateio de
// desconto não duplica a retenção; a anulação sai como está, negativa, na sua data.
void preparar2014(Instalacao& inst)
{
    prepararBase(inst, 2014);
    inst.sql(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA) VALUES ('12345-6', '001', '3563')"));
    const Parcela parcelas[] = {
        {1, 10, 1, 0, "2014-01-14", 0, 1, {{8001, "100.00"}}},
        {1, 11, 1, 10, "2014-01-19", 0, 1, {{8001, "-40.00"}}},
        {1, 12, 1, 0, "2014-02-03", 0, 1, {{8001, "7.00"}}},
        {3, 10, 1, 0, "2014-01-14", 0, 2, {{8001, "12.00"}}},
    };
    for (const Parcela& p : parcelas)
        inserir(inst, p);
    const struct {
        int empresa, pkemp, numsub, ordpg;
        const char* data;
        const char* valor;
        const char* cheque;
    } rateios[] = {
        {1, 1, 10, 601, "2014-01-15", "1000.00", "CH 000123"}, {1, 1, 10, 601, "2014-01-15", "-100.00", "DESCONTO INSS"},
        {1, 1, 11, 605, "2014-01-20", "-400.00", "ESTORNO"},   {1, 1, 12, 610, "2014-02-03", "70.00", "CH 000130"},
        {2, 3, 10, 701, "2014-01-15", "500.00", "CH 9"},
    };
    for (const auto& r : rateios)
        inst.sql(QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (EMPRESA, PKEMP, NUMSUB, ORDPG, DTLAN, CONTA, VALOR, CHEQN) VALUES (?, ?, ?, ?, ?, '12345-6', ?, ?)"),
                 {r.empresa, r.pkemp, r.numsub, r.ordpg, QString::fromLatin1(r.data), QString::fromLatin1(r.valor), QString::fromLatin1(r.cheque)});

}

TEST(RetencaoEmpenho, Em2014PelosRateiosSemDescontos)
{
    Instalacao inst(QStringLiteral("2014"));
    preparar2014(inst);

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("01"), {kRet});
    QStringList linhas = inst.linhas(QStringLiteral("retencaoempenho.rem"));
    linhas.sort();
    const QString ex = QStringLiteral("2014"), u = QStringLiteral("020101"), e = QStringLiteral("00001");
    EXPECT_EQ(linhas, (QStringList{linha(ex, u, e, ex, "218810100", QStringLiteral("-000000000040.00"), QStringLiteral("20140120"),
                                         QStringLiteral("00605"), QStringLiteral("00001")),
                                   linha(ex, u, e, ex, "218810100", QStringLiteral("0000000000100.00"), QStringLiteral("20140115"),
                                         QStringLiteral("00601"), QStringLiteral("00001"))}));
    EXPECT_TRUE(r.log.isEmpty());

    inst.gerar(QStringLiteral("2"), QStringLiteral("01"), {kRet});
    const QStringList entidade2 = inst.linhas(QStringLiteral("retencaoempenho.rem"));
    ASSERT_EQ(entidade2.size(), 1);
    EXPECT_EQ(entidade2[0].mid(63, 29), QStringLiteral("0000000000012.00") + QStringLiteral("20140115") + QStringLiteral("00701"));
}

// A consulta da geração (as retenções do mês primeiro, os lançamentos de receita só das suas
// chaves) e a das regras dão os mesmos bytes. Além da base dos outros testes: uma retenção com três
// lançamentos de receita (dois na mesma conta patrimonial: soma duas vezes ali, uma na outra), uma
// em ficha orçamentária sem lançamento (conta vazia), uma parcela sem ordem e a anulação dela (sem
// entidade: o filtro a tira), uma parcela de janeiro com a ordem de fevereiro, uma parcela com
// duas ordens em meses diferentes, a anulação em janeiro de um pagamento de dezembro, e uma
// segunda parcela na mesma ordem, data e conta, que soma na linha da primeira.
TEST(RetencaoEmpenho, MesmosBytesNasDuasFormas)
{
    {
        Instalacao inst(QStringLiteral("2015"));
        preparar2015(inst);
        inst.sql(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (3, 1, '1113.05.00.00', 'N')"));
        const Parcela parcelas[] = {
            {1, 14, 1, 0, "2015-01-22", 604, 1, {{2, "30.00"}}},
            {1, 15, 1, 0, "2015-01-23", 605, 1, {{3, "8.00"}, {8001, "4.00"}}},
            {1, 16, 1, 0, "2015-01-24", 0, 1, {{8001, "9.00"}}},
            {1, 17, 1, 16, "2015-01-26", 0, 1, {{8001, "-9.00"}}},
            {1, 18, 1, 0, "2015-01-30", 0, 1, {{8001, "6.00"}}},
            {1, 19, 1, 0, "2015-01-25", 0, 1, {{2, "11.00"}}},
            {2, 11, 1, 0, "2014-12-20", 607, 1, {{8001, "25.00"}}},
            {2, 12, 1, 11, "2015-01-05", 0, 1, {{8001, "-25.00"}}},
            {1, 20, 1, 0, "2015-01-15", 0, 1, {{8001, "5.00"}}},
        };
        for (const Parcela& p : parcelas)
            inserir(inst, p);
        inst.sql(QStringLiteral("INSERT INTO RECEIT (NLANC, FICHA, VAREC, DTLAN, PKEMP, NUMSUB, BALCO_PATRIM) VALUES "
                                "(9001, 2, 30, '2015-01-22', 1, 14, '113510200')"));
        inst.sql(QStringLiteral("INSERT INTO RECEIT (NLANC, FICHA, VAREC, DTLAN, PKEMP, NUMSUB, BALCO_PATRIM) VALUES "
                                "(9002, 2, 30, '2015-01-22', 1, 14, '113510100')"));
        inst.sql(QStringLiteral("INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (1, 18, 606)"));
        inst.sql(QStringLiteral("INSERT INTO ORDPAG (ORDPG, EMPRESA, DTPAG) VALUES (606, 1, '2015-02-02')"));
        inst.sql(QStringLiteral("INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (1, 19, 608)"));
        inst.sql(QStringLiteral("INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (1, 19, 609)"));
        inst.sql(QStringLiteral("INSERT INTO ORDPAG (ORDPG, EMPRESA, DTPAG) VALUES (608, 1, '2015-01-25')"));
        inst.sql(QStringLiteral("INSERT INTO ORDPAG (ORDPG, EMPRESA, DTPAG) VALUES (609, 1, '2015-03-02')"));
        inst.sql(QStringLiteral("INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (1, 20, 601)"));
        const int linhas = conferirDuasFormas(inst, kRet,
                                              {{QStringLiteral("1"), QStringLiteral("01")},
                                               {QStringLiteral("1"), QStringLiteral("02")},
                                               {QStringLiteral("1"), QStringLiteral("03")},
                                               {QStringLiteral("2"), QStringLiteral("01")}});
        EXPECT_GE(linhas, 12);

        // A retenção de 30,00 com três lançamentos: 60,00 na conta dos dois iguais, 30,00 na outra;
        // a de ficha orçamentária sem lançamento sai com a conta em branco.
        inst.gerar(QStringLiteral("1"), QStringLiteral("01"), {kRet});
        QStringList valores;
        for (const QString& l : inst.linhas(QStringLiteral("retencaoempenho.rem")))
            if (l.mid(87, 5) == QLatin1String("00604") || l.mid(87, 5) == QLatin1String("00605"))
                valores.append(l.mid(87, 5) + QLatin1Char(' ') + l.mid(29, 34).trimmed() + QLatin1Char(' ') + l.mid(63, 16));
        valores.sort();
        EXPECT_EQ(valores, (QStringList{QStringLiteral("00604 113510100 0000000000060.00"), QStringLiteral("00604 113510200 0000000000030.00"),
                                        QStringLiteral("00605  0000000000008.00"), QStringLiteral("00605 218810100 0000000000004.00")}));
    }
    {
        Instalacao inst(QStringLiteral("2014"));
        preparar2014(inst);
        // Dois lançamentos de receita na retenção de INSS de 100,00: soma duas vezes (a conta é a
        // do tribunal, a mesma nos dois).
        for (int nlanc : {9001, 9002})
            inst.sql(QStringLiteral("INSERT INTO RECEIT (NLANC, FICHA, VAREC, DTLAN, PKEMP, NUMSUB, BALCO_PATRIM) VALUES "
                                    "(?, 8001, 100, '2014-01-14', 1, 10, ?)"),
                     {nlanc, QStringLiteral("11351%1").arg(nlanc)});
        const int linhas = conferirDuasFormas(inst, kRet,
                                              {{QStringLiteral("1"), QStringLiteral("01")},
                                               {QStringLiteral("1"), QStringLiteral("02")},
                                               {QStringLiteral("2"), QStringLiteral("01")}});
        EXPECT_GE(linhas, 4);
        inst.gerar(QStringLiteral("1"), QStringLiteral("01"), {kRet});
        QStringList valores;
        for (const QString& l : inst.linhas(QStringLiteral("retencaoempenho.rem")))
            valores.append(l.mid(63, 16));
        valores.sort();
        EXPECT_EQ(valores, (QStringList{QStringLiteral("-000000000040.00"), QStringLiteral("0000000000200.00")}));
    }
}

// O arquivo vetado nunca sai: em 2015 o construtor nem é chamado; em 2014 é chamado e o gravador
// o recusa (entrada "(Vetado)" sempre desmarcada), sem linha na lista de arquivos.
TEST(PagamentoRetencaoEmpenho, VetadoNuncaProduzArquivo)
{
    for (const char* ano : {"2014", "2015"}) {
        Instalacao inst(QString::fromLatin1(ano));
        QStringList chamados;
        auto r = inst.gerarCom(QStringLiteral("1"), QStringLiteral("01"), [&](const QString& nome) -> FuncaoConstrutor {
            if (nome != kRet && nome != kPagRet)
                return nullptr;
            chamados.append(nome);
            return construtorRegistrado(nome);
        });
        const QStringList esperados = QString::fromLatin1(ano) == QLatin1String("2014") ? QStringList{kRet, kPagRet} : QStringList{kRet};
        EXPECT_EQ(chamados, esperados) << ano;
        EXPECT_EQ(r.observador.criados, QStringList{QStringLiteral("retencaoempenho.rem")}) << ano;
        ASSERT_EQ(r.observador.fechados.size(), 1) << ano;
        EXPECT_EQ(r.observador.fechados[0].arquivo, QStringLiteral("retencaoempenho.rem"));
        EXPECT_FALSE(QFile::exists(inst.destino() + QStringLiteral("/pagamentoretencaoempenho.rem"))) << ano;
    }
}

} // namespace
