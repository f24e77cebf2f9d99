// contrato.rem e contratoempenho.rem numa base pequena: a linha completa do contrato e do aditivo,
// os códigos do TCE-AM (tipo de licitação, tipo de contrato, fornecedor, histórico e tipo do
// aditivo), a numeração dos aditivos da abertura, a unidade orçamentária, as verificações, o mês,
// o ano e a entidade.
#include "apoio/Instalacao.h"
#include "engine/Partida.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>

#include <algorithm>
#include <iterator>

using namespace xanto;
using teste::Instalacao;

namespace {

// Layout names handed to Instalacao::gerar.
const QString kContrato = QStringLiteral("CONTRATO");
const QString kContratoEmpenho = QStringLiteral("CONTRATOEMPENHO");

// 1-based start, as in the layout positions used below. For example, campo(l, 1024, 1) reads the
// licitation type.
QString campo(const QString& linha, int inicio, int largura) { return linha.mid(inicio - 1, largura); }
// Pads with spaces and cuts at the width. For example, texto(descricao.left(60), 300) fills a
// 300-character field.
QString texto(const QString& t, int largura) { return t.leftJustified(largura, QLatin1Char(' '), true); }

// Os sete grupos reservados (texto e duas datas) entre RECEBE e TIPOCONTRATO.
QString reservados()
{
    // Builds 7 × (60 + 16) = 532 characters. In the 1050-character contract line they fill
    // positions 456 to 987.
    QString r;
    for (int i = 0; i < 7; ++i)
        r += QString(60, QLatin1Char(' ')) + QString(16, QLatin1Char('0'));
    return r;
}

// A null pointer gives an invalid QVariant, which the tests use for a missing date. The output
// shows such a date as zeros.
QVariant data(const char* iso) { return iso ? QVariant(QDate::fromString(QString::fromLatin1(iso), Qt::ISODate)) : QVariant(); }
// A null pointer gives an invalid QVariant, used to leave FLEGAL, OBJETI, VALOR or ATAREGPRECO
// empty.
QVariant txt(const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); }

// Filled positionally in the tests, in the same order as the INSERT columns. VALCON is text such
// as "850000.5", which the expected line shows as "0000000850000.50".
struct Contrato {
    const char* codigo;
    int empresa;
    const char* codif;
    const char* valcon;
    const char* dtassi;
    const char* objeti;
    const char* nproli;
    const char* ataregpreco;
    const char* flegal;
    const char* tipoco;
    const char* vigenf;
    const char* dtpubl;
};

void inserir(Instalacao& inst, const Contrato& c)
{
    // Values are bound in the order of the column list, so a new field must be added to the
    // struct, the column list and the bind list together.
    inst.sql(QStringLiteral("INSERT INTO CONTRATOS (CODIGO, EMPRESA, CODIF, VALCON, DTASSI, OBJETI, NPROLI, ATAREGPRECO, FLEGAL, TIPOCO, "
                            "VIGENF, DTPUBL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {txt(c.codigo), c.empresa, txt(c.codif), txt(c.valcon), data(c.dtassi), txt(c.objeti), txt(c.nproli), txt(c.ataregpreco),
              txt(c.flegal), txt(c.tipoco), data(c.vigenf), data(c.dtpubl)});
}

// seq is a QVariant so that a test can pass QVariant() and leave SEQ_TERMO empty until
// SEQTERMO_CONTRATOSADITAMENTO numbers it.
void aditivo(Instalacao& inst, const char* contrato, const char* termo, const char* valor, const char* dtlan, const char* descricao,
             const QVariant& seq, const char* encerramento)
{
    inst.sql(QStringLiteral("INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, VALOR, DTLAN, DESCRICAO, SEQ_TERMO, DATAENCERRAMENTO) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {txt(contrato), txt(termo), txt(valor), data(dtlan), txt(descricao), seq, data(encerramento)});
}

// Credores dos três tipos e a unidade padrão da entidade 1 (a 2 fica sem).
void prepararBase(Instalacao& inst)
{
    // CODTIP 01, 02 and 05 are expected as supplier types 2, 1 and 3. Supplier 40 has neither a
    // document nor a type.
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES ('10', 'CONSTRUTORA RIO NEGRO LTDA', '08.346.219/0001-59', '01')"));
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES ('20', 'RAIMUNDO NONATO DA SILVA', '528.741.963-55', '02')"));
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES ('30', 'ASSOCIACAO DOS PESCADORES', '12.987.346/0001-04', '05')"));
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES ('40', 'SEM TIPO', NULL, NULL)"));
    // Only entity 1 gets a default unit. Addenda and contracts without a budget allocation use it,
    // and entity 2 falls back to 000000.
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = '020101' WHERE EMPRESA = 1"));
}

// The key is characters 7 to 22, the contract code or addendum term, trimmed. A repeated key
// replaces the earlier line, so checks on h.size() also prove the codes are distinct.
QHash<QString, QString> porCodigo(const QStringList& linhas)
{
    QHash<QString, QString> h;
    for (const QString& l : linhas)
        h.insert(campo(l, 7, 16).trimmed(), l);
    return h;
}

TEST(Contrato, LinhaDoContratoEDoAditivo)
{
    // The argument is the year of the run. The last six characters of every line come from it and
    // the month, as in "201603".
    Instalacao inst(QStringLiteral("2016"));
    prepararBase(inst);
    inserir(inst, {"001/2016", 1, "10", "850000.5", "2016-03-11", "Construcao de escola", "003/2015", "N", "LICITACAO - TOMADA DE PRECOS", "01",
                   "2016-12-31", "2016-03-13"});
    // With an allocation present, the contract line starts with the allocation's unit, 020201,
    // rather than the entity's default 020101.
    inst.sql(QStringLiteral("INSERT INTO CONTRATOS_DOTACAO (CONTRATO, CODLO) VALUES ('001/2016', '020201')"));
    // Aditivo de um contrato de 2015, com a descrição cortada nos 60 primeiros caracteres.
    inserir(inst, {"015/2015", 1, "20", "24000", "2015-06-10", "Fornecimento de medicamentos", "012/2015", "S", "ADESAO A ATA", "08",
                   "2016-06-30", "2015-06-12"});
    const QString descricao = QStringLiteral("Supressao de itens sem demanda na rede municipal de saude e outros textos");
    // The negative value is expected without its sign. Only the first 60 characters of the
    // description are kept, then padded to 300. SEQ_TERMO 2 is expected as "02" at position 1006.
    aditivo(inst, "015/2015", "02/2016", "-5000", "2016-03-20", descricao.toUtf8().constData(), 2, "2016-06-30");

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kContrato});
    const QStringList linhas = inst.linhas(QStringLiteral("contrato.rem"));
    ASSERT_EQ(linhas.size(), 2);
    const auto h = porCodigo(linhas);
    // The fields sum to 1050: 6+16+16+8+300+18+3+1+14+50+8+6+8+1+532+2+16+2+1+1+14+1+2+18+6.
    // Positions used elsewhere in this file follow from it. For example, the supplier type is at
    // 368, the end date at 433, the record type at 988, the licitation type at 1024 and the period
    // at 1045.
    const QString contrato = QStringLiteral("020201") + texto(QStringLiteral("001/2016"), 16) + QStringLiteral("0000000850000.50") +
                             QStringLiteral("20160311") + texto(QStringLiteral("Construcao de escola"), 300) + texto(QStringLiteral("003/2015"), 18) +
                             QStringLiteral("001") + QStringLiteral("2") + QStringLiteral("08346219000159") +
                             texto(QStringLiteral("CONSTRUTORA RIO NEGRO LTDA"), 50) + QStringLiteral("20161231") + QStringLiteral("000001") +
                             QStringLiteral("20160313") + QStringLiteral("N") + reservados() + QStringLiteral("01") + QString(16, QLatin1Char(' ')) +
                             QStringLiteral("00") + QStringLiteral("0") + QStringLiteral(" ") + QString(14, QLatin1Char('0')) + QStringLiteral("2") +
                             QStringLiteral("01") + QString(18, QLatin1Char(' ')) + QStringLiteral("201603");
    EXPECT_EQ(h.value(QStringLiteral("001/2016")), contrato);
    // Aditivo: termo no lugar do código, valor sem sinal, data de lançamento, encerramento do termo,
    // e os dados do contrato aditado (unidade padrão da entidade, credor, ata de registro de preços).
    const QString aditivo = QStringLiteral("020101") + texto(QStringLiteral("02/2016"), 16) + QStringLiteral("0000000005000.00") +
                            QStringLiteral("20160320") + texto(descricao.left(60), 300) + texto(QStringLiteral("012/2015"), 18) +
                            QStringLiteral("001") + QStringLiteral("1") + QStringLiteral("00052874196355") +
                            texto(QStringLiteral("RAIMUNDO NONATO DA SILVA"), 50) + QStringLiteral("20160630") + QStringLiteral("000015") +
                            QStringLiteral("20150612") + QStringLiteral("N") + reservados() + QStringLiteral("02") + texto(QStringLiteral("015/2015"), 16) +
                            QStringLiteral("02") + QStringLiteral("3") + QStringLiteral("2") + QString(14, QLatin1Char('0')) + QStringLiteral("4") +
                            QStringLiteral("05") + texto(QStringLiteral("012/2015"), 18) + QStringLiteral("201603");
    EXPECT_EQ(h.value(QStringLiteral("02/2016")), aditivo);
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 1050);
    EXPECT_TRUE(r.log.isEmpty());
    // The closed status counts both lines, the contract and the addendum.
    EXPECT_EQ(r.observador.fechados.first().linhas, 2);
}

// Tipo de licitação pelo fundamento legal (a ata vence tudo, a dispensa vem antes da licitação),
// tipo de contrato na tabela do tribunal e tipo do fornecedor.
TEST(Contrato, CodigosDoTribunal)
{
    struct Caso {
        const char* codigo;
        const char* codif;
        const char* ata;
        const char* flegal;
        const char* tipoco;
        const char* tipoFornec;
        const char* tipoLicita;
        const char* tipocoTce;
    };
    // Licitation types: S in the ata column gives 4 whatever the legal basis (C05). DISPENSA or
    // INEXIGIBILIDADE gives 3, even in C01, whose text also contains LICITA. LICITA gives 2.
    // Anything else, including NULL and lower case (C06, C07), gives 1.
    const Caso casos[] = {
        {"C01", "10", "N", "DISPENSA DE LICITACAO ART 24", "01", "2", "3", "01"},
        {"C02", "20", "N", "INEXIGIBILIDADE ART 25", "02", "1", "3", "02"},
        {"C03", "30", "N", "LICITACAO CONCORRENCIA", "03", "3", "2", "02"},
        {"C04", "40", "N", "CONTRATO DIRETO", "04", "3", "1", "03"},
        {"C05", "10", "S", "DISPENSA DE LICITACAO", "05", "2", "4", "00"},
        {"C06", "10", "N", "Licitacao em minusculas", "06", "2", "1", "04"}, // comparação com maiúsculas e minúsculas distintas
        {"C07", "10", "N", nullptr, "07", "2", "1", "00"},
        {"C08", "10", "N", "LICITA", "08", "2", "2", "05"},
        {"C09", "10", nullptr, "LICITA", nullptr, "2", "2", "00"},
    };
    Instalacao inst(QStringLiteral("2016"));
    prepararBase(inst);
    for (const Caso& c : casos)
        inserir(inst, {c.codigo, 1, c.codif, "100", "2016-03-01", "Objeto", "PROC-9", c.ata, c.flegal, c.tipoco, "2016-12-31", nullptr});
    // The month is passed without a leading zero and must still select March.
    inst.gerar(QStringLiteral("1"), QStringLiteral("3"), {kContrato});
    const auto h = porCodigo(inst.linhas(QStringLiteral("contrato.rem")));
    // One line per contract, keyed by code, so none of the nine is lost or merged.
    ASSERT_EQ(h.size(), int(std::size(casos)));
    for (const Caso& c : casos) {
        const QString l = h.value(QString::fromLatin1(c.codigo));
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(campo(l, 368, 1), QString::fromLatin1(c.tipoFornec));
        EXPECT_EQ(campo(l, 1024, 1), QString::fromLatin1(c.tipoLicita));
        EXPECT_EQ(campo(l, 1025, 2), QString::fromLatin1(c.tipocoTce));
        // O número da ata é o do processo, só para contratos de registro de preços.
        EXPECT_EQ(campo(l, 1027, 18), texto(QString::fromLatin1(c.tipoLicita) == QLatin1String("4") ? QStringLiteral("PROC-9") : QString(), 18));
        // The process number at 347 is written for every contract, whatever its licitation type.
        EXPECT_EQ(campo(l, 347, 18), texto(QStringLiteral("PROC-9"), 18));
    }
}

// Valor, sentido e histórico dos aditivos; a sequência do termo vem da numeração da abertura.
TEST(Contrato, AditivosNumeradosNaAbertura)
{
    struct Caso {
        const char* termo;
        const char* valor;
        const char* dtlan;
        const char* encerramento;
        const char* valcon;
        const char* tipoHist;
        const char* tipoAditivo;
        const char* seq; // depois da numeração
    };
    // Each addendum has a distinct launch date, which the search below relies on. A NULL value and
    // "0" both print as zeros, yet they get different history and addendum codes, depending on the
    // case.
    const Caso casos[] = {
        {"T1", "-5000", "2016-03-02", "2016-06-30", "0000000005000.00", "3", "2", "01"},
        {"T1", nullptr, "2016-03-09", "2016-12-31", "0000000000000.00", "1", "3", "02"},
        {"T2", "0", "2016-03-03", "2016-12-31", "0000000000000.00", "4", "3", "01"},
        {"T3", "1500.25", "2016-03-04", nullptr, "0000000001500.25", "2", "1", "01"},
        {"T4", nullptr, "2016-03-05", nullptr, "0000000000000.00", "4", "3", "01"},
    };
    Instalacao inst(QStringLiteral("2016"));
    prepararBase(inst);
    // The contract was signed in 2015, so it is absent from the March 2016 file. Only its five
    // addenda launched in March 2016 appear.
    inserir(inst, {"C/2015", 1, "10", "100", "2015-05-01", "Objeto", "P1", "N", "LICITACAO", "01", "2016-12-31", nullptr});
    for (const Caso& c : casos)
        aditivo(inst, "C/2015", c.termo, c.valor, c.dtlan, "Termo", QVariant(), c.encerramento);

    // Antes da numeração os aditivos saem com sequência "00".
    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kContrato});
    QStringList linhas = inst.linhas(QStringLiteral("contrato.rem"));
    ASSERT_EQ(linhas.size(), int(std::size(casos)));
    for (const QString& l : linhas)
        EXPECT_EQ(campo(l, 1006, 2), QStringLiteral("00"));

    // Numbering must report the five addenda. T1 appears twice and gets 01 and 02, in launch-date
    // order (03-02 before 03-09). Every other term gets 01.
    EXPECT_EQ(SEQTERMO_CONTRATOSADITAMENTO(inst.dm()), 5);
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kContrato});
    linhas = inst.linhas(QStringLiteral("contrato.rem"));
    ASSERT_EQ(linhas.size(), int(std::size(casos)));
    for (const Caso& c : casos) {
        const QString dtlan = QString::fromLatin1(c.dtlan).remove(QLatin1Char('-'));
        // The term code is not unique (T1 repeats), so the line is found by launch date at
        // positions 39 to 46.
        const auto l = std::find_if(linhas.cbegin(), linhas.cend(), [&](const QString& x) { return campo(x, 39, 8) == dtlan; });
        ASSERT_NE(l, linhas.cend()) << c.dtlan;
        SCOPED_TRACE(c.dtlan);
        EXPECT_EQ(campo(*l, 7, 16), texto(QString::fromLatin1(c.termo), 16));
        EXPECT_EQ(campo(*l, 23, 16), QString::fromLatin1(c.valcon));
        EXPECT_EQ(campo(*l, 988, 2), QStringLiteral("02"));
        EXPECT_EQ(campo(*l, 990, 16), texto(QStringLiteral("C/2015"), 16));
        EXPECT_EQ(campo(*l, 1006, 2), QString::fromLatin1(c.seq));
        EXPECT_EQ(campo(*l, 1008, 1), QString::fromLatin1(c.tipoHist));
        EXPECT_EQ(campo(*l, 1009, 1), QString::fromLatin1(c.tipoAditivo));
        // A NULL end date is written as 00000000, and it also triggers the single log entry
        // checked below.
        EXPECT_EQ(campo(*l, 433, 8), c.encerramento ? QString::fromLatin1(c.encerramento).remove(QLatin1Char('-')) : QStringLiteral("00000000"));
    }
    // Dois termos sem encerramento: uma entrada, com o primeiro termo no como resolver.
    ASSERT_EQ(r.log.size(), 1);
    EXPECT_EQ(r.log[0].DESCRICAO, QStringLiteral("DATA DO ENCERRAMENTO DO CONTRATO NÃO PODE SER VAZIO"));
    const QString primeiro = campo(linhas[r.log[0].REGISTRO - 1], 7, 16).trimmed();
    EXPECT_TRUE(primeiro == QLatin1String("T3") || primeiro == QLatin1String("T4"));
    EXPECT_EQ(r.log[0].RESOLVER, QStringLiteral("MÓDULO CONTAS - MENU CADASTROS AUXILIARES > CONTRATOS - (CONTRATO N.º ") + primeiro +
                                     QStringLiteral(")"));
    // The status counts log entries, not lines, so the two offending addenda read as 1.
    EXPECT_EQ(r.observador.fechados.first().status, QStringLiteral("1 REGISTROS COM ERROS!"));
}

// Unidade: a da primeira dotação; sem dotação, a padrão da entidade; dotação sem unidade não
// cai na padrão. Unidade vazia é registrada uma vez por arquivo.
TEST(Contrato, UnidadeOrcamentariaEVerificacoes)
{
    Instalacao inst(QStringLiteral("2016"));
    prepararBase(inst);
    // U1 has an allocation with a unit, U2 an allocation with a NULL unit, and U3 and U4 none.
    // U3's objective is only blanks and U4's is NULL.
    inserir(inst, {"U1", 1, "10", "1", "2016-03-01", "Objeto", "P", "N", "X", "01", "2016-12-31", nullptr});
    inserir(inst, {"U2", 1, "10", "1", "2016-03-01", "Objeto", "P", "N", "X", "01", "2016-12-31", nullptr});
    inserir(inst, {"U3", 1, "10", "1", "2016-03-01", "  ", "P", "N", "X", "01", "2016-12-31", nullptr});
    inserir(inst, {"U4", 1, "10", "1", "2016-03-01", nullptr, "P", "N", "X", "01", "2016-12-31", nullptr});
    inst.sql(QStringLiteral("INSERT INTO CONTRATOS_DOTACAO (CONTRATO, CODLO) VALUES ('U1', '030303')"));
    inst.sql(QStringLiteral("INSERT INTO CONTRATOS_DOTACAO (CONTRATO, CODLO) VALUES ('U2', NULL)"));
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kContrato});
    const QStringList linhas = inst.linhas(QStringLiteral("contrato.rem"));
    const auto h = porCodigo(linhas);
    ASSERT_EQ(h.size(), 4);
    EXPECT_EQ(campo(h.value(QStringLiteral("U1")), 1, 6), QStringLiteral("030303"));
    // A NULL unit on an existing allocation gives 000000 and does not fall back to the entity's
    // 020101.
    EXPECT_EQ(campo(h.value(QStringLiteral("U2")), 1, 6), QStringLiteral("000000"));
    EXPECT_EQ(campo(h.value(QStringLiteral("U3")), 1, 6), QStringLiteral("020101"));
    // A blank objective is written as 300 spaces and is still reported as empty.
    EXPECT_EQ(campo(h.value(QStringLiteral("U3")), 47, 300), QString(300, QLatin1Char(' ')));

    // Maps a code to its 1-based position in the file, the numbering used by REGISTRO.
    const auto registro = [&](const char* codigo) { return int(linhas.indexOf(h.value(QString::fromLatin1(codigo)))) + 1; };
    // U3 e U4 sem objetivo: uma entrada, com o primeiro deles.
    ASSERT_EQ(r.log.size(), 2);
    EXPECT_EQ(r.log[0].STATUS, QStringLiteral("ERRO"));
    EXPECT_EQ(r.log[0].TIPOARQUIVO, QStringLiteral("ATOS JURÍDICOS"));
    EXPECT_EQ(r.log[0].ARQUIVO, QStringLiteral("CONTRATO.REM"));
    EXPECT_EQ(r.log[0].DESCRICAO,
              QStringLiteral("UNIDADE ORÇAMENTÁRIA DO CONTRATO NÃO PODE SER VAZIO. INFORME A UNIDADE PADRÃO PARA A ENTIDADE."));
    EXPECT_EQ(r.log[0].RESOLVER, QStringLiteral("MÓDULO TCE AM - MENU CONFIGURAÇÕES > BOTÃO ENTIDADES"));
    EXPECT_EQ(r.log[0].REGISTRO, registro("U2"));
    EXPECT_EQ(r.log[1].DESCRICAO, QStringLiteral("OBJETIVO DO CONTRATO NÃO PODE SER VAZIO"));
    const QString primeiro = registro("U3") < registro("U4") ? QStringLiteral("U3") : QStringLiteral("U4");
    EXPECT_EQ(r.log[1].REGISTRO, qMin(registro("U3"), registro("U4")));
    EXPECT_EQ(r.log[1].RESOLVER,
              QStringLiteral("MÓDULO CONTAS - MENU CADASTROS AUXILIARES > CONTRATOS - (CONTRATO N.º ") + primeiro + QStringLiteral(")"));
    // Any ERROR entry makes the whole run end as Desfecho::Erros.
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Erros);

    // Entidade sem unidade padrão e contrato sem dotação.
    inserir(inst, {"E2", 2, "10", "1", "2016-03-01", "Objeto", "P", "N", "X", "01", "2016-12-31", nullptr});
    auto r2 = inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {kContrato});
    const QStringList l2 = inst.linhas(QStringLiteral("contrato.rem"));
    ASSERT_EQ(l2.size(), 1);
    EXPECT_EQ(campo(l2[0], 1, 22), QStringLiteral("000000") + texto(QStringLiteral("E2"), 16));
    ASSERT_EQ(r2.log.size(), 1);
    EXPECT_EQ(r2.log[0].REGISTRO, 1);
}

// Só o mês e o ano da assinatura (contrato) e do lançamento (aditivo), só a entidade escolhida;
// o período é o da remessa.
TEST(Contrato, MesAnoEEntidade)
{
    Instalacao inst(QStringLiteral("2017"));
    prepararBase(inst);
    // Only MAR17 and the addendum AD-MAR17 fall in March 2017. ABR17 is April. MAR16 and AD-MAR16
    // are 2016. AD-FEV17 is February, even though its contract MAR17 is in March.
    inserir(inst, {"MAR17", 1, "10", "1", "2017-03-31", "Objeto", "P", "N", "X", "01", "2017-12-31", nullptr});
    inserir(inst, {"ABR17", 1, "10", "1", "2017-04-01", "Objeto", "P", "N", "X", "01", "2017-12-31", nullptr});
    inserir(inst, {"MAR16", 1, "10", "1", "2016-03-15", "Objeto", "P", "N", "X", "01", "2017-12-31", nullptr});
    inserir(inst, {"ENT2", 2, "10", "1", "2017-03-15", "Objeto", "P", "N", "X", "01", "2017-12-31", nullptr});
    // An addendum is selected by its own launch date. Here the amended contract MAR16 is from 2016
    // and absent from the file.
    aditivo(inst, "MAR16", "AD-MAR17", "10", "2017-03-01", "Termo", 1, "2017-12-31");
    aditivo(inst, "MAR16", "AD-MAR16", "10", "2016-03-01", "Termo", 1, "2017-12-31");
    aditivo(inst, "MAR17", "AD-FEV17", "10", "2017-02-28", "Termo", 1, "2017-12-31");

    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kContrato});
    QStringList linhas = inst.linhas(QStringLiteral("contrato.rem"));
    QStringList codigos;
    for (const QString& l : linhas) {
        codigos.append(campo(l, 7, 16).trimmed());
        EXPECT_EQ(l.size(), 1050);
        // The period comes from the run (2017 and 03), not from each record's date. That is why
        // the addendum of a 2016 contract also carries 201703.
        EXPECT_EQ(campo(l, 1045, 6), QStringLiteral("201703"));
    }
    codigos.sort();
    EXPECT_EQ(codigos, (QStringList{QStringLiteral("AD-MAR17"), QStringLiteral("MAR17")}));

    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {kContrato});
    linhas = inst.linhas(QStringLiteral("contrato.rem"));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(campo(linhas[0], 7, 16).trimmed(), QStringLiteral("ENT2"));

    // Mês sem contratos nem aditivos: arquivo vazio.
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("05"), {kContrato, kContratoEmpenho});
    ASSERT_EQ(r.observador.fechados.size(), 2);
    for (const StatusArquivo& s : r.observador.fechados) {
        EXPECT_EQ(s.bytes, 0);
        EXPECT_EQ(s.icone, IconeArquivo::SemRegistros);
    }
}

// Empenhos do mês com contrato cadastrado: uma linha por contrato, unidade, ano e número,
// ordenadas por contrato e unidade; fichas extraorçamentárias, valores não positivos, outros
// meses e contratos inexistentes ficam de fora.
TEST(ContratoEmpenho, EmpenhosDoMesComContrato)
{
    Instalacao inst(QStringLiteral("2016"));
    prepararBase(inst);
    inserir(inst, {"002/2016", 1, "10", "1", "2016-01-05", "Objeto", "P", "N", "X", "01", "2016-12-31", nullptr});
    inserir(inst, {"001/2016", 1, "10", "1", "2016-01-05", "Objeto", "P", "N", "X", "01", "2016-12-31", nullptr});
    inserir(inst, {"CAM/2016", 2, "10", "1", "2016-01-05", "Objeto", "P", "N", "X", "01", "2016-12-31", nullptr});
    // Columns are FICHA, EMPRESA, PODER, ORGAO, UNIDADE and EXTRA. The unit printed in the output
    // is PODER + ORGAO + UNIDADE as stored, with no zero-padding, so ficha 2 gives "211" padded
    // with spaces to 6.
    const char* fichas[] = {
        "(1, 1, '02', '02', '01', 'N')", "(2, 1, '2', '1', '1', 'N')", "(3, 1, '02', '01', '01', 'S')", "(4, 2, '01', '01', '01', 'N')",
    };
    for (const char* f : fichas)
        inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES ") + QString::fromLatin1(f));
    struct Empenho {
        int pk;
        int ficha;
        const char* contrato;
        const char* datae;
        const char* vadem;
        const char* nempg;
        const char* nempgXml;
    };
    // Only rows 1 to 4 are expected for entity 1. Rows 1 and 2 share contract, unit and number, so
    // they make one line. Row 3 has NEMPG_XML, which replaces NEMPG.
    const Empenho empenhos[] = {
        {1, 1, "002/2016", "2016-03-10", "100", "15", nullptr},
        {2, 1, "002/2016", "2016-03-12", "50", "15", nullptr},     // mesmo número: uma linha só
        {3, 2, "001/2016", "2016-03-15", "10", "16", "2016NE16"},   // número do XML
        {4, 1, "001/2016", "2016-03-16", "10", "17", nullptr},
        {5, 3, "001/2016", "2016-03-16", "10", "18", nullptr},      // extraorçamentária
        {6, 1, "001/2016", "2016-03-16", "0", "19", nullptr},       // sem valor
        {7, 1, "001/2016", "2016-03-16", "-10", "20", nullptr},     // estorno
        {8, 1, "001/2016", "2016-04-01", "10", "21", nullptr},      // outro mês
        {9, 1, "999/2016", "2016-03-16", "10", "22", nullptr},      // contrato inexistente
        {10, 4, "CAM/2016", "2016-03-16", "10", "23", nullptr},     // outra entidade
    };
    for (const Empenho& e : empenhos)
        inst.sql(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, CONTRATO, DATAE, VADEM, NEMPG, NEMPG_XML) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {e.pk, e.ficha, txt(e.contrato), data(e.datae), txt(e.vadem), txt(e.nempg), txt(e.nempgXml)});

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kContratoEmpenho});
    const QStringList linhas = inst.linhas(QStringLiteral("contratoempenho.rem"));
    // Each line is contract (16), commitment number (10), year (4) and unit (6), 36 in all. The
    // list is not sorted, so the output order by contract and then unit ("020201" before "211   ")
    // is part of the check.
    const QStringList esperadas{
        texto(QStringLiteral("001/2016"), 16) + texto(QStringLiteral("17"), 10) + QStringLiteral("2016") + QStringLiteral("020201"),
        texto(QStringLiteral("001/2016"), 16) + texto(QStringLiteral("2016NE16"), 10) + QStringLiteral("2016") + QStringLiteral("211   "),
        texto(QStringLiteral("002/2016"), 16) + texto(QStringLiteral("15"), 10) + QStringLiteral("2016") + QStringLiteral("020201"),
    };
    EXPECT_EQ(linhas, esperadas);
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 36);
    EXPECT_TRUE(r.log.isEmpty());

    // Entity 2 sees only CAM/2016, through ficha 4 of entity 2, with unit 010101.
    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {kContratoEmpenho});
    EXPECT_EQ(inst.linhas(QStringLiteral("contratoempenho.rem")),
              QStringList{texto(QStringLiteral("CAM/2016"), 16) + texto(QStringLiteral("23"), 10) + QStringLiteral("2016010101")});
}

} // namespace
