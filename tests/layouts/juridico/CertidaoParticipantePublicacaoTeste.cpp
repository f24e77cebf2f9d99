// certidao.rem, participantelicitacao.rem e publicacao.rem numa base pequena: a última sessão, a
// compra direta de fora (comp 5 e 6), o tipo do processo e do fornecedor, as repetidas tiradas
// pelo DISTINCT, o mês, o ano e a entidade.
#include "apoio/DuasFormas.h"
#include "apoio/Instalacao.h"

#include <gtest/gtest.h>

#include <QDate>

#include <iterator>

using namespace xanto;
using teste::Instalacao;

namespace {

// Converts a 1-based start, as the layout positions are given, to QString::mid's 0-based index.
// For example, campo(l, 19, 14) returns characters 19 to 32 of the line.
QString campo(const QString& linha, int inicio, int largura) { return linha.mid(inicio - 1, largura); }
// Pads with spaces to the width and cuts anything longer, because the third argument is true. For
// example, texto("010/2016", 18) gives 8 characters followed by 10 spaces.
QString texto(const char* t, int largura) { return QString::fromUtf8(t).leftJustified(largura, QLatin1Char(' '), true); }
// A null pointer gives an invalid QVariant, which the tests use for a missing date. The expected
// lines show such a date as 00000000.
QVariant data(const char* iso) { return iso ? QVariant(QDate::fromString(QString::fromLatin1(iso), Qt::ISODate)) : QVariant(); }
// A null pointer gives an invalid QVariant, so a column can be left empty, such as LICIT or
// MODLIC.
QVariant txt(const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); }
// As linhas em ordem, uma por linha, para comparar e mostrar nas falhas.
std::string ordenadas(QStringList l)
{
    l.sort();
    return l.join(QLatin1Char('\n')).toStdString();
}

// Layout names handed to Instalacao::gerar to pick which file to produce.
const QString kCertidao = QStringLiteral("CERTIDAO");
const QString kParticipante = QStringLiteral("PARTICIPANTELICITACAO");
const QString kPublicacao = QStringLiteral("PUBLICACAO");

// The defaults make a March 2016 presential auction of entity 1. The brace initialisers in
// preparar fill the fields in declaration order, so {11, "011/2016", "DIS1", "5"} changes only
// modlic and comp.
struct Processo {
    int numlic;
    const char* proclic;
    const char* modlic = "PP01";
    const char* comp = "2";
    const char* licit = "PREGAO PRESENCIAL";
    const char* datae = "2016-03-10";
    int empresa = 1;
};

void processo(Instalacao& inst, const Processo& p)
{
    // The process number goes into both PROCLIC and NUMPRO.
    inst.sql(QStringLiteral("INSERT INTO CADLIC (NUMLIC, EMPRESA, PROCLIC, NUMPRO, MODLIC, COMP, LICIT, DATAE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {p.numlic, p.empresa, txt(p.proclic), txt(p.proclic), txt(p.modlic), txt(p.comp), txt(p.licit), data(p.datae)});
}

// Sessões 1..ultima; os licitantes de cada sessão.
void sessoes(Instalacao& inst, int numlic, const QList<QStringList>& licitantesPorSessao)
{
    // Sessions are numbered from 1, and list index s - 1 holds that session's bidders. An empty
    // inner list creates a session with no PROLICS rows, as process 013 does.
    for (int s = 1; s <= licitantesPorSessao.size(); ++s) {
        inst.sql(QStringLiteral("INSERT INTO CADLIC_SESSAO (NUMLIC, SESSAO) VALUES (?, ?)"), {numlic, s});
        for (const QString& c : licitantesPorSessao[s - 1])
            inst.sql(QStringLiteral("INSERT INTO PROLICS (NUMLIC, SESSAO, CODIF) VALUES (?, ?, ?)"), {numlic, s, c});
    }
}

// A null fim leaves DATAFIM empty, and the expected certificate line then ends with eight zeros.
void certidao(Instalacao& inst, int codcrc, const char* codif, const char* tipo, const char* numero, const char* emissao, const char* fim)
{
    inst.sql(QStringLiteral("INSERT INTO DESFORCRC (CODCRC, CODIF, TIPOCERT_TCE, DOCNUMCRC, DATAEMICRC, DATAFIM) VALUES (?, ?, ?, ?, ?, ?)"),
             {codcrc, txt(codif), txt(tipo), txt(numero), data(emissao), data(fim)});
}

// Links an already inserted certificate to a process and a supplier.
void apresentada(Instalacao& inst, int numlic, const char* codif, int codcrc)
{
    inst.sql(QStringLiteral("INSERT INTO DESFORCRC_LIC (NUMLIC, CODIF, CODCRC) VALUES (?, ?, ?)"), {numlic, txt(codif), codcrc});
}

// Credores: F1 jurídica, F2 física (CPF de 11 algarismos), F3 outro tipo, F4 sem tipo.
void credores(Instalacao& inst)
{
    // The expectations map CODTIP 01 to 2, 02 to 1, and both 03 and the missing code to 3. F2's
    // 11-digit CPF is expected with three leading zeros to fill 14 digits.
    const char* ins = "INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES (?, ?, ?, ?)";
    inst.sql(QString::fromLatin1(ins), {QStringLiteral("F1"), QStringLiteral("CONSTRUTORA RIO JUTAÍ LTDA"), QStringLiteral("08.346.219/0001-59"), QStringLiteral("01")});
    inst.sql(QString::fromLatin1(ins), {QStringLiteral("F2"), QStringLiteral("RAIMUNDO NONATO DA SILVA"), QStringLiteral("528.741.963-55"), QStringLiteral("02")});
    inst.sql(QString::fromLatin1(ins), {QStringLiteral("F3"), QStringLiteral("ASSOCIAÇÃO & CIA"), QStringLiteral("23.145.678/0001-68"), QStringLiteral("03")});
    inst.sql(QString::fromLatin1(ins), {QStringLiteral("F4"), QStringLiteral("SEM TIPO"), QStringLiteral("05.678.123/0001-08"), QVariant()});
}

void preparar(Instalacao& inst)
{
    // Suppliers go in first because PROLICS and DESFORCRC rows refer to them by CODIF.
    credores(inst);
    // 010: convite, três licitantes na última sessão (F2 só na primeira não conta).
    processo(inst, {10, "010/2016", "CV01", "2", "CONVITE 01/2016"});
    // F4 appears only in session 1, so it is expected in no output. The last session, session 2,
    // gives 010 exactly F1, F2 and F3.
    sessoes(inst, 10, {{"F2", "F4"}, {"F1", "F2", "F3"}});
    // 011: compra direta (comp 5): sem certidões nem participantes, mas com publicação.
    processo(inst, {11, "011/2016", "DIS1", "5"});
    // F1 bids on 011 and has a certificate there, yet the certificate and participant expectations
    // leave 011 out. Only the publication test lists it.
    sessoes(inst, 11, {{"F1"}});
    // 012: inexigibilidade (comp 6 não, comp 3), tipo de processo 2.
    processo(inst, {12, "012/2016", "INE9", "3", "INEXIGIBILIDADE"});
    // 012 is expected with process type 2 in the certificate line and with N in the last
    // participant column.
    sessoes(inst, 12, {{"F1"}});
    // 013: a última sessão não tem licitantes.
    processo(inst, {13, "013/2016"});
    // 013 also has certificate 1 through the loop below. The certificate expectations still leave
    // it out, because its last session has no bidders.
    sessoes(inst, 13, {{"F1"}, {}});
    // 014: comp 6; 015: outra entidade; 016: abril; 017: março de 2015.
    processo(inst, {14, "014/2016", "DIS8", "6"});
    sessoes(inst, 14, {{"F1"}});
    // The seventh initialiser sets empresa 2, so only the entity 2 runs find 015.
    processo(inst, {15, "015/2016", "PP01", "2", "PREGAO", "2016-03-10", 2});
    sessoes(inst, 15, {{"F1"}});
    // The April date puts 016 only in the month 04 runs.
    processo(inst, {16, "016/2016", "PP01", "2", "PREGAO", "2016-04-10"});
    sessoes(inst, 16, {{"F1"}});
    // March of 2015 must not match March 2016, so the year filter is exercised as well as the
    // month.
    processo(inst, {17, "017/2015", "PP01", "2", "PREGAO", "2015-03-10"});
    sessoes(inst, 17, {{"F1"}});

    // TIPOCERT_TCE "1" is expected as "01", so the type is zero-padded to two digits. Certificate
    // 2's "12" passes through as it is.
    certidao(inst, 1, "F1", "1", "CND-123/2016", "2016-01-05", "2016-07-04");
    certidao(inst, 2, "F1", "12", "CRF 998877", "2016-02-01", "2016-03-01");
    // The CR/LF inside the number is expected as two spaces ("Certidao  negativa"). The missing
    // end date is expected as 00000000.
    certidao(inst, 3, "F2", "3", "Certidão\r\nnegativa", "2016-02-10", nullptr);
    // Certificate 4 has the same data as certificate 1 under another CODCRC. 010 still yields a
    // single CND-123 line for F1, so identical output lines are collapsed.
    certidao(inst, 4, "F1", "1", "CND-123/2016", "2016-01-05", "2016-07-04"); // a mesma certidão cadastrada duas vezes
    apresentada(inst, 10, "F1", 1);
    apresentada(inst, 10, "F1", 2);
    apresentada(inst, 10, "F2", 3);
    apresentada(inst, 10, "F1", 4);
    // Every other process gets a certificate, so anything missing from the output is missing
    // because of the month, year, entity, COMP or last-session filters.
    for (int numlic : {11, 12, 13, 14, 15, 16, 17})
        apresentada(inst, numlic, "F1", 1);
}

TEST(CertidaoLayouts, LarguraDasLinhas)
{
    // The widths are the sums of the fields in the expected lines. certidao is 18+1+14+2+1+60+16 =
    // 112, participant is 18+14+1+50+1+14+1 = 99, and publication is 18+8+50 = 76.
    const struct {
        const char* arquivo;
        int largura;
    } casos[] = {{"CERTIDAO.REM", 112}, {"PARTICIPANTELICITACAO.REM", 99}, {"PUBLICACAO.REM", 76}};
    for (const auto& c : casos) {
        // The lookup uses the upper-case file name, while Instalacao::linhas below uses lower
        // case.
        const Leiaute* l = leiautePorArquivo(QString::fromLatin1(c.arquivo));
        ASSERT_NE(l, nullptr) << c.arquivo;
        EXPECT_EQ(l->tamanhoLinha(), c.largura) << c.arquivo;
    }
}

TEST(Certidao, CertidoesDosProcessosDoMes)
{
    Instalacao inst;
    preparar(inst);
    // Arguments are the entity, the two-digit month and the list of layouts to generate. The
    // returned value carries the verification log and the closed-file statuses.
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kCertidao});
    QStringList linhas = inst.linhas(QStringLiteral("certidao.rem"));
    // Output order is not part of the contract, so both sides are sorted.
    linhas.sort();
    // Três certidões no 010 (a repetida e os três licitantes não multiplicam) e a do 012.
    const QStringList esperadas{
        texto("010/2016", 18) + QStringLiteral("1") + QStringLiteral("08346219000159") + QStringLiteral("01") + QStringLiteral("2") +
            texto("CND-123/2016", 60) + QStringLiteral("2016010520160704"),
        texto("010/2016", 18) + QStringLiteral("1") + QStringLiteral("08346219000159") + QStringLiteral("12") + QStringLiteral("2") +
            texto("CRF 998877", 60) + QStringLiteral("2016020120160301"),
        texto("010/2016", 18) + QStringLiteral("1") + QStringLiteral("00052874196355") + QStringLiteral("03") + QStringLiteral("1") +
            texto("Certidao  negativa", 60) + QStringLiteral("2016021000000000"),
        texto("012/2016", 18) + QStringLiteral("2") + QStringLiteral("08346219000159") + QStringLiteral("01") + QStringLiteral("2") +
            texto("CND-123/2016", 60) + QStringLiteral("2016010520160704"),
    };
    // Each line is process (18), process type (1), document digits (14), certificate type (2),
    // supplier type (1), number (60), and issue and end dates (8+8). The issue and end dates are
    // written as yyyyMMdd.
    EXPECT_EQ(ordenadas(linhas), ordenadas(esperadas));
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 112);
    // An empty log means none of the generator's checks reported a problem for this data.
    EXPECT_TRUE(r.log.isEmpty());

    // Outra entidade, outro mês, outro ano.
    const struct {
        const char* entidade;
        const char* mes;
        const char* processo;
    } casos[] = {{"2", "03", "015/2016"}, {"1", "04", "016/2016"}};
    // Entity 2 in March must give only 015, and entity 1 in April only 016. Each gerar call
    // rewrites certidao.rem, so the size check sees only that run.
    for (const auto& c : casos) {
        inst.gerar(QString::fromLatin1(c.entidade), QString::fromLatin1(c.mes), {kCertidao});
        const QStringList l = inst.linhas(QStringLiteral("certidao.rem"));
        ASSERT_EQ(l.size(), 1) << c.mes;
        EXPECT_EQ(campo(l[0], 1, 18), texto(c.processo, 18));
    }
    // May has no processes. The first closed file is then flagged SemRegistros instead of failing.
    auto vazio = inst.gerar(QStringLiteral("1"), QStringLiteral("05"), {kCertidao});
    EXPECT_EQ(vazio.observador.fechados.first().icone, IconeArquivo::SemRegistros);
}

TEST(ParticipanteLicitacao, ParticipantesDaUltimaSessao)
{
    Instalacao inst;
    preparar(inst);
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kParticipante});
    QStringList linhas = inst.linhas(QStringLiteral("participantelicitacao.rem"));
    linhas.sort();
    // The participant line is process (18), document (14), supplier type (1), name (50), a
    // constant 1, 14 zeros, and a final flag.
    const QString zeros(14, QLatin1Char('0'));
    // Convite: S; CODTIP 01 -> 2, 02 -> 1, outro -> 3; o CPF com três zeros na frente.
    const QStringList esperadas{
        texto("010/2016", 18) + QStringLiteral("00052874196355") + QStringLiteral("1") + texto("RAIMUNDO NONATO DA SILVA", 50) +
            QStringLiteral("1") + zeros + QStringLiteral("S"),
        texto("010/2016", 18) + QStringLiteral("08346219000159") + QStringLiteral("2") + texto("CONSTRUTORA RIO JUTAI LTDA", 50) +
            QStringLiteral("1") + zeros + QStringLiteral("S"),
        texto("010/2016", 18) + QStringLiteral("23145678000168") + QStringLiteral("3") + texto("ASSOCIACAO   CIA", 50) +
            QStringLiteral("1") + zeros + QStringLiteral("S"),
        texto("012/2016", 18) + QStringLiteral("08346219000159") + QStringLiteral("2") + texto("CONSTRUTORA RIO JUTAI LTDA", 50) +
            QStringLiteral("1") + zeros + QStringLiteral("N"),
    };
    // The name is expected without accents, and "&" becomes a space, as in "ASSOCIACAO   CIA". 012
    // gets N in the last column, while the invitation 010 gets S.
    EXPECT_EQ(ordenadas(linhas), ordenadas(esperadas));
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 99);
    EXPECT_TRUE(r.log.isEmpty());

    // Reuses the same database. Entity 2 sees only 015, which proves the entity filter on this
    // layout.
    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {kParticipante});
    linhas = inst.linhas(QStringLiteral("participantelicitacao.rem"));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(campo(linhas[0], 1, 18), texto("015/2016", 18));
}

TEST(ParticipanteLicitacao, TipoDoFornecedor)
{
    Instalacao inst;
    credores(inst);
    processo(inst, {20, "020/2016"});
    // A single session with all four suppliers, so every one of them is a last-session bidder.
    sessoes(inst, 20, {{"F1", "F2", "F3", "F4"}});
    const struct {
        const char* documento;
        const char* tipo;
    } casos[] = {{"08346219000159", "2"}, {"00052874196355", "1"}, {"23145678000168", "3"}, {"05678123000108", "3"}};
    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kParticipante});
    const QStringList linhas = inst.linhas(QStringLiteral("participantelicitacao.rem"));
    // Exactly one line per supplier, so none is dropped or duplicated.
    ASSERT_EQ(linhas.size(), int(std::size(casos)));
    for (const auto& c : casos) {
        bool achou = false;
        for (const QString& l : linhas)
            if (campo(l, 19, 14) == QLatin1String(c.documento)) {
                achou = true;
                EXPECT_EQ(campo(l, 33, 1), QLatin1String(c.tipo)) << c.documento;
            }
        EXPECT_TRUE(achou) << c.documento;
    }
}

TEST(Publicacao, PublicacoesDosProcessosDoMes)
{
    Instalacao inst;
    preparar(inst);
    const char* ins = "INSERT INTO PUBLICLIC (NUMLIC, NROPUBL, DTPUB, NOMPUBL) VALUES (?, ?, ?, ?)";
    // The name is longer than 50 characters. The expected field keeps the first 50, with the
    // accents removed.
    const QString longo = QStringLiteral("Diário Oficial dos Municípios do Estado do Amazonas - edição extra");
    inst.sql(QString::fromLatin1(ins), {10, QStringLiteral("1"), data("2016-03-02"), longo});
    // This row matches the previous one in process, date and name, and differs only in NROPUBL. It
    // must not add a second line.
    inst.sql(QString::fromLatin1(ins), {10, QStringLiteral("2"), data("2016-03-02"), longo}); // mesmo dia e veículo: uma linha
    // A publication with no date is still listed for 010, with 00000000 in the date field.
    inst.sql(QString::fromLatin1(ins), {10, QStringLiteral("3"), QVariant(), QStringLiteral("Mural")});
    // Unlike the certificate and participant files, a COMP 5 process still appears in the
    // publication file.
    inst.sql(QString::fromLatin1(ins), {11, QStringLiteral("4"), data("2016-03-03"), QStringLiteral("Jornal A Crítica")}); // compra direta
    inst.sql(QString::fromLatin1(ins), {15, QStringLiteral("5"), data("2016-03-03"), QStringLiteral("Mural da Câmara")});  // entidade 2
    inst.sql(QString::fromLatin1(ins), {16, QStringLiteral("6"), data("2016-04-03"), QStringLiteral("Mural")});            // abril
    inst.sql(QString::fromLatin1(ins), {17, QStringLiteral("7"), data("2015-03-03"), QStringLiteral("Mural")});            // 2015

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kPublicacao});
    QStringList linhas = inst.linhas(QStringLiteral("publicacao.rem"));
    linhas.sort();
    const QStringList esperadas{
        texto("010/2016", 18) + QStringLiteral("00000000") + texto("Mural", 50),
        texto("010/2016", 18) + QStringLiteral("20160302") + texto("Diario Oficial dos Municipios do Estado do Amazona", 50),
        texto("011/2016", 18) + QStringLiteral("20160303") + texto("Jornal A Critica", 50),
    };
    // Each line is process (18), publication date (8) and publication name (50).
    EXPECT_EQ(ordenadas(linhas), ordenadas(esperadas));
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 76);
    EXPECT_TRUE(r.log.isEmpty());

    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {kPublicacao});
    // Entity 2 gets only 015's publication. The accent in "Câmara" is dropped in the output.
    EXPECT_EQ(ordenadas(inst.linhas(QStringLiteral("publicacao.rem"))), ordenadas({texto("015/2016", 18) + QStringLiteral("20160303") + texto("Mural da Camara", 50)}));
    inst.gerar(QStringLiteral("1"), QStringLiteral("04"), {kPublicacao});
    EXPECT_EQ(ordenadas(inst.linhas(QStringLiteral("publicacao.rem"))), ordenadas({texto("016/2016", 18) + QStringLiteral("20160403") + texto("Mural", 50)}));
}

// Com o mês também como intervalo de datas os participantes são os mesmos, byte a byte, que com só
// os EXTRACT; inclusive os processos do último dia do mês, do primeiro do seguinte e sem data.
TEST(ParticipanteLicitacao, MesmosBytesNasDuasFormas)
{
    Instalacao inst;
    preparar(inst);
    // 030 and 031 sit on either side of the March/April boundary. 032 is on the last day of a
    // leap-year February, and 033 has no date, so it must appear in no month.
    processo(inst, {30, "030/2016", "PP01", "2", "PREGAO", "2016-03-31"});
    processo(inst, {31, "031/2016", "PP01", "2", "PREGAO", "2016-04-01"});
    processo(inst, {32, "032/2016", "PP01", "2", "PREGAO", "2016-02-29"});
    processo(inst, {33, "033/2016", "PP01", "2", "PREGAO", nullptr});
    // Each extra process adds two single-session bidders, F1 and F3, to whichever month it falls
    // in.
    for (int numlic : {30, 31, 32, 33})
        sessoes(inst, numlic, {{"F1", "F3"}});
    const int linhas = teste::conferirDuasFormas(inst, kParticipante,
                                                 {{QStringLiteral("1"), QStringLiteral("02")},
                                                  {QStringLiteral("1"), QStringLiteral("03")},
                                                  {QStringLiteral("1"), QStringLiteral("04")},
                                                  {QStringLiteral("2"), QStringLiteral("03")}});
    EXPECT_GE(linhas, 8);
}

} // namespace
