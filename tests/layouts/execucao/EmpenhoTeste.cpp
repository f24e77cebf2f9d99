// empenho.rem numa base pequena: a linha completa, os empenhos que entram (mês, ano, tipo, valor,
// ficha orçamentária, entidade), os códigos do tipo de empenho, do credor e de onde o empenho
// decorre, e a fonte de recurso vazia registrada uma vez só.
#include "apoio/Instalacao.h"
#include "engine/Leiaute.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

using namespace xanto;
using teste::Instalacao;

namespace {

// Lower-case name under which `Instalacao::linhas` reads the generated file back; the layout
// lookup in the tests below uses the upper-case "EMPENHO.REM".
const QString kArquivo = QStringLiteral("empenho.rem");

// Expected blank fields are built from this; for n = 0 it yields an empty string, so a sum such as
// 18 + 16 + 8 can cover several adjacent blank fields at once.
QString brancos(int n) { return QString(n, QLatin1Char(' ')); }

// Fichas: 1 e 4 da Prefeitura com fonte (4 com uma ação sem cadastro), 2 sem fonte e 3 com a fonte
// em branco, 8 extraorçamentária, 20 da Câmara. Credores de cada CODTIP; dois convênios, um de
// cada entidade.
void prepararBase(Instalacao& inst)
{
    // Each tuple follows the column order of the INSERT below: FICHA, EMPRESA, PODER, ORGAO,
    // UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, FONCODIGO, EXTRA. Ficha 4's PROJATIV 9999
    // has no TABPROJATIV row, and ficha 8 has EXTRA = 'S'.
    const char* fichas[] = {
        "(1, 1, '02', '01', '01', '04', '122', '0002', '2001', '0100', 'N')",
        "(2, 1, '02', '01', '01', '04', '122', '0002', '2001', NULL, 'N')",
        "(3, 1, '02', '01', '01', '04', '122', '0002', '2001', '   ', 'N')",
        "(4, 1, '02', '02', '01', '12', '361', '0003', '9999', '0101', 'N')",
        "(8, 1, '02', '01', '01', '04', '122', '0002', '2001', '0100', 'S')",
        "(20, 2, '01', '01', '01', '01', '031', '0001', '2004', '0100', 'N')",
    };
    for (const char* f : fichas)
        inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
                                "FONCODIGO, EXTRA) VALUES ") +
                 QString::fromLatin1(f));
    // Only 2001 and 2004 are registered, with TIPO '2', which is what ficha 1's line carries at
    // position 916; ficha 4's unregistered 9999 gets 0 there instead.
    inst.sql(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('2001', 'Manutenção do Gabinete', '2')"));
    inst.sql(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('2004', 'Manutenção da Câmara', '2')"));
    // The CODTIP values 01, 02, 03 and NULL give the credor types 2, 1, 3 and 3 checked in
    // TipoDoCredor. The document is written as digits only, zero-padded to 14, so '528.741.963-55'
    // becomes 00052874196355.
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES ('10', 'CONSTRUTORA RIO JUTAÍ LTDA', '08.346.219/0001-59', '01')"));
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES ('11', 'RAIMUNDO NONATO DA SILVA', '528.741.963-55', '02')"));
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES ('12', 'INSTITUTO DE PREVIDÊNCIA', '12.987.346/0001-04', '03')"));
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES ('13', 'CREDOR SEM TIPO', NULL, NULL)"));
    // These names fill the 150-character field at 942 without accents; when the empenho has
    // CATEC_ANT, the name of that earlier nature is used instead, as the second line of
    // LinhaCompleta shows.
    inst.sql(QStringLiteral("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.3.90.30.16', 'MATERIAL DE EXPEDIENTE')"));
    inst.sql(QStringLiteral("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.3.90.30.01', 'COMBUSTÍVEIS E LUBRIFICANTES')"));
    // Convênio 1 belongs to entidade 1 and convênio 2 to entidade 2; that difference turns the
    // contract code into 3 in DecorrenteDeTransferenciaLicitacaoContrato.
    inst.sql(QStringLiteral("INSERT INTO CADCONV (CONVENIO, EMPRESA, NUMCONV, DATA) VALUES (1, 1, '001/2016', '2016-01-05')"));
    inst.sql(QStringLiteral("INSERT INTO CADCONV (CONVENIO, EMPRESA, NUMCONV, DATA) VALUES (2, 2, '002/2016', '2016-01-05')"));
}

// Um empenho ordinário de 100,00 da ficha 1, em 10/03/2016, do credor 10; `ajustes` muda colunas
// (texto de um SET).
void empenho(Instalacao& inst, int pkemp, const QString& numero, const QString& ajustes = {})
{
    // The two placeholders are bound to pkemp and numero, so each call needs a distinct pkemp;
    // numero is the key that linhasPorNumero uses when NEMPG_XML is not set.
    inst.sql(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, CODIF, DATAE, VADEM, TPEM, NEMPG, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
                            "DESDOBRO, CATEC, PRODU) VALUES (?, 1, '10', '2016-03-10', 100, 'OR', ?, '3', '3', '90', '30', '16', "
                            "'3.3.90.30.16', 'Material de expediente')"),
             {pkemp, numero});
    // A second statement applies the raw SET text and may override any inserted column, including
    // FICHA, DATAE or VADEM; an empty string (case NADA) skips it.
    if (!ajustes.isEmpty())
        inst.sql(QStringLiteral("UPDATE DESPES SET ") + ajustes + QStringLiteral(" WHERE PKEMP = ?"), {pkemp});
}

// Linhas do arquivo pelo número do empenho (posições 14 a 23), conferindo a largura de todas.
QMap<QString, QString> linhasPorNumero(const Instalacao& inst)
{
    // QMap keeps its keys sorted, so keys() comes out in alphabetical rather than file order, and
    // a repeated number would keep only the last line.
    QMap<QString, QString> m;
    for (const QString& l : inst.linhas(kArquivo)) {
        EXPECT_EQ(l.size(), 1095) << qPrintable(l.left(30));
        // The number field is 10 wide starting at index 13 and is left-justified ("NE123/16  "),
        // hence the trim.
        m.insert(l.mid(13, 10).trimmed(), l);
    }
    return m;
}

TEST(Empenho, LeiauteTem1095Caracteres)
{
    const Leiaute* l = leiautePorArquivo(QStringLiteral("EMPENHO.REM"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->tamanhoLinha(), 1095);
    // positions() holds 1-based start columns, the same convention conferirCodigos takes as
    // posicao; 717 and 768 are the columns checked in TipoDoEmpenho and TipoDoCredor.
    EXPECT_EQ(l->posicoes().at(14), 717); // TIPO_EMPENHO
    EXPECT_EQ(l->posicoes().at(19), 768); // TIPO_FORNEC
    EXPECT_EQ(l->posicoes().at(31), 942); // NOME_DESDOBRO
}

TEST(Empenho, LinhaCompleta)
{
    Instalacao inst;
    prepararBase(inst);
    // Histórico com quebra de linha, & e acentos; número do XML no lugar do da suíte.
    empenho(inst, 1, QStringLiteral("123"),
            QStringLiteral("NEMPG_XML = 'NE123/16', VADEM = 1234.5, PRODU = 'Aquisição de papel' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                           "'& canetas'"));
    // Pessoa física, ação sem cadastro, folha de pagamento, natureza anterior, histórico de 300.
    empenho(inst, 2, QStringLiteral("124"),
            QStringLiteral("FICHA = 4, CODIF = '11', FOLHA_CTRL_ID = 7, CATEC_ANT = '3.3.90.30.01', PRODU = '") + QString(300, QLatin1Char('H')) +
                QStringLiteral("'"));
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("EMPENHO")});
    const auto linhas = linhasPorNumero(inst);
    // Both empenhos are dated in March and use fichas of entidade 1, so both must appear.
    ASSERT_EQ(linhas.size(), 2);

    // Reading left to right: subfunção, year, poder/órgão/unidade, number, economic nature, fonte
    // 0100 padded to 10, and PROJATIV 2001 padded to 7. In the histórico, CR, LF and & each become
    // a space (giving four spaces before "canetas") and accents are dropped. Then come tipo 1 for
    // OR, date, credor type 2 with name and CNPJ digits, and finally programa, desdobro 16 and
    // função 04.
    const QString l1 = QStringLiteral("122") + QStringLiteral("2016") + QStringLiteral("020101") + QStringLiteral("NE123/16  ") +
                       QStringLiteral("339030") + QStringLiteral("0000000100") + QStringLiteral("0002001") + brancos(10) +
                       QStringLiteral("0000") + QStringLiteral("0000000001234.50") +
                       QStringLiteral("Aquisicao de papel    canetas").leftJustified(640) + QStringLiteral("1") + QStringLiteral("20160310") +
                       brancos(18 + 16 + 8) + QStringLiteral("2") + QStringLiteral("CONSTRUTORA RIO JUTAI LTDA").leftJustified(50) +
                       QStringLiteral("08346219000159") + brancos(34 + 16 + 33) + QStringLiteral("2") + QStringLiteral("S") + brancos(16) +
                       QStringLiteral("0002") + QStringLiteral("16") + QStringLiteral("04") +
                       QStringLiteral("MATERIAL DE EXPEDIENTE").leftJustified(150) + QStringLiteral("N") + QStringLiteral("312");
    EXPECT_EQ(linhas.value(QStringLiteral("NE123/16")), l1);

    const QString l2 = linhas.value(QStringLiteral("124"));
    // Ficha 4 gives subfunção 361 and unidade 02 02 01.
    EXPECT_EQ(l2.mid(0, 13), QStringLiteral("3612016020201"));
    EXPECT_EQ(l2.mid(39, 7), QStringLiteral("0009999"));
    // The 300-character histórico is cut to 254 characters and then padded to the full
    // 640-character field.
    EXPECT_EQ(l2.mid(76, 640), QString(254, QLatin1Char('H')) + brancos(640 - 254));
    EXPECT_EQ(l2.mid(767, 65), QStringLiteral("1") + QStringLiteral("RAIMUNDO NONATO DA SILVA").leftJustified(50) + QStringLiteral("00052874196355"));
    // Position 917 holds "S" in both lines; position 1092 below holds "S" here, where
    // FOLHA_CTRL_ID is set, and "N" in the first line.
    EXPECT_EQ(l2.mid(915, 2), QStringLiteral("0S")); // ação sem cadastro: tipo 0
    EXPECT_EQ(l2.mid(933, 8), QStringLiteral("00031612"));
    EXPECT_EQ(l2.mid(941, 151), QStringLiteral("COMBUSTIVEIS E LUBRIFICANTES").leftJustified(150) + QStringLiteral("S"));

    EXPECT_TRUE(r.log.isEmpty());
    ASSERT_EQ(r.observador.fechados.size(), 1);
    EXPECT_EQ(r.observador.fechados[0].linhas, 2);
    EXPECT_EQ(r.observador.fechados[0].icone, IconeArquivo::Sucesso);
}

// Só entram os empenhos orçamentários do mês e do exercício, com valor positivo e tipo que não
// seja restos a pagar; o filtro da entidade tira os da Câmara.
TEST(Empenho, EmpenhosDoMesDoExercicioEDaEntidade)
{
    Instalacao inst;
    prepararBase(inst);
    struct Caso {
        const char* numero;
        const char* ajustes;
    };
    // Of these, only PRIMEIRO and ULTIMO (the March edges) and REFORCO (AD with a positive 0.01)
    // fall in March of entidade 1. The rest are excluded by date, restos type RD, zero or negative
    // value, extraorçamentária ficha 8 or the Câmara's ficha 20.
    const Caso casos[] = {
        {"PRIMEIRO", "DATAE = '2016-03-01'"},
        {"ULTIMO", "DATAE = '2016-03-31'"},
        {"FEVEREIRO", "DATAE = '2016-02-29'"},
        {"ABRIL", "DATAE = '2016-04-01'"},
        {"ANO2015", "DATAE = '2015-03-10'"},
        {"RESTOS", "TPEM = 'RD'"},
        {"ZERO", "VADEM = 0"},
        {"ANULACAO", "TPEM = 'AN', VADEM = -50"},
        {"EXTRA", "FICHA = 8"},
        {"CAMARA", "FICHA = 20"},
        {"REFORCO", "TPEM = 'AD', VADEM = 0.01"},
    };
    int pk = 1;
    for (const Caso& c : casos)
        empenho(inst, pk++, QString::fromLatin1(c.numero), QString::fromLatin1(c.ajustes));

    // The month is given as "3" here and "03" below; both select March.
    inst.gerar(QStringLiteral("1"), QStringLiteral("3"), {QStringLiteral("EMPENHO")});
    EXPECT_EQ(linhasPorNumero(inst).keys(), (QStringList{QStringLiteral("PRIMEIRO"), QStringLiteral("REFORCO"), QStringLiteral("ULTIMO")}));

    // Each call rewrites empenho.rem, so the previous run's lines are gone.
    inst.gerar(QStringLiteral("1"), QStringLiteral("02"), {QStringLiteral("EMPENHO")});
    EXPECT_EQ(linhasPorNumero(inst).keys(), QStringList{QStringLiteral("FEVEREIRO")});

    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), {QStringLiteral("EMPENHO")});
    const auto camara = linhasPorNumero(inst);
    ASSERT_EQ(camara.keys(), QStringList{QStringLiteral("CAMARA")});
    // Ficha 20 gives subfunção 031 and unidade 01 01 01.
    EXPECT_TRUE(camara.first().startsWith(QStringLiteral("0312016010101")));
}

TEST(Empenho, MesSemEmpenhosDaArquivoVazio)
{
    Instalacao inst;
    prepararBase(inst);
    empenho(inst, 1, QStringLiteral("1"));
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("04"), {QStringLiteral("EMPENHO")});
    ASSERT_EQ(r.observador.fechados.size(), 1);
    // With no empenho in April, the file is still created with zero bytes and the run counts as a
    // success.
    EXPECT_EQ(r.observador.fechados[0].bytes, 0);
    EXPECT_EQ(r.observador.fechados[0].icone, IconeArquivo::SemRegistros);
    EXPECT_TRUE(QFile::exists(inst.destino() + QStringLiteral("/empenho.rem")));
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Sucesso);
}

// Cada tabela: os ajustes do empenho e o que sai nas posições do código.
struct CasoCodigo {
    const char* numero;
    const char* ajustes;
    const char* esperado;
};

// posicao is 1-based, hence the posicao - 1 passed to mid. pkInicial lets a test keep pks clear of
// rows it inserted earlier; every case must stay in March and on an entidade 1 ficha, or
// ASSERT_TRUE ends the helper.
void conferirCodigos(Instalacao& inst, const std::vector<CasoCodigo>& casos, int posicao, int largura, int pkInicial = 1)
{
    int pk = pkInicial;
    for (const CasoCodigo& c : casos)
        empenho(inst, pk++, QString::fromLatin1(c.numero), QString::fromUtf8(c.ajustes));
    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("EMPENHO")});
    const auto linhas = linhasPorNumero(inst);
    for (const CasoCodigo& c : casos) {
        const QString n = QString::fromLatin1(c.numero);
        ASSERT_TRUE(linhas.contains(n)) << c.numero;
        EXPECT_EQ(linhas.value(n).mid(posicao - 1, largura).toStdString(), c.esperado) << c.numero;
    }
}

// Ordinário, estimativo, global; a anulação com valor positivo leva o tipo do seu empenho.
TEST(Empenho, TipoDoEmpenho)
{
    Instalacao inst;
    prepararBase(inst);
    // Empenhos originais de janeiro (fora do arquivo de março): global, estimativo, global extraorçamentário.
    empenho(inst, 901, QStringLiteral("ORIG-GL"), QStringLiteral("TPEM = 'GL', DATAE = '2016-01-05'"));
    empenho(inst, 902, QStringLiteral("ORIG-ES"), QStringLiteral("TPEM = 'ES', DATAE = '2016-01-05'"));
    empenho(inst, 903, QStringLiteral("ORIG-EXT"), QStringLiteral("TPEM = 'GL', DATAE = '2016-01-05', FICHA = 8"));
    empenho(inst, 904, QStringLiteral("ORIG-NEG"), QStringLiteral("TPEM = 'GL', DATAE = '2016-01-05', VADEM = -1"));
    // An anulação (AN or DA) takes its original's type only when the original is orçamentário and
    // positive. Pointing at the extraorçamentário 903, the negative 904 or the missing 999 gives
    // 1, like the unknown XX.
    conferirCodigos(inst,
                    {
                        {"OR", "TPEM = 'OR'", "1"},
                        {"AD", "TPEM = 'AD'", "1"},
                        {"ES", "TPEM = 'ES'", "2"},
                        {"GL", "TPEM = 'GL'", "3"},
                        {"OUTRO", "TPEM = 'XX'", "1"},
                        {"AN-GL", "TPEM = 'AN', PKEMPA = 901", "3"},
                        {"DA-ES", "TPEM = 'DA', PKEMPA = 902", "2"},
                        {"AN-EXTRA", "TPEM = 'AN', PKEMPA = 903", "1"},
                        {"AN-NEGAT", "TPEM = 'AN', PKEMPA = 904", "1"},
                        {"AN-SEM", "TPEM = 'AN', PKEMPA = 999", "1"},
                    },
                    717, 1);
}

TEST(Empenho, TipoDoCredor)
{
    Instalacao inst;
    prepararBase(inst);
    conferirCodigos(inst,
                    {
                        {"PJ", "CODIF = '10'", "2"},
                        {"PF", "CODIF = '11'", "1"},
                        {"OUTRO", "CODIF = '12'", "3"},
                        {"SEM", "CODIF = '13'", "3"},
                    },
                    768, 1);
}

// Posições 1093 a 1095: transferência voluntária (1 convênio, 2 transferência entre entidades,
// 3 nenhuma), licitação (3 dispensa/inexigibilidade, 2 licitação, 1 nenhuma), contrato (1 sim,
// 3 de convênio de outra entidade, 2 sem contrato).
TEST(Empenho, DecorrenteDeTransferenciaLicitacaoContrato)
{
    Instalacao inst;
    prepararBase(inst);
    // CONV-TRF shows a registered convênio winning over TRANSFENTIDADE, and CONV-SEM shows an
    // unregistered one falling back to 2. A licitação text of dispensa or inexigibilidade yields 3
    // with or without NUMLIC. In CONTR-OUT, convênio 2 of the other entidade still gives transfer
    // 1 but makes the contract code 3.
    conferirCodigos(inst,
                    {
                        {"NADA", "", "312"},
                        {"CONV", "CONVENIO = 1", "112"},
                        {"TRANSF", "TRANSFENTIDADE = 2", "212"},
                        {"CONV-TRF", "CONVENIO = 1, TRANSFENTIDADE = 2", "112"},
                        {"CONV-SEM", "CONVENIO = 99, TRANSFENTIDADE = 2", "212"}, // convênio sem cadastro
                        {"LICIT", "NUMLIC = 5, LICIT = 'TOMADA DE PREÇOS'", "322"},
                        {"DISPENSA", "NUMLIC = 5, LICIT = 'DISPENSA DE LICITAÇÃO'", "332"},
                        {"INEXIG", "LICIT = 'INEXIGIBILIDADE'", "332"},
                        {"CONTRATO", "CONTRATO = '001/2016'", "311"},
                        {"CONTR-CONV", "CONTRATO = '001/2016', CONVENIO = 1", "111"},
                        {"CONTR-OUT", "CONTRATO = '001/2016', CONVENIO = 2", "113"},
                    },
                    1093, 3);
}

// Dois empenhos sem fonte (nula e em branco): uma entrada no log, com o primeiro deles, e as duas
// linhas gravadas com a fonte zerada.
TEST(Empenho, FonteDeRecursoVaziaRegistradaUmaVez)
{
    Instalacao inst;
    prepararBase(inst);
    empenho(inst, 1, QStringLiteral("COM-FONTE"));
    empenho(inst, 2, QStringLiteral("NULA"), QStringLiteral("FICHA = 2"));
    empenho(inst, 3, QStringLiteral("BRANCO"), QStringLiteral("FICHA = 3"));
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("EMPENHO")});

    // Raw file order is kept here, not the sorted map, because REGISTRO is a 1-based line index.
    const QStringList linhas = inst.linhas(kArquivo);
    ASSERT_EQ(linhas.size(), 3);
    int primeiraSemFonte = -1;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString numero = linhas[i].mid(13, 10).trimmed();
        // The fonte occupies positions 30 to 39; a null or blank FONCODIGO comes out as ten zeros.
        EXPECT_EQ(linhas[i].mid(29, 10), numero == QLatin1String("COM-FONTE") ? QStringLiteral("0000000100") : QStringLiteral("0000000000"));
        if (numero != QLatin1String("COM-FONTE") && primeiraSemFonte < 0)
            primeiraSemFonte = i;
    }
    ASSERT_GE(primeiraSemFonte, 0);

    // Two lines lack a fonte, yet only one entry is logged, and the status counts one erroneous
    // record.
    ASSERT_EQ(r.log.size(), 1);
    const EntradaLog& e = r.log[0];
    EXPECT_EQ(e.STATUS, QStringLiteral("ERRO"));
    EXPECT_EQ(e.TIPOARQUIVO, QStringLiteral("EXECUÇÃO ORÇAMENTÁRIA"));
    EXPECT_EQ(e.ARQUIVO, QStringLiteral("EMPENHO.REM"));
    EXPECT_EQ(e.DESCRICAO, QStringLiteral("NÚMERO DA FONTE DE RECURSO NÃO PODE SER VAZIO"));
    EXPECT_EQ(e.RESOLVER, QStringLiteral("MÓDULO CONTAS - EMPENHO - (EMPENHO N° ") + linhas[primeiraSemFonte].mid(13, 10).trimmed() +
                              QStringLiteral(")"));
    EXPECT_EQ(e.REGISTRO, primeiraSemFonte + 1);

    ASSERT_EQ(r.observador.fechados.size(), 1);
    EXPECT_EQ(r.observador.fechados[0].status, QStringLiteral("1 REGISTROS COM ERROS!"));
    EXPECT_EQ(r.observador.fechados[0].icone, IconeArquivo::ComErros);
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Erros);
}

} // namespace
