// Adesões a atas de registro de preços numa base pequena: adesaoatalicitacao.rem (publicação no
// diário oficial, tipo da adesão, CNPJ do gerenciador, verificações), itemadesaoata.rem (número do
// item conforme o agrupamento, produto sem unidade) e adesaoataempenho.rem (empenhos de qualquer
// mês do processo), com o mês, o ano e a entidade.
#include "apoio/DuasFormas.h"
#include "apoio/Instalacao.h"

#include <gtest/gtest.h>

#include <QDate>

#include <functional>
#include <iterator>

using namespace xanto;
using teste::Instalacao;

namespace {

// Converts a 1-based layout column into QString::mid's 0-based index, so campo(l, 61, 8) reads
// characters 61 to 68 of the line as the layout numbers them.
QString campo(const QString& linha, int inicio, int largura) { return linha.mid(inicio - 1, largura); }
// Pads with spaces to the field width and, because of the true flag, cuts longer text. For
// example, texto("001/2016", 18) gives the 8 characters followed by 10 spaces.
QString texto(const char* t, int largura) { return QString::fromUtf8(t).leftJustified(largura, QLatin1Char(' '), true); }
// A null pointer gives a null QVariant, so the bound column is stored as NULL rather than as an
// invalid date.
QVariant data(const char* iso) { return iso ? QVariant(QDate::fromString(QString::fromLatin1(iso), Qt::ISODate)) : QVariant(); }
// nullptr binds NULL, while "" binds an empty but non-null string; the carona cases rely on the
// two being distinct.
QVariant txt(const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); }

const QString kAdesao = QStringLiteral("ADESAOATALICITACAO");
const QString kItem = QStringLiteral("ITEMADESAOATA");
const QString kEmpenho = QStringLiteral("ADESAOATAEMPENHO");

// The default members let callers give only the leading values in brace order. Any of carona,
// dtreal or dtenc left as nullptr is stored as NULL.
struct Processo {
    int numlic;
    const char* proclic;
    const char* datae = "2016-03-10";
    int empresa = 1;
    const char* carona = nullptr;
    const char* dtreal = nullptr;
    const char* dtenc = nullptr;
};

// Every process gets the same MODLIC and COMP, so only the fields in Processo vary between tests.
void processo(Instalacao& inst, const Processo& p)
{
    // NUMPRO = "P" + o processo, para distinguir os dois campos na linha.
    inst.sql(QStringLiteral("INSERT INTO CADLIC (NUMLIC, EMPRESA, PROCLIC, NUMPRO, MODLIC, COMP, DATAE, CARONA, DTREAL, DTENC) "
                            "VALUES (?, ?, ?, ?, 'PP01', '2', ?, ?, ?, ?)"),
             {p.numlic, p.empresa, txt(p.proclic), QStringLiteral("P") + QString::fromUtf8(p.proclic), data(p.datae), txt(p.carona),
              data(p.dtreal), data(p.dtenc)});
}

// TIPOPUBL is free text. The tests decide which rows count as diário oficial only by the output
// they expect, with mixed case and other outlets.
void publicacao(Instalacao& inst, int numlic, const char* numero, const char* dtpub, const char* tipo)
{
    inst.sql(QStringLiteral("INSERT INTO PUBLICLIC (NUMLIC, NROPUBL, DTPUB, TIPOPUBL) VALUES (?, ?, ?, ?)"),
             {numlic, txt(numero), data(dtpub), txt(tipo)});
}

// Both the unit code and the CNPJ appear in generated lines, so this must run before gerar. The
// lines expect the CNPJ without punctuation, as 04731852000100.
void entidades(Instalacao& inst)
{
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = '020101', CGC = '04.731.852/0001-00' WHERE EMPRESA = 1"));
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = '010101', CGC = '10.492.537/0001-70' WHERE EMPRESA = 2"));
}

// Processos de março de 2016 da entidade 1 (001 completo, 002 e 003 sem publicação nem datas) e os
// que ficam de fora: outra entidade, outro mês, outro ano.
void prepararProcessos(Instalacao& inst)
{
    // Brace order is numlic, proclic, datae, empresa, carona, dtreal, dtenc. Process 001 has every
    // field filled.
    entidades(inst);
    processo(inst, {1, "001/2016", "2016-03-10", 1, "S", "2016-03-15", "2017-03-14"});
    // Only the first three values are given, so entity 1 is used and carona and both dates are
    // NULL.
    processo(inst, {2, "002/2016", "2016-03-20"});
    // Carona is "N" while both dates stay NULL, which leaves this process missing the same data as
    // 002.
    processo(inst, {3, "003/2016", "2016-03-25", 1, "N"});
    // Same data as 001 but for entity 2, so it is excluded from entity 1 and is the only line for
    // entity 2.
    processo(inst, {4, "004/2016", "2016-03-10", 2, "S", "2016-03-15", "2017-03-14"});
    // Excluded from March because DATAE is in February; it is the only February process.
    processo(inst, {5, "005/2016", "2016-02-10", 1, nullptr, "2016-02-11", "2017-02-10"});
    // Same month but year 2015, so it is excluded from March 2016.
    processo(inst, {6, "006/2015", "2015-03-10", 1, nullptr, "2015-03-11", "2016-03-10"});
    // A primeira publicação de 001 é num jornal; a do diário oficial vem depois. A do 003 não é
    // em diário oficial: para o arquivo ele não tem publicação.
    publicacao(inst, 1, "0001", "2016-03-01", "Jornal do Commercio");
    // This is the publication whose number becomes 000045 and whose date becomes 20160312 in 001's
    // line, although the jornal one is earlier.
    publicacao(inst, 1, "45", "2016-03-12", "Diário Oficial dos Municípios do Amazonas");
    publicacao(inst, 3, "77", "2016-03-26", "Mural da Prefeitura");
    // Upper case with an accent. MesAnoEEntidade expects its date at column 61 for entity 2.
    publicacao(inst, 4, "12", "2016-03-12", "DIÁRIO OFICIAL DO ESTADO");
    // All lower case. It is still accepted, because February expects process 005 to have a line.
    publicacao(inst, 5, "9", "2016-02-12", "diário oficial");
}

// Primeira linha (1-based) que atende ao critério; 0 se nenhuma.
int primeira(const QStringList& linhas, const std::function<bool(const QString&)>& criterio)
{
    // The index is returned 1-based because the log's REGISTRO counts lines that way. 0 means no
    // match, so callers ASSERT_GT before indexing linhas[n - 1].
    for (int i = 0; i < linhas.size(); ++i)
        if (criterio(linhas[i]))
            return i + 1;
    return 0;
}

// The lookup uses the upper-case file names. The ASSERT stops a case whose layout is missing
// before tamanhoLinha is called on null.
TEST(AdesaoAtaLayouts, LarguraDasLinhas)
{
    const struct {
        const char* arquivo;
        int largura;
    } casos[] = {{"ADESAOATALICITACAO.REM", 115}, {"ITEMADESAOATA.REM", 433}, {"ADESAOATAEMPENHO.REM", 56}};
    for (const auto& c : casos) {
        const Leiaute* l = leiautePorArquivo(QString::fromLatin1(c.arquivo));
        ASSERT_NE(l, nullptr) << c.arquivo;
        EXPECT_EQ(l->tamanhoLinha(), c.largura) << c.arquivo;
    }
}

TEST(AdesaoAtaLicitacao, LinhasDoMesComPublicacaoNoDiarioOficial)
{
    Instalacao inst;
    prepararProcessos(inst);
    // Generates only the adesão file for entity "1", month "03". r carries the log, the file
    // observer and the overall outcome.
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kAdesao});
    QStringList linhas = inst.linhas(QStringLiteral("adesaoatalicitacao.rem"));
    // The expected lines are 001, 002 and 003. The test excludes 004, 005 and 006 by entity, month
    // and year.
    ASSERT_EQ(linhas.size(), 3);
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 115);
    // The generator's line order is not asserted. All three lines share the unit prefix, so
    // sorting orders them by PROCLIC.
    QStringList ordenadas = linhas;
    ordenadas.sort();
    // Número e data da publicação do diário oficial (não a do jornal, que veio antes).
    EXPECT_EQ(ordenadas[0], QStringLiteral("020101") + texto("001/2016", 18) + texto("P001/2016", 18) + texto("001/2016", 18) +
                                QStringLiteral("20160312") + QStringLiteral("20170314") + QStringLiteral("000045") +
                                QStringLiteral("20160315") + QStringLiteral("02") + QStringLiteral("04731852000100") +
                                QStringLiteral("3AM201603"));
    // Sem publicação e sem datas: zeros; carona vazia: 01.
    EXPECT_EQ(ordenadas[1], QStringLiteral("020101") + texto("002/2016", 18) + texto("P002/2016", 18) + texto("002/2016", 18) +
                                QStringLiteral("00000000") + QStringLiteral("00000000") + QStringLiteral("000000") +
                                QStringLiteral("00000000") + QStringLiteral("01") + QStringLiteral("04731852000100") +
                                QStringLiteral("3AM201603"));
    // Process 003's only publication is the mural, so its publication date is zeroed.
    EXPECT_EQ(campo(ordenadas[2], 61, 8), QStringLiteral("00000000")); // o mural não é diário oficial
    // Carona "N" gives type 01, the same as an empty carona.
    EXPECT_EQ(campo(ordenadas[2], 91, 2), QStringLiteral("01"));

    // 002 e 003 têm as quatro faltas; cada descrição entra uma vez, com o primeiro processo do arquivo.
    const int reg = primeira(linhas, [](const QString& l) { return campo(l, 61, 8) == QLatin1String("00000000"); });
    // This PROCLIC is spliced into both RESOLVER texts, so the log also names that first process.
    const QString proclic = campo(linhas[reg - 1], 7, 18).trimmed();
    const QString publicacoes = QStringLiteral("MÓDULO COMPRAS - CADASTRO DE LICITAÇÕES - PUBLICAÇÕES (LICITAÇÃO N.º ") + proclic + QStringLiteral(")");
    const QString cadastro = QStringLiteral("MÓDULO COMPRAS - CADASTRO DE LICITAÇÕES (LICITAÇÃO N.º ") + proclic + QStringLiteral(")");
    const QStringList descricoes{QStringLiteral("DATA DE PUBLICAÇÃO DA LICITAÇÃO NÃO PODE SER VAZIO"),
                                 QStringLiteral("DATA DE ENCERRAMENTO DA LICITAÇÃO NÃO PODE SER VAZIO"),
                                 QStringLiteral("NÚMERO DE PUBLICAÇÃO DA LICITAÇÃO NÃO PODE SER VAZIO"),
                                 QStringLiteral("DATA DE REALIZAÇÃO DA LICITAÇÃO NÃO PODE SER VAZIO")};
    // The missing publication date and number point to the publications screen. The missing
    // closing and realization dates point to the process register.
    const QStringList resolver{publicacoes, cadastro, publicacoes, cadastro};
    // Two processes each lack the four fields, yet exactly four entries are expected: each
    // description is logged only once.
    ASSERT_EQ(r.log.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.log[i].DESCRICAO, descricoes[i]);
        EXPECT_EQ(r.log[i].RESOLVER, resolver[i]);
        EXPECT_EQ(r.log[i].REGISTRO, reg);
        EXPECT_EQ(r.log[i].STATUS, QStringLiteral("ERRO"));
        EXPECT_EQ(r.log[i].ARQUIVO, QStringLiteral("ADESAOATALICITACAO.REM"));
    }
    // The status text carries the log count, so the four errors give "4 REGISTROS COM ERROS!".
    ASSERT_EQ(r.observador.fechados.size(), 1);
    EXPECT_EQ(r.observador.fechados[0].status, QStringLiteral("4 REGISTROS COM ERROS!"));
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Erros);
}

TEST(AdesaoAtaLicitacao, MesAnoEEntidade)
{
    Instalacao inst;
    prepararProcessos(inst);
    // All cases run on the same installation, and each gerar rewrites the file before it is read
    // back.
    const struct {
        const char* entidade;
        const char* mes;
        QStringList processos; // PROCLIC das linhas, em ordem
        const char* periodo;
    } casos[] = {
        {"1", "03", {"001/2016", "002/2016", "003/2016"}, "201603"},
        {"1", "2", {"005/2016"}, "201602"}, // "diário oficial" minúsculo também é diário oficial
        {"2", "03", {"004/2016"}, "201603"},
        {"1", "04", {}, ""},
    };
    for (const auto& c : casos) {
        auto r = inst.gerar(QString::fromLatin1(c.entidade), QString::fromLatin1(c.mes), {kAdesao});
        const QStringList linhas = inst.linhas(QStringLiteral("adesaoatalicitacao.rem"));
        QStringList processos;
        for (const QString& l : linhas) {
            processos.append(campo(l, 7, 18).trimmed());
            EXPECT_EQ(campo(l, 110, 6), QString::fromLatin1(c.periodo)) << c.mes;
        }
        processos.sort();
        EXPECT_EQ(processos, c.processos) << c.entidade << "/" << c.mes;
        // Only the empty case reads fechados.first(), which is where the icon is reported.
        if (c.processos.isEmpty()) {
            EXPECT_EQ(r.observador.fechados.first().icone, IconeArquivo::SemRegistros);
        }
    }
    // A entidade 2 tem outra unidade e outro CNPJ; a publicação dela está em maiúsculas.
    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {kAdesao});
    // value(0) gives an empty string when there are no lines, so a missing line fails the checks
    // below rather than crashing.
    const QString l = inst.linhas(QStringLiteral("adesaoatalicitacao.rem")).value(0);
    EXPECT_EQ(campo(l, 1, 6), QStringLiteral("010101"));
    // The upper-case diário oficial publication is accepted for entity 2.
    EXPECT_EQ(campo(l, 61, 8), QStringLiteral("20160312"));
    EXPECT_EQ(campo(l, 93, 14), QStringLiteral("10492537000170"));
}

TEST(AdesaoAtaLicitacao, TipoDaAdesaoPelaCarona)
{
    Instalacao inst;
    entidades(inst);
    const struct {
        int numlic;
        const char* carona;
        const char* tipo;
    } casos[] = {{11, "S", "02"}, {12, "N", "01"}, {13, nullptr, "01"}, {14, "", "01"}, {15, "s", "01"}};
    for (const auto& c : casos) {
        // proc lives for the whole loop body, so the const char* held in Processo stays valid
        // while processo() runs.
        const QByteArray proc = QByteArray::number(c.numlic) + "/2016";
        processo(inst, {c.numlic, proc.constData(), "2016-03-10", 1, c.carona, "2016-03-11", "2017-03-10"});
    }
    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kAdesao});
    const QStringList linhas = inst.linhas(QStringLiteral("adesaoatalicitacao.rem"));
    // The int cast keeps ASSERT_EQ comparing matching types with QStringList::size().
    ASSERT_EQ(linhas.size(), int(std::size(casos)));
    for (const auto& c : casos) {
        const QString proc = QString::number(c.numlic) + QStringLiteral("/2016");
        // Lines are found by PROCLIC because their order in the file is not fixed.
        const int n = primeira(linhas, [&](const QString& l) { return campo(l, 7, 18).trimmed() == proc; });
        ASSERT_GT(n, 0) << c.numlic;
        EXPECT_EQ(campo(linhas[n - 1], 91, 2), QString::fromLatin1(c.tipo)) << (c.carona ? c.carona : "nulo");
    }
}

void prepararItens(Instalacao& inst)
{
    prepararProcessos(inst);
    // The description is bound as a parameter because of the accent and the ampersand. The
    // expected output has the accent removed and the & turned into a space.
    inst.sql(QStringLiteral("INSERT INTO CADEST (CADPRO, UNID1, DISC1) VALUES ('P1', 'UN', ?)"), {QStringLiteral("Caneta esferográfica & azul")});
    // P2 has a NULL unit and P3 a blank one; both must produce the single missing-unit log entry.
    inst.sql(QStringLiteral("INSERT INTO CADEST (CADPRO, UNID1, DISC1) VALUES ('P2', NULL, 'Papel A4')"));
    inst.sql(QStringLiteral("INSERT INTO CADEST (CADPRO, UNID1, DISC1) VALUES ('P3', '   ', 'Grampeador')"));
    const char* ins = "INSERT INTO CADPROLIC (NUMLIC, ITEM, ITEM_AG, LOTELIC, CADPRO, QUAN1, VAMED1) VALUES (?, ?, ?, ?, ?, ?, ?)";
    // Quantity and value are passed as decimal strings. The output pads them with zeros to 16
    // characters with two decimals, for example 0000000000012.50.
    inst.sql(QString::fromLatin1(ins), {1, 1, 7, QStringLiteral("L1"), QStringLiteral("P1"), QStringLiteral("12.5"), QStringLiteral("1234.56")});
    // This item has neither ITEM_AG nor a lot, so its lot column is left blank.
    inst.sql(QString::fromLatin1(ins), {1, 2, QVariant(), QVariant(), QStringLiteral("P2"), QStringLiteral("3"), QStringLiteral("10")});
    inst.sql(QString::fromLatin1(ins), {3, 1, 9, QVariant(), QStringLiteral("P3"), QStringLiteral("1"), QStringLiteral("2")});
    // Process 4 is entity 2 and process 5 is February, so March for entity 1 must leave both out.
    inst.sql(QString::fromLatin1(ins), {4, 1, 1, QVariant(), QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("1")}); // entidade 2
    inst.sql(QString::fromLatin1(ins), {5, 1, 1, QVariant(), QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("1")}); // fevereiro
}

TEST(ItemAdesaoAta, ItensDoMesEProdutoSemUnidade)
{
    Instalacao inst;
    prepararItens(inst);
    // With AGRUPACAO '1', the item number is taken from ITEM_AG, which gives 00007 for the L1
    // item.
    inst.sql(QStringLiteral("INSERT INTO PARAMCOPRAS (ID, AGRUPACAO) VALUES (1, '1')"));
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kItem});
    QStringList linhas = inst.linhas(QStringLiteral("itemadesaoata.rem"));
    // The expected items are 001's two and 003's one.
    ASSERT_EQ(linhas.size(), 3);
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 433);
    // L1 is the only lot, so the lot field at columns 410-419 identifies 001's first item.
    const int n1 = primeira(linhas, [](const QString& l) { return campo(l, 410, 10) == texto("L1", 10); });
    ASSERT_GT(n1, 0);
    // Layout trace: 42 characters of unit and process, quantity 43-58, item number 59-63, unit
    // value 64-79, unit of measure 80-109, description 110-409, lot 410-419, and 14 spaces up to
    // 433.
    EXPECT_EQ(linhas[n1 - 1], QStringLiteral("020101") + texto("001/2016", 18) + texto("P001/2016", 18) + QStringLiteral("0000000000012.50") +
                                  QStringLiteral("00007") + QStringLiteral("0000000001234.56") + texto("UN", 30) +
                                  texto("Caneta esferografica   azul", 300) + texto("L1", 10) + QString(14, QLatin1Char(' ')));
    // Sem unidade (nula ou em branco): 30 espaços, e um único registro no log, com o primeiro produto.
    const int semUnidade = primeira(linhas, [](const QString& l) { return campo(l, 80, 30).trimmed().isEmpty(); });
    ASSERT_GT(semUnidade, 0);
    // The product code is inferred from the description, since P2 is the only one starting with
    // "Papel".
    const QString produto = campo(linhas[semUnidade - 1], 110, 300).startsWith(QLatin1String("Papel")) ? QStringLiteral("P2") : QStringLiteral("P3");
    // Two products lack a unit but only one entry is expected, because the description is logged
    // once.
    ASSERT_EQ(r.log.size(), 1);
    EXPECT_EQ(r.log[0].DESCRICAO, QStringLiteral("UNIDADE DE MEDIDA DO PRODUTO NÃO PODE SER VAZIO"));
    EXPECT_EQ(r.log[0].RESOLVER, QStringLiteral("MÓDULO COMPRAS - CADASTRO DE PRODUTOS - (PRODUTO N.º ") + produto + QStringLiteral(")"));
    EXPECT_EQ(r.log[0].REGISTRO, semUnidade);
    EXPECT_EQ(r.observador.fechados.first().status, QStringLiteral("1 REGISTROS COM ERROS!"));

    // Entidade 2 e fevereiro veem só os seus itens.
    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {kItem});
    linhas = inst.linhas(QStringLiteral("itemadesaoata.rem"));
    ASSERT_EQ(linhas.size(), 1);
    // The entity 2 line carries entity 2's unit code 010101 and process 004.
    EXPECT_EQ(campo(linhas[0], 1, 24), QStringLiteral("010101") + texto("004/2016", 18));
    inst.gerar(QStringLiteral("1"), QStringLiteral("02"), {kItem});
    linhas = inst.linhas(QStringLiteral("itemadesaoata.rem"));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(campo(linhas[0], 7, 18), texto("005/2016", 18));
}

TEST(ItemAdesaoAta, NumeroDoItemPeloParametroDeAgrupamento)
{
    Instalacao inst;
    prepararItens(inst);
    // Item 1 do processo 001: ITEM 1, ITEM_AG 7.
    const struct {
        const char* comando; // estado do PARAMCOPRAS antes da geração
        const char* seqitem;
    } casos[] = {
        {nullptr, "00001"}, // sem a linha do parâmetro: o número do item
        {"INSERT INTO PARAMCOPRAS (ID, AGRUPACAO) VALUES (1, '1')", "00007"},
        {"UPDATE PARAMCOPRAS SET AGRUPACAO = '2' WHERE ID = 1", "00001"},
        {"UPDATE PARAMCOPRAS SET AGRUPACAO = NULL WHERE ID = 1", "00007"}, // vazio vale '1'
    };
    for (const auto& c : casos) {
        if (c.comando)
            inst.sql(QString::fromLatin1(c.comando));
        inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kItem});
        const QStringList linhas = inst.linhas(QStringLiteral("itemadesaoata.rem"));
        const int n = primeira(linhas, [](const QString& l) { return campo(l, 410, 10) == texto("L1", 10); });
        ASSERT_GT(n, 0);
        // The item number occupies columns 59-63.
        EXPECT_EQ(campo(linhas[n - 1], 59, 5), QString::fromLatin1(c.seqitem)) << (c.comando ? c.comando : "sem parâmetro");
    }
}

TEST(AdesaoAtaEmpenho, TodosOsEmpenhosDoProcessoAbertoNoMes)
{
    Instalacao inst;
    prepararProcessos(inst);
    // The last three characters of the empenho line join PODER, ORGAO and UNIDADE of the ficha.
    // Ficha 1 gives 020201 and ficha 2 gives 010101.
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '02', '02', '01', 'N')"));
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (2, 2, '01', '01', '01', 'N')"));
    // Every row from this template uses ficha 1, so it belongs to entity 1's unit.
    const char* ins = "INSERT INTO DESPES (PKEMP, FICHA, NUMLIC, DATAE, VADEM, TPEM, NEMPG, NEMPG_XML) VALUES (?, 1, ?, ?, ?, ?, ?, ?)";
    // Processo 001 (março): o empenho de março e a anulação de abril, os dois entram.
    inst.sql(QString::fromLatin1(ins), {1, 1, data("2016-03-20"), QStringLiteral("500"), QStringLiteral("OR"), QStringLiteral("101"), QVariant()});
    // An April annulment still counts because the selection follows the process month. A non-null
    // NEMPG_XML replaces NEMPG in the line, giving 101A.
    inst.sql(QString::fromLatin1(ins), {2, 1, data("2016-04-02"), QStringLiteral("-50"), QStringLiteral("AN"), QStringLiteral("101"), QStringLiteral("101A")});
    // The empenho is dated in March, but its process is from February. It therefore appears only
    // in the February run.
    inst.sql(QString::fromLatin1(ins), {3, 5, data("2016-03-05"), QStringLiteral("10"), QStringLiteral("OR"), QStringLiteral("90"), QVariant()}); // processo de fevereiro
    inst.sql(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, NUMLIC, DATAE, VADEM, TPEM, NEMPG) VALUES (4, 2, 4, '2016-03-20', 5, 'OR', '7')"));

    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kEmpenho});
    QStringList linhas = inst.linhas(QStringLiteral("adesaoataempenho.rem"));
    // A space sorts before 'A', so the padded "101" line comes before "101A".
    linhas.sort();
    ASSERT_EQ(linhas.size(), 2);
    // Layout: 18 PROCLIC + 18 NUMPRO + 10 empenho number + 4-digit year + 6 unit characters = 56.
    EXPECT_EQ(linhas[0], texto("001/2016", 18) + texto("P001/2016", 18) + texto("101", 10) + QStringLiteral("2016") + QStringLiteral("020201"));
    EXPECT_EQ(linhas[1], texto("001/2016", 18) + texto("P001/2016", 18) + texto("101A", 10) + QStringLiteral("2016") + QStringLiteral("020201"));
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 56);

    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {kEmpenho});
    linhas = inst.linhas(QStringLiteral("adesaoataempenho.rem"));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0], texto("004/2016", 18) + texto("P004/2016", 18) + texto("7", 10) + QStringLiteral("2016010101"));

    // Only process 005's empenho is expected in February, even though that empenho is dated March
    // 5.
    inst.gerar(QStringLiteral("1"), QStringLiteral("02"), {kEmpenho});
    linhas = inst.linhas(QStringLiteral("adesaoataempenho.rem"));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(campo(linhas[0], 1, 18), texto("005/2016", 18));
}

// Com o mês também como intervalo de datas os itens são os mesmos, byte a byte, que com só os
// EXTRACT: fevereiro, março, outra entidade.
TEST(ItemAdesaoAta, MesmosBytesNasDuasFormas)
{
    Instalacao inst;
    prepararItens(inst);
    // Each pair is an entity and a month, run through both query forms and compared byte for byte.
    const int linhas = teste::conferirDuasFormas(inst, kItem,
                                                 {{QStringLiteral("1"), QStringLiteral("02")},
                                                  {QStringLiteral("1"), QStringLiteral("03")},
                                                  {QStringLiteral("2"), QStringLiteral("03")}});
    // At least three lines are required so that the comparison cannot pass on empty output.
    EXPECT_GE(linhas, 3);
}

} // namespace
