// Dispensas e inexigibilidades numa base pequena: licitacaodispensa.rem com as duas origens
// (processos do Compras adjudicados e empenhos de licitação DI01/IN01), as repetidas tiradas pela
// união, a modalidade e o tipo por lote; itemlicitacaodispensa.rem com os fornecedores da última
// sessão e o produto sem unidade; o mês, o ano e a entidade.
#include "apoio/DuasFormas.h"
#include "apoio/Instalacao.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace xanto;
using teste::Instalacao;

namespace {

// Positions are 1-based, as in the layout tables, so mid gets inicio - 1; for example campo(l,
// 911, 6) reads characters 911 to 916, the last six of a 916-wide line.
QString campo(const QString& linha, int inicio, int largura) { return linha.mid(inicio - 1, largura); }
// With truncate set, leftJustified always returns exactly largura characters: "020/2016" at 18
// gets ten trailing spaces, and a 400-character text at 300 keeps only its first 300.
QString texto(const QString& t, int largura) { return t.leftJustified(largura, QLatin1Char(' '), true); }
QString texto(const char* t, int largura) { return texto(QString::fromUtf8(t), largura); }
QString brancos(int n) { return QString(n, QLatin1Char(' ')); }
// A null pointer gives a null QVariant, which the insert binds as SQL NULL; otherwise the ISO text
// becomes a QDate.
QVariant data(const char* iso) { return iso ? QVariant(QDate::fromString(QString::fromLatin1(iso), Qt::ISODate)) : QVariant(); }
// As with data, a null pointer becomes SQL NULL and not an empty string, so "no value" and "" stay
// distinct.
QVariant txt(const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); }
// The list is taken by value, so sorting leaves the caller's copy alone. Sorting makes the
// comparison ignore the generator's row order, and joining gives one string, so a failure shows
// the whole file at once.
std::string ordenadas(QStringList l)
{
    l.sort();
    return l.join(QLatin1Char('\n')).toStdString();
}

const QString kDispensa = QStringLiteral("LICITACAODISPENSA");
const QString kItem = QStringLiteral("ITEMLICITACAODISPENSA");

// Objeto de 400 caracteres (o arquivo leva 300) e histórico de empenho de 1500.
const QString kObjeto = QStringLiteral("Reforma & ampliação ") + QString(380, QLatin1Char('y'));
// 10 + 1490 = 1500 characters of PRODU. The expected empenho line keeps "Aquisicao " plus 290 x,
// so the text is cut to 300 with the accent dropped.
const QString kProdu = QStringLiteral("Aquisição ") + QString(1490, QLatin1Char('x'));

// The defaults describe an adjudicated DIS1 dispensa of entity 1, opened 2016-03-10, with F1 as
// winner and as the only supplier of the last session. Brace initialization fills fields in order,
// so {24, "024/2016", "DIS1", "2016-03-12", "2016-03-10", 2} sets everything up to empresa.
struct Processo {
    int numlic;
    const char* proclic;
    const char* modlic = "DIS1";
    const char* dtadj = "2016-03-12";
    const char* datae = "2016-03-10";
    int empresa = 1;
    const char* discr7 = nullptr;
    QString discr = QStringLiteral("Objeto");
    const char* valor = "100";
    // processo skips the CADPRO insert when this is null, which is how 027 ends up with no winner.
    const char* vencedor = "F1"; // CADPRO; nulo: sem vencedor
    QStringList ultimaSessao = {QStringLiteral("F1")};
};

// PROCLIC is also written to NUMPRO, and COMP is fixed at '5'. Exactly one session (1) is created,
// and its PROLICS rows are the suppliers, so session 1 is both the only and the last session.
void processo(Instalacao& inst, const Processo& p)
{
    inst.sql(QStringLiteral("INSERT INTO CADLIC (NUMLIC, EMPRESA, PROCLIC, NUMPRO, MODLIC, COMP, DATAE, DTADJ, DISCR, DISCR7, VALOR) "
                            "VALUES (?, ?, ?, ?, ?, '5', ?, ?, ?, ?, ?)"),
             {p.numlic, p.empresa, txt(p.proclic), txt(p.proclic), txt(p.modlic), data(p.datae), data(p.dtadj), p.discr, txt(p.discr7),
              txt(p.valor)});
    if (p.vencedor)
        inst.sql(QStringLiteral("INSERT INTO CADPRO (NUMLIC, CODIF) VALUES (?, ?)"), {p.numlic, txt(p.vencedor)});
    inst.sql(QStringLiteral("INSERT INTO CADLIC_SESSAO (NUMLIC, SESSAO) VALUES (?, 1)"), {p.numlic});
    for (const QString& c : p.ultimaSessao)
        inst.sql(QStringLiteral("INSERT INTO PROLICS (NUMLIC, SESSAO, CODIF) VALUES (?, 1, ?)"), {p.numlic, c});
}

// ITEM_AG is given the same value as ITEM, so item numbering does not depend on the grouping
// setting in this file.
void item(Instalacao& inst, int numlic, int item, const char* lote, const char* cadpro, const char* ccusto, const char* quan1, const char* vamed1)
{
    inst.sql(QStringLiteral("INSERT INTO CADPROLIC (NUMLIC, ITEM, ITEM_AG, LOTELIC, CADPRO, QUAN1, VAMED1, CODCCUSTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {numlic, item, item, txt(lote), txt(cadpro), txt(quan1), txt(vamed1), txt(ccusto)});
}

// The fields are filled by position: pkemp, ficha, numlic, datae, vadem, and then optionally produ
// and codif.
struct Empenho {
    int pkemp;
    int ficha;
    int numlic;
    const char* datae;
    const char* vadem;
    QString produ = kProdu;
    const char* codif = "F1";
};

void empenho(Instalacao& inst, const Empenho& e)
{
    // TPEM is always 'OR' and NEMPG is pkemp as text, so empenhos 1 and 2 differ only in columns
    // that the layout does not output.
    inst.sql(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, CODIF, NUMLIC, DATAE, VADEM, TPEM, NEMPG, PRODU) VALUES (?, ?, ?, ?, ?, ?, 'OR', ?, ?)"),
             {e.pkemp, e.ficha, txt(e.codif), e.numlic, data(e.datae), txt(e.vadem), QString::number(e.pkemp), e.produ});
}

// Builds the whole base shared by the tests in this file; each test creates its own Instalacao and
// calls this first.
void preparar(Instalacao& inst)
{
    const char* credor = "INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES (?, ?, ?, ?)";
    // CODTIP '01' comes out as "2" followed by the 14 CNPJ digits; '02' in the next line comes out
    // as "1" followed by the 11 CPF digits left-padded with zeros to 14 ("00052874196355").
    inst.sql(QString::fromLatin1(credor), {QStringLiteral("F1"), QStringLiteral("CONSTRUTORA RIO JUTAÍ LTDA"), QStringLiteral("08.346.219/0001-59"), QStringLiteral("01")});
    inst.sql(QString::fromLatin1(credor), {QStringLiteral("F2"), QStringLiteral("RAIMUNDO NONATO DA SILVA"), QStringLiteral("528.741.963-55"), QStringLiteral("02")});
    // UNIDADE NULL shows up as "00" in the unit prefix, giving "020200" for process 020, whose
    // first item uses CC1.
    inst.sql(QStringLiteral("INSERT INTO CENTROCUSTO (CODCCUSTO, PODER, ORGAO, UNIDADE) VALUES ('CC1', '02', '02', NULL)"));
    inst.sql(QStringLiteral("INSERT INTO CENTROCUSTO (CODCCUSTO, PODER, ORGAO, UNIDADE) VALUES ('CC2', '02', '03', '01')"));
    inst.sql(QStringLiteral("INSERT INTO CADEST (CADPRO, UNID1, DISC1) VALUES ('P1', 'UN', 'Cimento Portland')"));
    // The NULL UNID1 of P2 is what produces the single log entry in
    // ItensPorFornecedorDaUltimaSessao.
    inst.sql(QStringLiteral("INSERT INTO CADEST (CADPRO, UNID1, DISC1) VALUES ('P2', NULL, 'Areia média')"));

    // 020: dispensa adjudicada, dois vencedores, dois fornecedores na última sessão, lote no
    // primeiro item e julgamento global.
    Processo p20{20, "020/2016"};
    // The criterion contains "global" and the first item has lot L1, so the expected type is 'L'.
    // Process 021 uses the same wording but has no items and gets 'I'.
    p20.discr7 = "Menor preço GLOBAL";
    p20.discr = kObjeto;
    // Formatted as 16 characters with two decimals and leading zeros: "0000000015000.50".
    p20.valor = "15000.5";
    p20.ultimaSessao = {QStringLiteral("F1"), QStringLiteral("F2")};
    processo(inst, p20);
    // A second winner for the same process. The expected dispensa file still has only one 020
    // line, so having several winners does not repeat the process.
    inst.sql(QStringLiteral("INSERT INTO CADPRO (NUMLIC, CODIF) VALUES (20, 'F2')"));
    item(inst, 20, 1, "L1", "P1", "CC1", "10", "32.5");
    item(inst, 20, 2, nullptr, "P2", "CC2", "2", "7");
    // Two publications. The line carries the earlier one (20160311, "Diario Oficial" without the
    // accent), not the one from the 15th.
    inst.sql(QStringLiteral("INSERT INTO PUBLICLIC (NUMLIC, DTPUB, TIPOPUBL) VALUES (20, '2016-03-11', 'Diário Oficial')"));
    inst.sql(QStringLiteral("INSERT INTO PUBLICLIC (NUMLIC, DTPUB, TIPOPUBL) VALUES (20, '2016-03-15', 'Mural')"));
    // 021: inexigibilidade sem itens (sem unidade) e sem publicação; julgamento global sem lote: I.
    Processo p21{21, "021/2016", "INE9"};
    p21.discr7 = "Menor preço global";
    p21.discr = QStringLiteral("Show artístico");
    // Default valor "100" becomes "0000000000100.00". With no publication, the date is "00000000"
    // and the vehicle field is 50 blanks.
    processo(inst, p21);
    // 022: dispensa ainda sem adjudicação; 023: DIS8. Os dois só no arquivo de itens.
    processo(inst, {22, "022/2016", "DIS1", nullptr});
    // 022 has a null DTADJ, so it is missing from licitacaodispensa.rem but still produces an item
    // line for F1.
    item(inst, 22, 1, nullptr, "P1", "CC2", "1", "1");
    Processo p23{23, "023/2016", "DIS8"};
    p23.ultimaSessao = {QStringLiteral("F2")};
    // 023 (DIS8) appears only in the item file, for its single last-session supplier F2.
    processo(inst, p23);
    item(inst, 23, 1, nullptr, "P1", "CC2", "1", "1");
    // De fora: outra entidade (024), fevereiro (025), licitação (026), sem vencedor (027), 2015 (028).
    processo(inst, {24, "024/2016", "DIS1", "2016-03-12", "2016-03-10", 2});
    // Empresa 2: it appears only when entity "2" is generated (see MesAnoEEntidade).
    item(inst, 24, 1, nullptr, "P1", "CC2", "1", "1");
    processo(inst, {25, "025/2016", "DIS1", "2016-02-12", "2016-02-10"});
    item(inst, 25, 1, nullptr, "P1", "CC2", "1", "1");
    // PP01 is not a dispensa modality, so 026 is absent in every case, even though it has an item
    // and a winner.
    processo(inst, {26, "026/2016", "PP01"});
    item(inst, 26, 1, nullptr, "P1", "CC2", "1", "1");
    Processo p27{27, "027/2016"};
    p27.vencedor = nullptr;
    processo(inst, p27);
    // Dated 2015, so no March 2016 run returns it.
    processo(inst, {28, "028/2015", "DIS1", "2015-03-12", "2015-03-10"});

    // Empenhos: fichas da entidade 1 (a 2 é extraorçamentária, a 4 sem unidade) e da entidade 2.
    const char* ficha = "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (?, ?, ?, ?, ?, ?)";
    // Ficha 1 (poder 02, orgao 01, unidade 01) gives the "020101" prefix of the 077/2016 line.
    inst.sql(QString::fromLatin1(ficha), {1, 1, QStringLiteral("02"), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("N")});
    // EXTRA 'S': empenho 6 uses this ficha and is left out.
    inst.sql(QString::fromLatin1(ficha), {2, 1, QStringLiteral("02"), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("S")});
    inst.sql(QString::fromLatin1(ficha), {3, 2, QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("N")});
    // UNIDADE NULL gives "020500" for the 078/2016 line.
    inst.sql(QString::fromLatin1(ficha), {4, 1, QStringLiteral("02"), QStringLiteral("05"), QVariant(), QStringLiteral("N")});
    // Only the DI01 and IN01 licitações feed the dispensa file, with modality "02" and "03" just
    // like DIS1 and INE9; 902 (CC01) is there to be excluded.
    inst.sql(QStringLiteral("INSERT INTO CADLICITACAO (NLICITACAO, EMPRESA, PROCLIC, MODLIC) VALUES (900, 1, '077/2016', 'DI01')"));
    inst.sql(QStringLiteral("INSERT INTO CADLICITACAO (NLICITACAO, EMPRESA, PROCLIC, MODLIC) VALUES (901, 1, '078/2016', 'IN01')"));
    inst.sql(QStringLiteral("INSERT INTO CADLICITACAO (NLICITACAO, EMPRESA, PROCLIC, MODLIC) VALUES (902, 1, '079/2016', 'CC01')"));
    // The empenho date 2016-03-15 fills both the opening and the publication fields, and 800
    // becomes "0000000000800.00".
    empenho(inst, {1, 1, 900, "2016-03-15", "800"});
    // The row would give exactly the same output line as empenho 1; the union of the two sources
    // keeps only one.
    empenho(inst, {2, 1, 900, "2016-03-15", "800"}); // igual ao 1 em tudo o que vai ao arquivo
    // The expected lines contain nothing for this negative value, nor any reduced total for 077.
    empenho(inst, {3, 1, 900, "2016-03-16", "-50"}); // anulação
    // PRODU "Show" and supplier F2 on ficha 4, which has no unit.
    empenho(inst, {4, 4, 901, "2016-03-17", "300", QStringLiteral("Show"), "F2"});
    empenho(inst, {5, 1, 902, "2016-03-15", "90"});   // licitação de outra modalidade
    empenho(inst, {6, 2, 900, "2016-03-15", "90"});   // ficha extraorçamentária
    // April: appears only in the entity 1, month 04 case.
    empenho(inst, {7, 1, 900, "2016-04-01", "90"});   // abril
    // Ficha 3 belongs to entity 2, so 077/2016 is also expected in the entity 2, March case.
    empenho(inst, {8, 3, 900, "2016-03-15", "70"});   // entidade 2
}

// The ASSERT stops the test at the first missing layout, before l is dereferenced.
TEST(DispensaLayouts, LarguraDasLinhas)
{
    const struct {
        const char* arquivo;
        int largura;
    } casos[] = {{"LICITACAODISPENSA.REM", 916}, {"ITEMLICITACAODISPENSA.REM", 455}};
    for (const auto& c : casos) {
        const Leiaute* l = leiautePorArquivo(QString::fromLatin1(c.arquivo));
        ASSERT_NE(l, nullptr) << c.arquivo;
        EXPECT_EQ(l->tamanhoLinha(), c.largura) << c.arquivo;
    }
}

TEST(DispensaLicitacao, ProcessosEEmpenhosDoMes)
{
    Instalacao inst;
    preparar(inst);
    // Generates only the dispensa layout for entity "1", month "03". r keeps the log used at the
    // end.
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kDispensa});
    const QStringList linhas = inst.linhas(QStringLiteral("licitacaodispensa.rem"));
    // Fixed filler of 500 blanks between the 300-character object and the publication date. The
    // total is 6+18+8+2+1+300+500+8+50+16+1+6 = 916.
    const QString meio = brancos(500);
    const QStringList esperadas{
        // Unidade do centro de custo sem unidade: 00; primeira publicação; lote global: L.
        QStringLiteral("020200") + texto("020/2016", 18) + QStringLiteral("20160310") + QStringLiteral("02") + QStringLiteral(" ") +
            QStringLiteral("Reforma   ampliacao ") + QString(280, QLatin1Char('y')) + meio + QStringLiteral("20160311") +
            texto("Diario Oficial", 50) + QStringLiteral("0000000015000.50") + QStringLiteral("L") + QStringLiteral("201603"),
        // Sem itens, sem publicação: unidade, data e veículo vazios.
        QStringLiteral("000000") + texto("021/2016", 18) + QStringLiteral("20160310") + QStringLiteral("03") + QStringLiteral(" ") +
            texto("Show artistico", 300) + meio + QStringLiteral("00000000") + brancos(50) + QStringLiteral("0000000000100.00") +
            QStringLiteral("I") + QStringLiteral("201603"),
        // Empenho de dispensa (os dois iguais dão uma linha): a data do empenho é abertura e publicação.
        QStringLiteral("020101") + texto("077/2016", 18) + QStringLiteral("20160315") + QStringLiteral("02") + QStringLiteral(" ") +
            QStringLiteral("Aquisicao ") + QString(290, QLatin1Char('x')) + meio + QStringLiteral("20160315") + brancos(50) +
            QStringLiteral("0000000000800.00") + QStringLiteral("I") + QStringLiteral("201603"),
        // Inexigibilidade; ficha sem unidade: 00.
        QStringLiteral("020500") + texto("078/2016", 18) + QStringLiteral("20160317") + QStringLiteral("03") + QStringLiteral(" ") +
            texto("Show", 300) + meio + QStringLiteral("20160317") + brancos(50) + QStringLiteral("0000000000300.00") + QStringLiteral("I") +
            QStringLiteral("201603"),
    };
    EXPECT_EQ(ordenadas(linhas), ordenadas(esperadas));
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 916);
    // Missing units are checked only by the item layout, so this run must log nothing.
    EXPECT_TRUE(r.log.isEmpty());
}

// The same base is generated several times. The test relies on each gerar replacing the previous
// licitacaodispensa.rem, because it reads the lines after every run.
TEST(DispensaLicitacao, MesAnoEEntidade)
{
    Instalacao inst;
    preparar(inst);
    const struct {
        const char* entidade;
        const char* mes;
        QStringList processos;
    } casos[] = {
        {"2", "03", {"024/2016", "077/2016"}},
        {"1", "02", {"025/2016"}},
        {"1", "04", {"077/2016"}},
        {"1", "05", {}},
    };
    for (const auto& c : casos) {
        inst.gerar(QString::fromLatin1(c.entidade), QString::fromLatin1(c.mes), {kDispensa});
        QStringList processos;
        for (const QString& l : inst.linhas(QStringLiteral("licitacaodispensa.rem"))) {
            // The process number follows the 6-character unit prefix.
            processos.append(campo(l, 7, 18).trimmed());
            // Characters 911 to 916 hold the year and month. All the data selected here is from
            // 2016.
            EXPECT_EQ(campo(l, 911, 6), QStringLiteral("2016") + QString::fromLatin1(c.mes));
        }
        processos.sort();
        EXPECT_EQ(processos, c.processos) << c.entidade << "/" << c.mes;
    }
}

TEST(DispensaItem, ItensPorFornecedorDaUltimaSessao)
{
    Instalacao inst;
    preparar(inst);
    // Only the item layout, entity 1, March.
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kItem});
    const QStringList linhas = inst.linhas(QStringLiteral("itemlicitacaodispensa.rem"));
    // Widths: 18 + 1 + 14 + 50 + 300 + 16 + 10 + 30 + 16 = 455. The name is written without its
    // accent.
    const QString f1 = QStringLiteral("2") + QStringLiteral("08346219000159") + texto("CONSTRUTORA RIO JUTAI LTDA", 50);
    const QString f2 = QStringLiteral("1") + QStringLiteral("00052874196355") + texto("RAIMUNDO NONATO DA SILVA", 50);
    const QString cimento = texto("Cimento Portland", 300);
    const QString areia = texto("Areia media", 300);
    // One line per item for each supplier of the last session: 020 has two items and two suppliers
    // (4 lines), and 022 and 023 have one each. Whether a process was adjudicated does not matter
    // here.
    const QStringList esperadas{
        texto("020/2016", 18) + f1 + cimento + QStringLiteral("0000000000010.00") + texto("L1", 10) + texto("UN", 30) + QStringLiteral("0000000000032.50"),
        texto("020/2016", 18) + f2 + cimento + QStringLiteral("0000000000010.00") + texto("L1", 10) + texto("UN", 30) + QStringLiteral("0000000000032.50"),
        texto("020/2016", 18) + f1 + areia + QStringLiteral("0000000000002.00") + brancos(10) + brancos(30) + QStringLiteral("0000000000007.00"),
        texto("020/2016", 18) + f2 + areia + QStringLiteral("0000000000002.00") + brancos(10) + brancos(30) + QStringLiteral("0000000000007.00"),
        // Sem adjudicação e DIS8 também estão aqui.
        texto("022/2016", 18) + f1 + cimento + QStringLiteral("0000000000001.00") + brancos(10) + texto("UN", 30) + QStringLiteral("0000000000001.00"),
        texto("023/2016", 18) + f2 + cimento + QStringLiteral("0000000000001.00") + brancos(10) + texto("UN", 30) + QStringLiteral("0000000000001.00"),
    };
    EXPECT_EQ(ordenadas(linhas), ordenadas(esperadas));
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 455);
    // A areia sem unidade aparece duas vezes e é registrada uma, na primeira linha em que aparece.
    int primeira = 0;
    // The first 1-based line whose unit field (410 to 439) is blank. The lines are not sorted, so
    // this position can be compared with REGISTRO.
    for (int i = 0; i < linhas.size() && !primeira; ++i)
        if (campo(linhas[i], 410, 30).trimmed().isEmpty())
            primeira = i + 1;
    // Areia has no unit in two lines, but only one entry is expected.
    ASSERT_EQ(r.log.size(), 1);
    EXPECT_EQ(r.log[0].DESCRICAO, QStringLiteral("UNIDADE DE MEDIDA DO PRODUTO NÃO PODE SER VAZIO"));
    EXPECT_EQ(r.log[0].RESOLVER, QStringLiteral("MÓDULO COMPRAS - CADASTRO DE PRODUTOS - (PRODUTO N.º P2)"));
    EXPECT_EQ(r.log[0].REGISTRO, primeira);
    // The closing status counts log entries, not lines.
    EXPECT_EQ(r.observador.fechados.first().status, QStringLiteral("1 REGISTROS COM ERROS!"));

    // The empenhos do not feed the item file, so entity 2 returns only 024 and February returns
    // only 025.
    const struct {
        const char* entidade;
        const char* mes;
        const char* processo;
    } casos[] = {{"2", "03", "024/2016"}, {"1", "02", "025/2016"}};
    for (const auto& c : casos) {
        inst.gerar(QString::fromLatin1(c.entidade), QString::fromLatin1(c.mes), {kItem});
        const QStringList l = inst.linhas(QStringLiteral("itemlicitacaodispensa.rem"));
        ASSERT_EQ(l.size(), 1) << c.mes;
        EXPECT_EQ(campo(l[0], 1, 18), texto(c.processo, 18));
    }
}

// Com o mês também como intervalo de datas os itens são os mesmos, byte a byte, que com só os
// EXTRACT, nos dias da virada do mês e em outro exercício.
TEST(DispensaItem, MesmosBytesNasDuasFormas)
{
    Instalacao inst;
    preparar(inst);
    // 40 opens on the last day of March and 41 on the first day of April, so the month boundary is
    // exercised.
    Processo fim{40, "040/2016"};
    fim.datae = "2016-03-31";
    processo(inst, fim);
    Processo inicio{41, "041/2016"};
    inicio.datae = "2016-04-01";
    processo(inst, inicio);
    for (int numlic : {40, 41})
        item(inst, numlic, 1, "1", "P1", "CC1", "2", "10");
    const int linhas = teste::conferirDuasFormas(inst, kItem,
                                                 {{QStringLiteral("1"), QStringLiteral("02")},
                                                  {QStringLiteral("1"), QStringLiteral("03")},
                                                  {QStringLiteral("1"), QStringLiteral("04")},
                                                  {QStringLiteral("2"), QStringLiteral("03")}});
    // The lower bound keeps the comparison from passing on runs that produce nothing.
    EXPECT_GE(linhas, 3);
}

} // namespace
