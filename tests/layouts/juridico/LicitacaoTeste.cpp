// Arquivos das licitações numa base pequena: licitacao.rem (modalidade, critério, natureza, tipo
// por lote ou item), licitacaohistorico.rem (publicações), itemlicitacao.rem (última sessão,
// situação do item, datas por modalidade, numeração agrupada), cotacao.rem (vencedor do item) e
// licitacaoempenho.rem (empenhos de qualquer mês), com o mês, o ano e a entidade.
#include "apoio/Instalacao.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>

#include <iterator>
#include <tuple>

using namespace xanto;
using teste::Instalacao;

namespace {

// 1-based position, as in the layout tables.
QString campo(const QString& linha, int inicio, int largura) { return linha.mid(inicio - 1, largura); }
QString texto(const QString& t, int largura) { return t.leftJustified(largura, QLatin1Char(' '), true); }
// UTF-8 conversion for expected texts that contain accented characters.
QString L(const char* t) { return QString::fromUtf8(t); }

QVariant data(const char* iso) { return iso ? QVariant(QDate::fromString(QString::fromLatin1(iso), Qt::ISODate)) : QVariant(); }
QVariant txt(const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); }

// The tests fill this with designated initializers, which C++20 requires in declaration order. The
// defaults are a TOM3 process with COMP "2", entity 1, opened 2016-03-10, with zero value.
struct Processo {
    int numlic;
    const char* proclic;
    const char* modlic = "TOM3";
    const char* comp = "2";
    const char* datae = "2016-03-10";
    int empresa = 1;
    const char* discr7 = nullptr;
    const char* registropreco = nullptr;
    const char* chamadapub = nullptr;
    const char* dthom = nullptr;
    const char* dtenv = nullptr;
    const char* discr = "Objeto";
    const char* valor = "0";
};

// Creates only CADLIC. Sessions, items and publications are added separately, so a process can
// lack any of them.
void processo(Instalacao& inst, const Processo& p)
{
    inst.sql(QStringLiteral("INSERT INTO CADLIC (NUMLIC, EMPRESA, PROCLIC, NUMPRO, MODLIC, COMP, DATAE, DTENV, DTHOM, DISCR, DISCR7, VALOR, "
                            "REGISTROPRECO, CHAMADAPUB) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {p.numlic, p.empresa, txt(p.proclic), txt(p.proclic), txt(p.modlic), txt(p.comp), data(p.datae), data(p.dtenv), data(p.dthom),
              txt(p.discr), txt(p.discr7), txt(p.valor), txt(p.registropreco), txt(p.chamadapub)});
}

// itemAg is kept separate from item so that the numbering tests can tell the grouped number from
// the plain one; numorc is NULL by default.
struct Item {
    int numlic;
    int item;
    int itemAg;
    const char* lote = nullptr;
    const char* cadpro = "P1";
    const char* quan1 = "1";
    const char* ccusto = "CC2";
    QVariant numorc = {};
};

void item(Instalacao& inst, const Item& i)
{
    // VAMED1 is always 1 here; no test in this file depends on it.
    inst.sql(QStringLiteral("INSERT INTO CADPROLIC (NUMLIC, ITEM, ITEM_AG, LOTELIC, CADPRO, QUAN1, VAMED1, NUMORC, CODCCUSTO) "
                            "VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)"),
             {i.numlic, i.item, i.itemAg, txt(i.lote), txt(i.cadpro), txt(i.quan1), i.numorc, txt(i.ccusto)});
}

// The EDITAL flag tells the edital publication apart from the others. In later tests, ED-7 (EDITAL
// 'S') fills the edital number and date, and the Diário Oficial row fills the publication date.
void publicacao(Instalacao& inst, int numlic, const char* numero, const char* dtpub, const char* tipo, const char* edital)
{
    inst.sql(QStringLiteral("INSERT INTO PUBLICLIC (NUMLIC, NROPUBL, DTPUB, TIPOPUBL, EDITAL) VALUES (?, ?, ?, ?, ?)"),
             {numlic, txt(numero), data(dtpub), txt(tipo), txt(edital)});
}

// Sessões 1..ultima e os licitantes da última.
void sessoes(Instalacao& inst, int numlic, int ultima, const QStringList& licitantes)
{
    // Creates every session up to ultima, but licitantes are added only to the last one, which is
    // the session the item files read.
    for (int s = 1; s <= ultima; ++s)
        inst.sql(QStringLiteral("INSERT INTO CADLIC_SESSAO (NUMLIC, SESSAO) VALUES (?, ?)"), {numlic, s});
    for (const QString& c : licitantes)
        inst.sql(QStringLiteral("INSERT INTO PROLICS (NUMLIC, SESSAO, CODIF) VALUES (?, ?, ?)"), {numlic, ultima, c});
}

// A null itemNum with a lote gives a lot-level status record; a null aceito gives a record that
// exists but has no ACEITO.
void situacao(Instalacao& inst, int numlic, int sessao, QVariant itemNum, const char* lote, const char* aceito)
{
    inst.sql(QStringLiteral("INSERT INTO CADPRO_STATUS (NUMLIC, SESSAO, ITEM, LOTELIC, ACEITO) VALUES (?, ?, ?, ?, ?)"),
             {numlic, sessao, itemNum, txt(lote), txt(aceito)});
}

// Centros de custo, produtos, credores e o parâmetro de numeração agrupada.
void prepararCompras(Instalacao& inst)
{
    inst.sql(QStringLiteral("INSERT INTO CENTROCUSTO (CODCCUSTO, PODER, ORGAO, UNIDADE) VALUES ('CC1', '02', '02', NULL)"));
    inst.sql(QStringLiteral("INSERT INTO CENTROCUSTO (CODCCUSTO, PODER, ORGAO, UNIDADE) VALUES ('CC2', '02', '01', '01')"));
    inst.sql(QStringLiteral("INSERT INTO CADEST (CADPRO, UNID1, DISC1) VALUES ('P1', 'UN', 'CANETA ESFEROGRAFICA AZUL')"));
    inst.sql(QStringLiteral("INSERT INTO CADEST (CADPRO, UNID1, DISC1) VALUES ('P2', 'CX', 'PAPEL A4')"));
    // P3 (NULL) and P4 (two spaces) both count as a missing unit in
    // ProdutoSemUnidadeRegistradoUmaVez.
    inst.sql(QStringLiteral("INSERT INTO CADEST (CADPRO, UNID1, DISC1) VALUES ('P3', NULL, 'SERVICO SEM UNIDADE')"));
    inst.sql(QStringLiteral("INSERT INTO CADEST (CADPRO, UNID1, DISC1) VALUES ('P4', '  ', 'OUTRO SEM UNIDADE')"));
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES ('10', 'CONSTRUTORA RIO NEGRO LTDA', '08.346.219/0001-59', '01')"));
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES ('20', 'RAIMUNDO NONATO DA SILVA', '528.741.963-55', '02')"));
    // CODTIP '05' becomes "3" in the cotação lines; '01' becomes "2" and '02' becomes "1".
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES ('30', 'COOPERATIVA DO JUTAI', '12.987.346/0001-04', '05')"));
    // AGRUPACAO '1' makes item numbers use ITEM_AG; ParametroDeAgrupamento changes this row.
    inst.sql(QStringLiteral("INSERT INTO PARAMCOPRAS (ID, AGRUPACAO) VALUES (1, '1')"));
}

// Keys each line by its trimmed 18-character process field. A repeated process keeps only its last
// line, so the size counts distinct processes.
QHash<QString, QString> porProcesso(const QStringList& linhas, int inicio)
{
    QHash<QString, QString> h;
    for (const QString& l : linhas)
        h.insert(campo(l, inicio, 18).trimmed(), l);
    return h;
}

// ---------------------------------------------------------------- licitacao.rem

TEST(Licitacao, LinhaCompleta)
{
    Instalacao inst(QStringLiteral("2016"));
    prepararCompras(inst);
    // PP01 gives modality "05". The global criterion with a lot on the first item gives criterion
    // "1" and type 'L'; N/N gives nature "1". 12345.6 becomes "0000000012345.60".
    processo(inst, {.numlic = 1, .proclic = "007/2016", .modlic = "PP01", .comp = "5", .discr7 = "Menor Preco Global", .registropreco = "N",
                    .chamadapub = "N", .discr = "Aquisicao de material de expediente", .valor = "12345.6"});
    // O primeiro item tem lote e um centro de custo sem unidade ("00").
    item(inst, {.numlic = 1, .item = 1, .itemAg = 1, .lote = "L1", .ccusto = "CC1"});
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("LICITACAO")});
    const QStringList linhas = inst.linhas(QStringLiteral("licitacao.rem"));
    ASSERT_EQ(linhas.size(), 1);
    // Widths: 6+18+2+1+2+1+300+1+16+1+6 = 354. This places the modality at 25, the criterion at
    // 27, the nature at 30 and the type at 348, which are the positions the next test reads.
    EXPECT_EQ(linhas[0], QStringLiteral("020200") + texto(L("007/2016"), 18) + QStringLiteral("05") + QStringLiteral("1") + QStringLiteral("  ") +
                             QStringLiteral("1") + texto(L("Aquisicao de material de expediente"), 300) + QStringLiteral(" ") +
                             QStringLiteral("0000000012345.60") + QStringLiteral("L") + QStringLiteral("201603"));
    EXPECT_EQ(linhas[0].size(), 354);
    EXPECT_TRUE(r.log.isEmpty());
}

TEST(Licitacao, ModalidadeCriterioNaturezaETipo)
{
    struct Caso {
        int numlic;
        const char* modlic;
        const char* discr7;
        const char* registropreco;
        const char* chamadapub;
        const char* lote; // do primeiro item; nullptr: processo sem itens
        const char* modalidade;
        const char* criterio;
        const char* natureza;
        const char* tipo;
    };
    // The rows pin the mappings: the criterion text is matched without regard to case; "POR ITEM"
    // with a lot still gives 'I'; CS01 gives criterion "0" whatever its text; unknown modalities
    // give "00"; and a lot of "" counts as no lot.
    const Caso casos[] = {
        {1, "PP01", "menor preco global", "N", "N", "L1", "05", "1", "1", "L"},
        {2, "PP01", "MENOR PRECO GLOBAL", "N", "N", nullptr, "05", "1", "1", "I"},
        {3, "CCO2", "MENOR PRECO POR ITEM", "S", "S", "L1", "01", "1", "2", "I"},
        {4, "CCO5", "MAIOR PRECO", "N", "S", nullptr, "01", "4", "3", "I"},
        {5, "TOM3", "MELHOR TECNICA", nullptr, "S", nullptr, "02", "2", "1", "I"},
        {6, "TOM6", "TECNICA E PRECO", "N", nullptr, nullptr, "02", "3", "1", "I"},
        {7, "CON4", "OUTRO CRITERIO", "N", "N", nullptr, "03", "8", "1", "I"},
        {8, "CON7", nullptr, "N", "N", nullptr, "03", "8", "1", "I"},
        {9, "CS01", "MENOR PRECO GLOBAL", "N", "N", "L1", "04", "0", "1", "L"},
        {10, "PE01", "MENOR PREÇO", "N", "N", nullptr, "06", "8", "1", "I"}, // a palavra do critério é procurada sem acento
        {11, "LEIL", "MAIOR PRECO", "N", "N", nullptr, "07", "4", "1", "I"},
        {12, "XX99", "MENOR PRECO", "N", "N", nullptr, "00", "1", "1", "I"},
        {13, "PP01", "GLOBAL", "N", "N", "", "05", "8", "1", "I"}, // item com lote vazio
    };
    Instalacao inst(QStringLiteral("2016"));
    prepararCompras(inst);
    for (const Caso& c : casos) {
        // proc must outlive the processo call, since only its constData pointer is stored in the
        // struct.
        const QByteArray proc = QByteArray::number(c.numlic);
        processo(inst, {.numlic = c.numlic, .proclic = proc.constData(), .modlic = c.modlic, .discr7 = c.discr7, .registropreco = c.registropreco,
                        .chamadapub = c.chamadapub});
        // Processes without a lot get no item, so their unit prefix is "000000"; those with one
        // use CC2 and get "020101".
        if (c.lote)
            item(inst, {.numlic = c.numlic, .item = 1, .itemAg = 1, .lote = c.lote});
    }
    // Fora do arquivo: dispensas e inexigibilidade, outro mês, outro ano, outra entidade.
    processo(inst, {.numlic = 20, .proclic = "DIS1", .modlic = "DIS1"});
    processo(inst, {.numlic = 21, .proclic = "DIS8", .modlic = "DIS8"});
    processo(inst, {.numlic = 22, .proclic = "INE9", .modlic = "INE9"});
    processo(inst, {.numlic = 23, .proclic = "ABRIL", .datae = "2016-04-01"});
    processo(inst, {.numlic = 24, .proclic = "ANO2015", .datae = "2015-03-10"});
    processo(inst, {.numlic = 25, .proclic = "ENT2", .empresa = 2});

    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("LICITACAO")});
    const QStringList linhas = inst.linhas(QStringLiteral("licitacao.rem"));
    const auto h = porProcesso(linhas, 7);
    // Every case gives exactly one distinct process and none of the six extra processes appears.
    ASSERT_EQ(h.size(), int(std::size(casos)));
    for (const Caso& c : casos) {
        const QString l = h.value(QString::number(c.numlic));
        SCOPED_TRACE(c.numlic);
        ASSERT_EQ(l.size(), 354);
        EXPECT_EQ(campo(l, 25, 2), L(c.modalidade));
        EXPECT_EQ(campo(l, 27, 1), L(c.criterio));
        EXPECT_EQ(campo(l, 30, 1), L(c.natureza));
        EXPECT_EQ(campo(l, 348, 1), L(c.tipo));
        EXPECT_EQ(campo(l, 1, 6), QString::fromLatin1(c.lote ? "020101" : "000000"));
    }

    // Entity 2 in the same month returns only its own process.
    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {QStringLiteral("LICITACAO")});
    EXPECT_EQ(porProcesso(inst.linhas(QStringLiteral("licitacao.rem")), 7).keys(), QStringList{QStringLiteral("ENT2")});
}

// ---------------------------------------------------------------- licitacaohistorico.rem

TEST(LicitacaoHistorico, PublicacoesEVerificacoes)
{
    Instalacao inst(QStringLiteral("2016"));
    prepararCompras(inst);
    // DTENV 2016-03-01 shows up as the last field of the H1 line.
    processo(inst, {.numlic = 1, .proclic = "H1", .modlic = "PP01", .dtenv = "2016-03-01"});
    item(inst, {.numlic = 1, .item = 1, .itemAg = 1});
    publicacao(inst, 1, "12", "2016-03-02", "JORNAL A CRITICA", "S");
    // The vehicle is in mixed case with an accent, yet it is still taken as the Diário Oficial
    // publication: its number comes out as "000345".
    publicacao(inst, 1, "345", "2016-03-03", "Diário Oficial do Município", nullptr); // maiúsculas pela base, com acento
    // Uma dispensa e uma licitação sem publicação nenhuma; outro mês fica de fora.
    processo(inst, {.numlic = 2, .proclic = "H2", .modlic = "DIS1"});
    // H2 (a dispensa) and H3 have no publication at all; both still produce lines and trigger the
    // checks below.
    processo(inst, {.numlic = 3, .proclic = "H3", .modlic = "TOM3"});
    // February: its publication must not leak into the March run.
    processo(inst, {.numlic = 4, .proclic = "H4", .datae = "2016-02-10"});
    publicacao(inst, 4, "1", "2016-02-02", "DIARIO OFICIAL", "S");

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("LICITACAOHISTORICO")});
    const QStringList linhas = inst.linhas(QStringLiteral("licitacaohistorico.rem"));
    const auto h = porProcesso(linhas, 7);
    ASSERT_EQ(h.size(), 3);
    // Numbers are zero-padded to 6 and dates have 8 digits: 6+18+6+8+6+8 = 52.
    EXPECT_EQ(h.value(QStringLiteral("H1")),
              QStringLiteral("020101") + texto(L("H1"), 18) + QStringLiteral("000012") + QStringLiteral("20160302") + QStringLiteral("000345") +
                  QStringLiteral("20160301"));
    // No items gives "000000", and no publications gives 28 zeros.
    EXPECT_EQ(h.value(QStringLiteral("H2")), QStringLiteral("000000") + texto(L("H2"), 18) + QString(28, QLatin1Char('0')));
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 52);

    // H2 e H3 sem publicação: cada mensagem uma vez, com o processo do primeiro registro.
    ASSERT_EQ(r.log.size(), 2);
    // REGISTRO is 1-based, so subtract 1. The lines are not sorted, and either H2 or H3 may come
    // first.
    const QString primeiro = campo(linhas[r.log[0].REGISTRO - 1], 7, 18).trimmed();
    EXPECT_TRUE(primeiro == QLatin1String("H2") || primeiro == QLatin1String("H3"));
    const QString resolver = L("MÓDULO COMPRAS - CADASTRO DE LICITAÇÕES - PUBLICAÇÕES (LICITAÇÃO N.º ") + primeiro + QStringLiteral(")");
    EXPECT_EQ(r.log[0].DESCRICAO, L("NÚMERO DE PUBLICAÇÃO DE DIÁRIO OFICIAL DA LICITAÇÃO NÃO PODE SER VAZIO"));
    EXPECT_EQ(r.log[0].RESOLVER, resolver);
    EXPECT_EQ(r.log[1].DESCRICAO, L("DATA DE PUBLICAÇÃO DO TIPO EDITAL DA LICITAÇÃO NÃO PODE SER VAZIO"));
    EXPECT_EQ(r.log[1].RESOLVER, resolver);
    // Both messages point to the same first record; the second process with the same faults adds
    // nothing to the log.
    EXPECT_EQ(r.log[1].REGISTRO, r.log[0].REGISTRO);
    // Two messages, so the status reports 2.
    EXPECT_EQ(r.observador.fechados.first().status, QStringLiteral("2 REGISTROS COM ERROS!"));
}

// ---------------------------------------------------------------- itemlicitacao.rem

// Processo 31 com duas sessões: na última, dois licitantes; situações por item e por lote.
void prepararItens(Instalacao& inst)
{
    prepararCompras(inst);
    // Homologated on 2016-03-20, which shows up as the homologation date of every item line.
    processo(inst, {.numlic = 31, .proclic = "I1", .modlic = "TOM3", .comp = "2", .dthom = "2016-03-20"});
    publicacao(inst, 31, "ED-7", "2016-03-01", "JORNAL", "S");
    publicacao(inst, 31, "99", "2016-03-04", "DIARIO OFICIAL", nullptr);
    // Session 1 has three licitantes; session 2, added next with licitantes 10 and 20 only, is the
    // last one, so each item gives two lines.
    sessoes(inst, 31, 1, {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")});
    inst.sql(QStringLiteral("INSERT INTO CADLIC_SESSAO (NUMLIC, SESSAO) VALUES (31, 2)"));
    for (const char* c : {"10", "20"})
        inst.sql(QStringLiteral("INSERT INTO PROLICS (NUMLIC, SESSAO, CODIF) VALUES (31, 2, ?)"), {L(c)});
}

TEST(LicitacaoItem, UltimaSessaoESituacaoDoItem)
{
    struct Caso {
        int item;
        const char* lote;
        const char* cadpro;
        const char* situacaoItem;  // ACEITO do item na última sessão ("-": sem registro)
        const char* situacaoLote;  // ACEITO do lote na última sessão ("-": sem registro)
        const char* esperado;
    };
    // ACEITO D gives "02", F and N give "03", and S gives "01". A lot record applies only when the
    // item has no record of its own in the last session.
    const Caso casos[] = {
        {1, nullptr, "P1", "D", "-", "02"},
        {2, nullptr, "P2", "F", "-", "03"},
        {3, nullptr, "P1", "N", "-", "03"},
        {4, nullptr, "P1", "S", "-", "01"},
        {5, "LOTE1", "P2", "-", "D", "02"},   // pelo lote
        {6, "LOTE2", "P1", "", "F", "01"},    // o registro do item vence o do lote, mesmo sem ACEITO
        {7, "LOTE3", "P1", "-", "N", "03"},
        {8, nullptr, "P1", "-", "-", "01"},    // só tem registro na primeira sessão: regra da modalidade
    };
    Instalacao inst(QStringLiteral("2016"));
    prepararItens(inst);
    for (const Caso& c : casos) {
        // itemAg = 100 + item, so item 1 is read back as "00101"; 10.5 becomes "0000000000010.50".
        item(inst, {.numlic = 31, .item = c.item, .itemAg = 100 + c.item, .lote = c.lote, .cadpro = c.cadpro, .quan1 = "10.5"});
        // "-" means no record at all; "" gives a record whose ACEITO is NULL, which still
        // overrides the lot (case 6).
        if (QByteArray(c.situacaoItem) != "-")
            situacao(inst, 31, 2, c.item, nullptr, *c.situacaoItem ? c.situacaoItem : nullptr);
        if (QByteArray(c.situacaoLote) != "-")
            situacao(inst, 31, 2, QVariant(), c.lote, c.situacaoLote);
    }
    // A record in session 1 only: item 8 ignores it and falls back to the COMP rule, which gives
    // "01" for COMP 2.
    situacao(inst, 31, 1, 8, nullptr, "D");
    // Sem sessão, sem itens no arquivo; dispensa e outro mês ficam de fora.
    processo(inst, {.numlic = 32, .proclic = "SEMSESSAO"});
    item(inst, {.numlic = 32, .item = 1, .itemAg = 1});
    processo(inst, {.numlic = 33, .proclic = "DISP", .modlic = "DIS1"});
    item(inst, {.numlic = 33, .item = 1, .itemAg = 1});
    sessoes(inst, 33, 1, {QStringLiteral("10")});
    processo(inst, {.numlic = 34, .proclic = "ABRIL", .datae = "2016-04-10"});
    item(inst, {.numlic = 34, .item = 1, .itemAg = 1});
    sessoes(inst, 34, 1, {QStringLiteral("10")});

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("ITEMLICITACAO")});
    const QStringList linhas = inst.linhas(QStringLiteral("itemlicitacao.rem"));
    // Cada item uma vez por licitante da última sessão (dois).
    ASSERT_EQ(linhas.size(), 2 * int(std::size(casos)));
    QHash<QString, QStringList> porItem;
    for (const QString& l : linhas) {
        EXPECT_EQ(l.size(), 421);
        EXPECT_EQ(campo(l, 1, 18), texto(L("I1"), 18));
        // Groups by the 5-character item number at 43 to 47.
        porItem[campo(l, 43, 5)].append(l);
    }
    for (const Caso& c : casos) {
        const QStringList ls = porItem.value(QStringLiteral("%1").arg(100 + c.item, 5, 10, QLatin1Char('0')));
        SCOPED_TRACE(c.item);
        ASSERT_EQ(ls.size(), 2);
        // The layout has no supplier field, so both licitante copies of an item are identical.
        EXPECT_EQ(ls[0], ls[1]);
        EXPECT_EQ(campo(ls[0], 410, 2), L(c.esperado));
    }
    const QString itemUm = porItem.value(QStringLiteral("00101")).value(0);
    // Widths: 18+16+8+5+300+16+8+8+30+2+10 = 421. The homologation date sits at 364, the
    // publication date at 372, the unit at 380, the status at 410 and the lot at 412.
    EXPECT_EQ(itemUm, texto(L("I1"), 18) + texto(L("ED-7"), 16) + QStringLiteral("20160301") + QStringLiteral("00101") +
                             texto(L("CANETA ESFEROGRAFICA AZUL"), 300) + QStringLiteral("0000000000010.50") + QStringLiteral("20160320") +
                             QStringLiteral("20160304") + texto(L("UN"), 30) + QStringLiteral("02") + QString(10, QLatin1Char(' ')));
    EXPECT_EQ(campo(porItem.value(QStringLiteral("00105")).value(0), 412, 10), texto(L("LOTE1"), 10));
    EXPECT_TRUE(r.log.isEmpty());
}

// Sem registro de situação: 5 nas modalidades 4 a 7 do COMP. Datas: nas modalidades 04, 05 e 06
// vão zeradas e não são conferidas; nas outras, conferidas.
TEST(LicitacaoItem, DatasESituacaoPorModalidade)
{
    struct Caso {
        const char* comp;
        const char* dthom;
        const char* dtpub;
        const char* campoHom;
        const char* campoPub;
        bool mensagens;
        const char* situacao;
    };
    // One process (40) is reused; each case rewrites COMP and DTHOM and replaces the publications,
    // so earlier cases leave nothing behind.
    const Caso casos[] = {
        {"2", "2016-03-20", "2016-03-04", "20160320", "20160304", false, "01"},
        {"2", nullptr, nullptr, "00000000", "00000000", true, "01"},
        {"4", "2016-03-20", "2016-03-04", "00000000", "00000000", false, "05"},
        {"5", nullptr, nullptr, "00000000", "00000000", false, "05"},
        {"6", nullptr, nullptr, "00000000", "00000000", false, "05"},
        {"7", nullptr, nullptr, "00000000", "00000000", true, "05"},
        {nullptr, nullptr, nullptr, "00000000", "00000000", true, "01"},
    };
    Instalacao inst(QStringLiteral("2016"));
    prepararCompras(inst);
    processo(inst, {.numlic = 40, .proclic = "D1"});
    item(inst, {.numlic = 40, .item = 1, .itemAg = 1});
    sessoes(inst, 40, 1, {QStringLiteral("10")});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.comp ? c.comp : "nulo");
        inst.sql(QStringLiteral("UPDATE CADLIC SET COMP = ?, DTHOM = ? WHERE NUMLIC = 40"), {txt(c.comp), data(c.dthom)});
        // Clears publications left by the previous case, leaving at most one.
        inst.sql(QStringLiteral("DELETE FROM PUBLICLIC"));
        if (c.dtpub)
            publicacao(inst, 40, "5", c.dtpub, "DIARIO OFICIAL", nullptr);
        auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("ITEMLICITACAO")});
        const QStringList linhas = inst.linhas(QStringLiteral("itemlicitacao.rem"));
        ASSERT_EQ(linhas.size(), 1);
        EXPECT_EQ(campo(linhas[0], 364, 8), L(c.campoHom));
        EXPECT_EQ(campo(linhas[0], 372, 8), L(c.campoPub));
        EXPECT_EQ(campo(linhas[0], 410, 2), L(c.situacao));
        if (!c.mensagens) {
            EXPECT_TRUE(r.log.isEmpty());
            continue;
        }
        // When expected, the publication message comes first and the homologation message second,
        // each with its own path to fix it.
        ASSERT_EQ(r.log.size(), 2);
        EXPECT_EQ(r.log[0].DESCRICAO, L("DATA DE PUBLICAÇÃO DA LICITAÇÃO NÃO PODE SER VAZIO"));
        EXPECT_EQ(r.log[0].RESOLVER, L("MÓDULO COMPRAS - CADASTRO DE LICITAÇÕES - PUBLICAÇÕES (LICITAÇÃO N.º D1)"));
        EXPECT_EQ(r.log[1].DESCRICAO, L("DATA DE HOMOLOGAÇÃO DA LICITAÇÃO NÃO PODE SER VAZIO"));
        EXPECT_EQ(r.log[1].RESOLVER, L("MÓDULO COMPRAS - CADASTRO DE LICITAÇÕES (LICITAÇÃO N.º D1)"));
    }
}

TEST(LicitacaoItem, ProdutoSemUnidadeRegistradoUmaVez)
{
    Instalacao inst(QStringLiteral("2016"));
    prepararCompras(inst);
    // COMP 5, so the status does not matter here; only the unit is being tested.
    processo(inst, {.numlic = 50, .proclic = "U1", .comp = "5"});
    item(inst, {.numlic = 50, .item = 1, .itemAg = 1, .cadpro = "P3"});
    item(inst, {.numlic = 50, .item = 2, .itemAg = 2, .cadpro = "P4"});
    item(inst, {.numlic = 50, .item = 3, .itemAg = 3, .cadpro = "P1"});
    sessoes(inst, 50, 1, {QStringLiteral("10")});
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("ITEMLICITACAO")});
    const QStringList linhas = inst.linhas(QStringLiteral("itemlicitacao.rem"));
    ASSERT_EQ(linhas.size(), 3);
    // P3 and P4 both lack a unit, yet only one message is logged, naming whichever product is on
    // the first line flagged.
    ASSERT_EQ(r.log.size(), 1);
    const QString primeiro = campo(linhas[r.log[0].REGISTRO - 1], 43, 5) == QLatin1String("00001") ? QStringLiteral("P3") : QStringLiteral("P4");
    // P1 has a unit and is never the flagged line.
    EXPECT_NE(campo(linhas[r.log[0].REGISTRO - 1], 43, 5), QStringLiteral("00003"));
    EXPECT_EQ(r.log[0].DESCRICAO, L("UNIDADE DE MEDIDA DO PRODUTO NÃO PODE SER VAZIO"));
    EXPECT_EQ(r.log[0].RESOLVER, L("MÓDULO COMPRAS - CADASTRO DE PRODUTOS - (PRODUTO N.º ") + primeiro + QStringLiteral(")"));
    for (const QString& l : linhas) {
        if (campo(l, 43, 5) != QLatin1String("00003")) {
            // The missing unit, whether NULL or spaces, comes out as 30 blanks.
            EXPECT_EQ(campo(l, 380, 30), QString(30, QLatin1Char(' ')));
        }
    }
}

// ---------------------------------------------------------------- numeração agrupada

// O número do item nos dois arquivos: o agrupado quando o parâmetro é '1' ou vazio, senão o do item.
TEST(LicitacaoNumeracaoItens, ParametroDeAgrupamento)
{
    struct Caso {
        const char* sql;
        const char* seqItem;
    };
    // The cases run in order on the same row. The DELETE must come last, because the UPDATEs after
    // it would find no row.
    const Caso casos[] = {
        {"UPDATE PARAMCOPRAS SET AGRUPACAO = '1' WHERE ID = 1", "00011"},
        {"UPDATE PARAMCOPRAS SET AGRUPACAO = 'N' WHERE ID = 1", "00001"},
        {"UPDATE PARAMCOPRAS SET AGRUPACAO = NULL WHERE ID = 1", "00011"},
        {"DELETE FROM PARAMCOPRAS", "00001"},
    };
    Instalacao inst(QStringLiteral("2016"));
    prepararCompras(inst);
    processo(inst, {.numlic = 60, .proclic = "G1"});
    item(inst, {.numlic = 60, .item = 1, .itemAg = 11, .numorc = 600});
    sessoes(inst, 60, 1, {QStringLiteral("10")});
    // Quote 600 has one supplier, 10, who wins item 1, so cotacao.rem has exactly one line.
    inst.sql(QStringLiteral("INSERT INTO CADORC (NUMORC) VALUES (600)"));
    inst.sql(QStringLiteral("INSERT INTO ICADORC (NUMORC, ITEM, QTD) VALUES (600, 1, 1)"));
    inst.sql(QStringLiteral("INSERT INTO FCADORC (NUMORC, CODIF) VALUES (600, '10')"));
    inst.sql(QStringLiteral("INSERT INTO VCADORC (NUMORC, ITEM, VLRUNI, GANHOU) VALUES (600, 1, 1, '10')"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        inst.sql(L(c.sql));
        inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("ITEMLICITACAO"), QStringLiteral("COTACAO")});
        const QStringList itens = inst.linhas(QStringLiteral("itemlicitacao.rem"));
        const QStringList cotacoes = inst.linhas(QStringLiteral("cotacao.rem"));
        ASSERT_EQ(itens.size(), 1);
        ASSERT_EQ(cotacoes.size(), 1);
        EXPECT_EQ(campo(itens[0], 43, 5), L(c.seqItem));
        // The cotação line puts the item number at 59 to 63 and follows the same rule as the item
        // file.
        EXPECT_EQ(campo(cotacoes[0], 59, 5), L(c.seqItem));
    }
}

// ---------------------------------------------------------------- cotacao.rem

TEST(LicitacaoCotacao, FornecedoresEVencedorDoItem)
{
    Instalacao inst(QStringLiteral("2016"));
    prepararCompras(inst);
    processo(inst, {.numlic = 70, .proclic = "C1", .comp = "2"});
    publicacao(inst, 70, "ED-9", "2016-03-01", "JORNAL", "S");
    // Item numbers 11 and 12 come from ITEM_AG, since AGRUPACAO is '1'.
    item(inst, {.numlic = 70, .item = 1, .itemAg = 11, .lote = "LT1", .numorc = 700});
    item(inst, {.numlic = 70, .item = 2, .itemAg = 12, .cadpro = "P2", .numorc = 700});
    // Duas sessões: os licitantes da primeira não multiplicam as linhas.
    sessoes(inst, 70, 1, {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")});
    // Session 2 is the last session, but the cotação lines follow the FCADORC suppliers (three),
    // not the licitantes.
    inst.sql(QStringLiteral("INSERT INTO CADLIC_SESSAO (NUMLIC, SESSAO) VALUES (70, 2)"));
    inst.sql(QStringLiteral("INSERT INTO PROLICS (NUMLIC, SESSAO, CODIF) VALUES (70, 2, '10')"));
    inst.sql(QStringLiteral("INSERT INTO CADORC (NUMORC) VALUES (700)"));
    inst.sql(QStringLiteral("INSERT INTO ICADORC (NUMORC, ITEM, QTD) VALUES (700, 1, 10)"));
    inst.sql(QStringLiteral("INSERT INTO ICADORC (NUMORC, ITEM, QTD) VALUES (700, 2, 5)"));
    for (const char* f : {"10", "20", "30"})
        inst.sql(QStringLiteral("INSERT INTO FCADORC (NUMORC, CODIF) VALUES (700, ?)"), {L(f)});
    // Supplier 20 wins item 1 and supplier 10 wins item 2; the winner gets 'V' and the others 'P'.
    inst.sql(QStringLiteral("INSERT INTO VCADORC (NUMORC, ITEM, VLRUNI, GANHOU) VALUES (700, 1, 2.5, '20')"));
    inst.sql(QStringLiteral("INSERT INTO VCADORC (NUMORC, ITEM, VLRUNI, GANHOU) VALUES (700, 2, 7, '10')"));
    // Pregões (COMP 5 e 6) e outro mês ficam de fora.
    for (const auto& [numlic, comp, datae] : {std::tuple{71, "5", "2016-03-10"}, std::tuple{72, "6", "2016-03-10"}, std::tuple{73, "2", "2016-04-10"}}) {
        // Kept in a named QByteArray so that constData stays valid while processo runs. All three
        // reuse quote 700, so a leak would add lines.
        const QByteArray proc = "X" + QByteArray::number(numlic);
        processo(inst, {.numlic = numlic, .proclic = proc.constData(), .comp = comp, .datae = datae});
        item(inst, {.numlic = numlic, .item = 1, .itemAg = 1, .numorc = 700});
        sessoes(inst, numlic, 1, {QStringLiteral("10")});
    }

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("COTACAO")});
    QStringList linhas = inst.linhas(QStringLiteral("cotacao.rem"));
    linhas.sort();
    // Widths: 1+18+16+8+1+14+5+16+1+16+10 = 106.
    const QString inicio = QStringLiteral("E") + texto(L("C1"), 18) + texto(L("ED-9"), 16) + QStringLiteral("20160301");
    const QString pj = QStringLiteral("2") + QStringLiteral("08346219000159");
    const QString pf = QStringLiteral("1") + QStringLiteral("00052874196355");
    const QString outro = QStringLiteral("3") + QStringLiteral("12987346000104");
    // The unit price from VCADORC is the same on every supplier's line for that item.
    const QString item1 = QStringLiteral("00011") + QStringLiteral("0000000000002.50");
    const QString item2 = QStringLiteral("00012") + QStringLiteral("0000000000007.00");
    // 10.00 and 5.00 match ICADORC.QTD; CADPROLIC.QUAN1 is the default "1".
    const QString fim1 = QStringLiteral("0000000000010.00") + texto(L("LT1"), 10);
    const QString fim2 = QStringLiteral("0000000000005.00") + QString(10, QLatin1Char(' '));
    QStringList esperadas{
        inicio + pj + item1 + QStringLiteral("P") + fim1,     inicio + pf + item1 + QStringLiteral("V") + fim1,
        inicio + outro + item1 + QStringLiteral("P") + fim1,  inicio + pj + item2 + QStringLiteral("V") + fim2,
        inicio + pf + item2 + QStringLiteral("P") + fim2,     inicio + outro + item2 + QStringLiteral("P") + fim2,
    };
    esperadas.sort();
    EXPECT_EQ(linhas, esperadas);
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 106);
    EXPECT_TRUE(r.log.isEmpty());

    // Entity 2 has no processes here, so the file must be empty.
    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {QStringLiteral("COTACAO")});
    EXPECT_TRUE(inst.linhas(QStringLiteral("cotacao.rem")).isEmpty());
}

// ---------------------------------------------------------------- licitacaoempenho.rem

TEST(LicitacaoEmpenho, EmpenhosDosProcessosAbertosNoMes)
{
    Instalacao inst(QStringLiteral("2016"));
    prepararCompras(inst);
    // Only processes opened in March count; their empenhos are taken from any date.
    processo(inst, {.numlic = 80, .proclic = "E1", .modlic = "TOM3", .datae = "2016-03-05"});
    processo(inst, {.numlic = 81, .proclic = "E2", .modlic = "DIS1", .datae = "2016-03-07"});
    processo(inst, {.numlic = 82, .proclic = "E3", .modlic = "INE9", .datae = "2016-03-07"});
    processo(inst, {.numlic = 83, .proclic = "ABRIL", .datae = "2016-04-01"});
    processo(inst, {.numlic = 84, .proclic = "ENT2", .datae = "2016-03-05", .empresa = 2});
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '02', '02', '01', 'N')"));
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (2, 2, '01', '01', '01', 'N')"));
    struct Empenho {
        int pk;
        int numlic;
        int ficha;
        const char* datae;
        const char* vadem;
        const char* nempg;
        const char* nempgXml;
    };
    // NEMPG_XML, when present, replaces NEMPG; negative values are output too.
    const Empenho empenhos[] = {
        {1, 80, 1, "2016-03-10", "100", "31", nullptr},
        {2, 80, 1, "2016-06-10", "100", "32", "2016NE0032"}, // emitido meses depois
        {3, 80, 1, "2016-06-11", "-10", "33", nullptr},      // estorno também sai
        {4, 81, 1, "2016-03-08", "10", "34", nullptr},
        {5, 82, 1, "2016-03-08", "10", "35", nullptr},
        {6, 83, 1, "2016-03-08", "10", "36", nullptr},       // processo de abril
        {7, 84, 2, "2016-03-08", "10", "37", nullptr},       // outra entidade
    };
    for (const Empenho& e : empenhos)
        inst.sql(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, NUMLIC, DATAE, VADEM, NEMPG, NEMPG_XML) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {e.pk, e.ficha, e.numlic, data(e.datae), txt(e.vadem), txt(e.nempg), txt(e.nempgXml)});

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("LICITACAOEMPENHO")});
    QStringList linhas = inst.linhas(QStringLiteral("licitacaoempenho.rem"));
    linhas.sort();
    // Widths: 18+10+4+6+1 = 39. The unit comes from ficha 1 ("020201"), and the last field is "1"
    // for TOM3 and "2" for DIS1 and INE9.
    const auto linha = [](const char* proc, const char* emp, const char* tipo) {
        return texto(L(proc), 18) + texto(L(emp), 10) + QStringLiteral("2016") + QStringLiteral("020201") + L(tipo);
    };
    EXPECT_EQ(linhas, (QStringList{linha("E1", "2016NE0032", "1"), linha("E1", "31", "1"), linha("E1", "33", "1"), linha("E2", "34", "2"),
                                   linha("E3", "35", "2")}));
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 39);
    EXPECT_TRUE(r.log.isEmpty());
}

} // namespace
