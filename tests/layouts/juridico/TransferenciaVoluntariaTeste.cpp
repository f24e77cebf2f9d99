// Transferências voluntárias numa base pequena: transferenciavoluntaria.rem (convênio e tipos de
// aditivo, contrapartida como texto, convênio sem concedente), convenentetv.rem (esfera, uma
// linha por atividade, convênio trazido por aditivo), certidaotv.rem (uma linha por certidão) e
// transferenciavoluntariaempenho.rem, com o mês, o ano, o tipo do convênio e a entidade.
#include "apoio/Instalacao.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

using namespace xanto;
using teste::Instalacao;

namespace {

// Layout positions are 1-based, so campo(l, 21, 20) returns characters 21 to 40 (mid(20, 20)), the
// same numbering used in the test assertions.
QString campo(const QString& linha, int inicio, int largura) { return linha.mid(inicio - 1, largura); }
// Pads with spaces on the right to exactly largura characters and truncates longer text, because
// the third argument is true. For example, texto("001/2016", 20) is the eight characters followed
// by 12 blanks.
QString texto(const char* t, int largura) { return QString::fromUtf8(t).leftJustified(largura, QLatin1Char(' '), true); }
QString brancos(int n) { return QString(n, QLatin1Char(' ')); }
// A null pointer yields an empty QVariant, which the fixtures use for absent columns such as a
// missing end date or contrapartida. Otherwise the ISO text is parsed into a QDate.
QVariant data(const char* iso) { return iso ? QVariant(QDate::fromString(QString::fromLatin1(iso), Qt::ISODate)) : QVariant(); }
QVariant momento(const char* iso) { return iso ? QVariant(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate)) : QVariant(); }
// Builds the text from UTF-8 so that accented names like "ASSOCIAÇÃO" reach the database intact.
QVariant txt(const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); }
// Takes the list by value so the caller's list is not reordered. Sorting before joining makes the
// comparison ignore the order the generator writes lines in, and gtest then prints one readable
// multi-line diff.
std::string ordenadas(QStringList l)
{
    l.sort();
    return l.join(QLatin1Char('\n')).toStdString();
}

// Table keys passed to Instalacao::gerar to choose which layout is generated in each run.
const QString kTransf = QStringLiteral("TRANSFERENCIAVOLUNTARIA");
const QString kConvenente = QStringLiteral("CONVENENTETV");
const QString kCertidao = QStringLiteral("CERTIDAOTV");
const QString kEmpenho = QStringLiteral("TRANSFERENCIAVOLUNTARIAEMPENHO");

// Positional aggregate: the brace lists in preparar fill the fields in declaration order. The
// defaults give a type-'2' convênio of entity 1 granted by G1, with no account and no
// contrapartida.
struct Convenio {
    int convenio;
    const char* numconv;
    const char* data;
    const char* codif;
    const char* concedente = "G1";
    const char* tipo = "2";
    int empresa = 1;
    const char* legislacao = "4";
    const char* especif = "Objeto";
    const char* conta = nullptr;
    const char* valor = "100";
    const char* contrapartida = nullptr;
};

// ANO comes from the first four characters of data, so "2016-03-05T10:30:00" gives 2016. DATA and
// DTPUB both receive the full timestamp, and DTVENC is fixed at 2016-12-31, which appears as
// 20161231 in the expected lines. VALOR and VALORCONTRAPARTIDA are bound as text.
void convenio(Instalacao& inst, const Convenio& c)
{
    inst.sql(QStringLiteral("INSERT INTO CADCONV (CONVENIO, EMPRESA, TIPO, NUMCONV, ANO, DATA, DTVENC, DTPUB, ESPECIF, CONTA, CODIF, "
                            "CODIF_CONC, VALOR, VALORCONTRAPARTIDA, LEGISLACAOTIPO) VALUES (?, ?, ?, ?, ?, ?, '2016-12-31', ?, ?, ?, ?, ?, ?, ?, ?)"),
             {c.convenio, c.empresa, txt(c.tipo), txt(c.numconv), QString::fromLatin1(c.data).left(4).toInt(), momento(c.data),
              momento(c.data), txt(c.especif), txt(c.conta), txt(c.codif), txt(c.concedente), txt(c.valor), txt(c.contrapartida),
              txt(c.legislacao)});
}

// DTPUBL repeats DTLAN. A null encerramento leaves DATAENCERRAMENTO empty, which the transfer file
// is expected to write as 00000000.
void aditivo(Instalacao& inst, int conv, const char* termo, const char* dtlan, const char* encerramento, const char* valor, const char* descricao)
{
    inst.sql(QStringLiteral("INSERT INTO CADCONVADITAMENTO (CONVENIO, TERMO, DTLAN, DATAENCERRAMENTO, DTPUBL, DESCRICAO, VALOR) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {conv, txt(termo), momento(dtlan), momento(encerramento), momento(dtlan), txt(descricao), txt(valor)});
}

// Builds the shared fixture: two entities, four suppliers, one bank account, six convênios, six
// aditivos, activities and certificates. Every test calls this on a fresh Instalacao before
// generating.
void preparar(Instalacao& inst)
{
    // Entity 1 gets unit 020101 and a CPF with punctuation. Entity 2 gets no CODLO_TCE here and a
    // digits-only CPF, which MesAnoEEntidade relies on.
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = '020101', NOME_AUTORID = 'FRANCISCO ALVES DE SOUZA', "
                            "CPF_AUTORID = '846.203.157-53' WHERE EMPRESA = 1"));
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET NOME_AUTORID = 'ANTÔNIA FERREIRA LIMA', CPF_AUTORID = '90531748693' WHERE EMPRESA = 2"));
    // B1 to B3 are the convenentes and G1 is the grantor. B3's name contains CRLF so ConvenenteTV
    // can check that the break is removed ("CLUBE DEMÃES").
    const char* ins = "INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES (?, ?, ?, '01')";
    inst.sql(QString::fromLatin1(ins), {QStringLiteral("B1"), QStringLiteral("ASSOCIAÇÃO DE MORADORES DO BAIRRO"), QStringLiteral("08.346.219/0001-59")});
    inst.sql(QString::fromLatin1(ins), {QStringLiteral("B2"), QStringLiteral("INSTITUTO ESPERANÇA"), QStringLiteral("23.145.678/0001-68")});
    inst.sql(QString::fromLatin1(ins), {QStringLiteral("B3"), QStringLiteral("CLUBE DE\r\nMÃES"), QStringLiteral("05.678.123/0001-08")});
    inst.sql(QString::fromLatin1(ins), {QStringLiteral("G1"), QStringLiteral("GOVERNO DO ESTADO"), QStringLiteral("04.312.401/0001-99")});
    // Account 12345-6, bank 001, agency 3563: convênio 001 is expected to carry "0001", "003563"
    // and the account padded to 10 characters.
    inst.sql(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA) VALUES ('12345-6', '001', '3563')"));

    // Exercises formatting. The especif has blanks at both ends and an '&', and comes out trimmed
    // with the '&' as a blank. Valor 1234.5 becomes the 18-digit "000000000001234.50".
    // Contrapartida 1500.5 goes out as the text "1500,5", twice.
    convenio(inst, {1, "001/2016", "2016-03-05T10:30:00", "B1", "G1", "2", 1, "4", "  Reforma da sede & quadra  ", "12345-6", "1234.5", "1500.5"});
    // Signed in January, so it appears only in month 01. Its legislacao 6 gives B2 esfera 3 in
    // convenentetv.rem.
    convenio(inst, {2, "002/2016", "2016-01-10T00:00:00", "B2", "G1", "2", 1, "6"});
    // A null legislacao gives esfera 5 for B3 in convenentetv.rem.
    convenio(inst, {3, "003/2016", "2016-03-15T00:00:00", "B3", nullptr, "2", 1, nullptr}); // sem concedente
    convenio(inst, {4, "004/2016", "2016-03-15T00:00:00", "B1", "G1", "1"});                // outro tipo
    convenio(inst, {5, "005/2016", "2016-03-15T00:00:00", "B1", "G1", "2", 2});             // entidade 2
    convenio(inst, {6, "006/2015", "2015-03-15T00:00:00", "B1", "G1", "2"});                // outro ano

    // Aditivos do convênio 002 (assinado em janeiro): quatro em março, um em abril.
    aditivo(inst, 2, "01/2016", "2016-03-02T00:00:00", nullptr, "1000", "Acréscimo de valor");
    // Each aditivo targets one type case. A value with no end date gives 009, value 0 with an end
    // date gives 010, and a value with an end date gives 011. Term 05 has a null value and is
    // still expected as 011. Term 04 is dated April, so terms are not in date order.
    aditivo(inst, 2, "02/2016", "2016-03-10T00:00:00", "2016-12-31T00:00:00", "0", "Encerramento");
    aditivo(inst, 2, "03/2016", "2016-03-20T00:00:00", "2017-06-30T00:00:00", "2000", "Valor e prazo");
    aditivo(inst, 2, "05/2016", "2016-03-25T00:00:00", nullptr, nullptr, "Sem valor");
    aditivo(inst, 2, "04/2016", "2016-04-01T00:00:00", nullptr, "10", "Abril");
    // Belongs to the type-'1' convênio 004, so it is expected to be left out along with its
    // parent.
    aditivo(inst, 4, "01/2016", "2016-03-02T00:00:00", nullptr, "10", "De convênio de outro tipo");

    // B1 gets two activities, and only the first is registered in DESFOR_ATIV. Both are expected
    // in convenentetv.rem with the punctuation stripped: 8411600 and 9430800.
    inst.sql(QStringLiteral("INSERT INTO DESFOR_ATIVIDADES (CODIF, CODATIV) VALUES ('B1', '8411-6/00')"));
    inst.sql(QStringLiteral("INSERT INTO DESFOR_ATIVIDADES (CODIF, CODATIV) VALUES ('B1', '9430-8/00')"));
    inst.sql(QStringLiteral("INSERT INTO DESFOR_ATIV (CODATIV, TABELA_CNAE) VALUES ('8411-6/00', 'S')"));

    // B1 has three certificates and B3 one; B2 has none. Certificate type codes go out zero-padded
    // to three digits (15 becomes 015), and the null DATAFIM of certificate 3 becomes 00000000.
    const char* crc = "INSERT INTO DESFORCRC (CODCRC, CODIF, TIPOCERT_TCE, DOCNUMCRC, DATAEMICRC, DATAFIM) VALUES (?, ?, ?, ?, ?, ?)";
    inst.sql(QString::fromLatin1(crc), {1, QStringLiteral("B1"), QStringLiteral("1"), QStringLiteral("CND-1"), data("2016-01-05"), data("2016-07-04")});
    inst.sql(QString::fromLatin1(crc), {2, QStringLiteral("B1"), QStringLiteral("2"), QStringLiteral("CRF-2"), data("2016-02-01"), data("2016-03-01")});
    inst.sql(QString::fromLatin1(crc), {3, QStringLiteral("B1"), QStringLiteral("15"), QStringLiteral("CNDT-3"), data("2016-02-10"), QVariant()});
    inst.sql(QString::fromLatin1(crc), {4, QStringLiteral("B3"), QStringLiteral("1"), QStringLiteral("CND-4"), data("2016-03-01"), data("2016-08-31")});
}

// Checks the line width declared by each layout, independently of any data.
TEST(TransferenciaLayouts, LarguraDasLinhas)
{
    const struct {
        const char* arquivo;
        int largura;
    } casos[] = {{"TRANSFERENCIAVOLUNTARIA.REM", 1247}, {"CONVENENTETV.REM", 130}, {"CERTIDAOTV.REM", 90}, {"TRANSFERENCIAVOLUNTARIAEMPENHO.REM", 62}};
    for (const auto& c : casos) {
        // ASSERT ends the test on the first unknown file name, so tamanhoLinha is never called
        // through a null pointer.
        const Leiaute* l = leiautePorArquivo(QString::fromLatin1(c.arquivo));
        ASSERT_NE(l, nullptr) << c.arquivo;
        EXPECT_EQ(l->tamanhoLinha(), c.largura) << c.arquivo;
    }
}

// O fim da linha é igual para toda linha da entidade 1 em março.
QString finalEntidade1()
{
    // 50 + 11 + 61 + 6 = 128 characters, so this tail occupies columns 1120 to 1247 of a 1247-wide
    // line. The CPF "846.203.157-53" is expected cut to its first 11 characters.
    return texto("FRANCISCO ALVES DE SOUZA", 50) + QStringLiteral("846.203.157") + brancos(61) + QStringLiteral("201603");
}

TEST(TransferenciaVoluntaria, ConvenioEAditivosDoMes)
{
    Instalacao inst;
    preparar(inst);
    // Generates only the transfer file for entity 1, March. r.log is checked at the end to confirm
    // no warnings were raised.
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kTransf});
    const QStringList linhas = inst.linhas(QStringLiteral("transferenciavoluntaria.rem"));
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 1247);
    // O convênio 001: data com hora vira só a data, especificação sem os brancos das pontas,
    // valor de 18 posições e a contrapartida como o texto da base.
    const QString convenio1 = QStringLiteral("020101") + QStringLiteral("08346219000159") + texto("001/2016", 20) + QStringLiteral("003") +
                              brancos(20) + QStringLiteral("2016") + QStringLiteral("20160305") + QStringLiteral("20160305") +
                              QStringLiteral("20161231") + QStringLiteral("20160305") + QStringLiteral("000") +
                              texto("Reforma da sede   quadra", 300) + QStringLiteral("0001") + QStringLiteral("003563") + texto("12345-6", 10) +
                              QStringLiteral("000000000001234.50") + QStringLiteral("4") + brancos(300) + texto("1500,5", 18) +
                              texto("1500,5", 18) + brancos(342) + finalEntidade1();
    // Aditivo com valor e sem encerramento: 009, o termo no campo 3 e o convênio no 5; sem conta.
    const QString aditivo1 = QStringLiteral("020101") + QStringLiteral("23145678000168") + texto("01/2016", 20) + QStringLiteral("009") +
                             texto("002/2016", 20) + QStringLiteral("2016") + QStringLiteral("20160302") + QStringLiteral("20160302") +
                             QStringLiteral("00000000") + QStringLiteral("20160302") + QStringLiteral("000") +
                             texto("Acrescimo de valor", 300) + QStringLiteral("0000") + QStringLiteral("000000") + brancos(10) +
                             QStringLiteral("000000000001000.00") + QStringLiteral("4") + brancos(300) + texto("0", 18) + texto("0", 18) +
                             brancos(342) + finalEntidade1();
    // O convênio 003 não tem concedente e fica de fora; o de tipo '1' e o aditivo dele também.
    ASSERT_EQ(linhas.size(), 5);
    // The five lines are convênio 001 plus the four March aditivos of 002. Convênio 002 itself
    // (January), 004 (type '1'), 005 (entity 2) and 006 (2015) are all absent.
    EXPECT_TRUE(linhas.contains(convenio1));
    EXPECT_TRUE(linhas.contains(aditivo1));
    // Each term or number must appear exactly once in columns 21 to 40, with the expected type
    // code in columns 41 to 43.
    const struct {
        const char* termo;
        const char* tipo;
    } tipos[] = {{"001/2016", "003"}, {"01/2016", "009"}, {"02/2016", "010"}, {"03/2016", "011"}, {"05/2016", "011"}};
    for (const auto& t : tipos) {
        int achadas = 0;
        for (const QString& l : linhas)
            if (campo(l, 21, 20) == texto(t.termo, 20)) {
                ++achadas;
                EXPECT_EQ(campo(l, 41, 3), QLatin1String(t.tipo)) << t.termo;
            }
        EXPECT_EQ(achadas, 1) << t.termo;
    }
    EXPECT_TRUE(r.log.isEmpty());
}

// Runs several entity/month pairs on the same fixture. Each line must carry only records of that
// period and end with year and month.
TEST(TransferenciaVoluntaria, MesAnoEEntidade)
{
    Instalacao inst;
    preparar(inst);
    const struct {
        const char* entidade;
        const char* mes;
        // Compared in order, not sorted; each case yields at most one line, so order does not
        // matter.
        QStringList convenios; // campo 3 de cada linha
    } casos[] = {
        {"1", "04", {"04/2016"}},
        {"1", "01", {"002/2016"}},
        {"1", "02", {}},
        {"2", "03", {"005/2016"}},
    };
    for (const auto& c : casos) {
        auto r = inst.gerar(QString::fromLatin1(c.entidade), QString::fromLatin1(c.mes), {kTransf});
        QStringList convenios;
        for (const QString& l : inst.linhas(QStringLiteral("transferenciavoluntaria.rem"))) {
            convenios.append(campo(l, 21, 20).trimmed());
            // The line's final six characters are year and month, e.g. "201604" for the April
            // case.
            EXPECT_TRUE(l.endsWith(QStringLiteral("2016") + QString::fromLatin1(c.mes)));
        }
        EXPECT_EQ(convenios, c.convenios) << c.entidade << "/" << c.mes;
    }
    // A entidade 2 não tem unidade padrão: 000000; a autoridade dela vai sem acento.
    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {kTransf});
    // value(0) gives an empty string if no line was produced, so the checks below fail instead of
    // indexing out of range.
    const QString l = inst.linhas(QStringLiteral("transferenciavoluntaria.rem")).value(0);
    EXPECT_EQ(campo(l, 1, 6), QStringLiteral("000000"));
    // Columns 742 to 777 are the two 18-character contrapartida fields: 741 characters precede
    // them in the convênio 001 layout traced above. Convênio 005 has a null contrapartida, so they
    // must be blank.
    EXPECT_EQ(campo(l, 742, 36), brancos(36)); // contrapartida nula
    // Name (50) plus CPF (11) starting at column 1120. The name loses its accent, and the
    // digits-only CPF fills the 11 positions exactly.
    EXPECT_EQ(campo(l, 1120, 61), texto("ANTONIA FERREIRA LIMA", 50) + QStringLiteral("90531748693"));
}

TEST(ConvenenteTV, ConvenentesDoMesPorAtividade)
{
    Instalacao inst;
    preparar(inst);
    // The expected layout is CNPJ digits (14), the name twice (50 + 50), eight zeros, the activity
    // code (7) and the esfera digit (1), 130 characters in total.
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kConvenente});
    const QStringList linhas = inst.linhas(QStringLiteral("convenentetv.rem"));
    // B1 (convênio 001) com duas atividades; B2 trazido pelos aditivos de março do convênio 002,
    // sem atividade; B3 (convênio sem concedente) com a quebra de linha tirada do nome.
    const QStringList esperadas{
        QStringLiteral("08346219000159") + texto("ASSOCIAÇÃO DE MORADORES DO BAIRRO", 50) + texto("ASSOCIAÇÃO DE MORADORES DO BAIRRO", 50) +
            QStringLiteral("00000000") + QStringLiteral("8411600") + QStringLiteral("1"),
        QStringLiteral("08346219000159") + texto("ASSOCIAÇÃO DE MORADORES DO BAIRRO", 50) + texto("ASSOCIAÇÃO DE MORADORES DO BAIRRO", 50) +
            QStringLiteral("00000000") + QStringLiteral("9430800") + QStringLiteral("1"),
        QStringLiteral("23145678000168") + texto("INSTITUTO ESPERANÇA", 50) + texto("INSTITUTO ESPERANÇA", 50) + QStringLiteral("00000000") +
            QStringLiteral("0000000") + QStringLiteral("3"),
        QStringLiteral("05678123000108") + texto("CLUBE DEMÃES", 50) + texto("CLUBE DEMÃES", 50) + QStringLiteral("00000000") +
            QStringLiteral("0000000") + QStringLiteral("5"),
    };
    // Names keep their accents in this file, unlike the transfer file. B2 has no activity, so it
    // gets 0000000 and a single line.
    EXPECT_EQ(ordenadas(linhas), ordenadas(esperadas));
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 130);
    EXPECT_TRUE(r.log.isEmpty());

    // Abril: só o aditivo de abril traz o B2. Fevereiro: nada.
    inst.gerar(QStringLiteral("1"), QStringLiteral("04"), {kConvenente});
    const QStringList abril = inst.linhas(QStringLiteral("convenentetv.rem"));
    ASSERT_EQ(abril.size(), 1);
    EXPECT_EQ(campo(abril[0], 1, 14), QStringLiteral("23145678000168"));
    auto fev = inst.gerar(QStringLiteral("1"), QStringLiteral("02"), {kConvenente});
    // A month with no rows still closes the file, marked with the SemRegistros icon.
    EXPECT_EQ(fev.observador.fechados.first().icone, IconeArquivo::SemRegistros);
    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {kConvenente});
    // Convênio 005 belongs to B1, so entity 2 gets one line per B1 activity.
    EXPECT_EQ(inst.linhas(QStringLiteral("convenentetv.rem")).size(), 2); // convênio 005, B1 com duas atividades
}

// Rewrites convênio 005's LEGISLACAOTIPO and regenerates entity 2's March file. Both B1 lines must
// carry the esfera in column 130. Codes 1 and 4 give 1, 2 and 5 give 2, 3 and 6 give 3, and 7, 0
// and null give 5.
TEST(ConvenenteTV, EsferaPeloTipoDeLegislacao)
{
    Instalacao inst;
    preparar(inst);
    const struct {
        const char* legislacao;
        const char* esfera;
    } casos[] = {{"1", "1"}, {"4", "1"}, {"2", "2"}, {"5", "2"}, {"3", "3"}, {"6", "3"}, {"7", "5"}, {"0", "5"}, {nullptr, "5"}};
    for (const auto& c : casos) {
        inst.sql(QStringLiteral("UPDATE CADCONV SET LEGISLACAOTIPO = ? WHERE CONVENIO = 5"), {txt(c.legislacao)});
        inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {kConvenente});
        const QStringList linhas = inst.linhas(QStringLiteral("convenentetv.rem"));
        ASSERT_EQ(linhas.size(), 2);
        for (const QString& l : linhas)
            EXPECT_EQ(campo(l, 130, 1), QLatin1String(c.esfera)) << (c.legislacao ? c.legislacao : "nulo");
    }
}

TEST(CertidaoTV, UmaLinhaPorCertidaoDoConvenente)
{
    Instalacao inst;
    preparar(inst);
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kCertidao});
    const QStringList linhas = inst.linhas(QStringLiteral("certidaotv.rem"));
    // The 41-character prefix is CNPJ (14), type 003 (3), convênio number (20) and year (4). The
    // certificate part follows: type (3), document (30) and two dates (16), making 90.
    const QString b1 = QStringLiteral("08346219000159003") + texto("001/2016", 20) + QStringLiteral("2016");
    const QString b2 = QStringLiteral("23145678000168");
    // A convenente without certificates is still expected, with type 000, a blank document and
    // zero dates.
    const QString semCertidao = QStringLiteral("000") + brancos(30) + QStringLiteral("0000000000000000");
    const QStringList esperadas{
        b1 + QStringLiteral("001") + texto("CND-1", 30) + QStringLiteral("2016010520160704"),
        b1 + QStringLiteral("002") + texto("CRF-2", 30) + QStringLiteral("2016020120160301"),
        b1 + QStringLiteral("015") + texto("CNDT-3", 30) + QStringLiteral("2016021000000000"),
        // Convenente sem certidão: uma linha por aditivo, com a certidão em branco.
        b2 + QStringLiteral("009") + texto("01/2016", 20) + QStringLiteral("2016") + semCertidao,
        b2 + QStringLiteral("010") + texto("02/2016", 20) + QStringLiteral("2016") + semCertidao,
        b2 + QStringLiteral("011") + texto("03/2016", 20) + QStringLiteral("2016") + semCertidao,
        b2 + QStringLiteral("011") + texto("05/2016", 20) + QStringLiteral("2016") + semCertidao,
        // O convênio sem concedente está aqui.
        QStringLiteral("05678123000108003") + texto("003/2016", 20) + QStringLiteral("2016") + QStringLiteral("001") + texto("CND-4", 30) +
            QStringLiteral("2016030120160831"),
    };
    EXPECT_EQ(ordenadas(linhas), ordenadas(esperadas));
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 90);
    EXPECT_TRUE(r.log.isEmpty());

    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {kCertidao});
    // Entity 2 in March has only convênio 005, and B1's three certificates each give a line.
    EXPECT_EQ(inst.linhas(QStringLiteral("certidaotv.rem")).size(), 3); // convênio 005, as três certidões do B1
    auto fev = inst.gerar(QStringLiteral("1"), QStringLiteral("02"), {kCertidao});
    EXPECT_EQ(fev.observador.fechados.first().icone, IconeArquivo::SemRegistros);
}

TEST(TransferenciaVoluntariaEmpenho, EmpenhosDoMesSobConvenio)
{
    Instalacao inst;
    preparar(inst);
    // Ficha 1 (entity 1) gives unit "020401" from poder, orgao and unidade. Ficha 2 (entity 2)
    // gives "010101".
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '02', '04', '01', 'N')"));
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (2, 2, '01', '01', '01', 'N')"));
    const char* ins = "INSERT INTO DESPES (PKEMP, FICHA, CONVENIO, DATAE, VADEM, TPEM, NEMPG, NEMPG_XML) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    // Only rows 1 and 2 match entity 1, March 2016 and a type-'2' convênio. Row 2 shows that
    // NEMPG_XML, when present ("10/1"), replaces NEMPG in the 10-character number field, and that
    // a negative AN row is still listed.
    inst.sql(QString::fromLatin1(ins), {1, 1, 1, data("2016-03-10"), QStringLiteral("500"), QStringLiteral("OR"), QStringLiteral("10"), QVariant()});
    inst.sql(QString::fromLatin1(ins), {2, 1, 1, data("2016-03-20"), QStringLiteral("-100"), QStringLiteral("AN"), QStringLiteral("10"), QStringLiteral("10/1")});
    inst.sql(QString::fromLatin1(ins), {3, 1, 1, data("2016-04-02"), QStringLiteral("50"), QStringLiteral("OR"), QStringLiteral("30"), QVariant()});
    inst.sql(QString::fromLatin1(ins), {4, 1, 4, data("2016-03-10"), QStringLiteral("50"), QStringLiteral("OR"), QStringLiteral("40"), QVariant()}); // tipo '1'
    inst.sql(QString::fromLatin1(ins), {5, 2, 5, data("2016-03-10"), QStringLiteral("50"), QStringLiteral("OR"), QStringLiteral("50"), QVariant()}); // entidade 2
    inst.sql(QString::fromLatin1(ins), {6, 1, 2, data("2015-03-10"), QStringLiteral("50"), QStringLiteral("OR"), QStringLiteral("60"), QVariant()}); // 2015

    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kEmpenho});
    const QStringList linhas = inst.linhas(QStringLiteral("transferenciavoluntariaempenho.rem"));
    // The common 28-character tail: unit (6), "1", "003", year (4) and 14 zeros. With number (20),
    // empenho (10) and year (4) it adds up to 62.
    const QString fim = QStringLiteral("020401") + QStringLiteral("1") + QStringLiteral("003") + QStringLiteral("2016") + QString(14, QLatin1Char('0'));
    EXPECT_EQ(ordenadas(linhas), ordenadas({texto("001/2016", 20) + texto("10", 10) + QStringLiteral("2016") + fim,
                                            texto("001/2016", 20) + texto("10/1", 10) + QStringLiteral("2016") + fim}));
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 62);

    // Entity 2 sees only empenho 5 on ficha 2, hence the unit 010101.
    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {kEmpenho});
    EXPECT_EQ(ordenadas(inst.linhas(QStringLiteral("transferenciavoluntariaempenho.rem"))),
              ordenadas({texto("005/2016", 20) + texto("50", 10) + QStringLiteral("2016") + QStringLiteral("010101") + QStringLiteral("1003") +
                         QStringLiteral("2016") + QString(14, QLatin1Char('0'))}));
    // April has only empenho 3 (number 30) of convênio 001.
    inst.gerar(QStringLiteral("1"), QStringLiteral("04"), {kEmpenho});
    EXPECT_EQ(inst.linhas(QStringLiteral("transferenciavoluntariaempenho.rem")).size(), 1);
}

} // namespace
