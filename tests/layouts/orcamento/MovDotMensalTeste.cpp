// movdotmensal.rem: o evento e a conta de cada tipo de crédito, a compensação de reforços e
// reduções no mesmo grupo, o mês e o ano do decreto (não da alteração), o ano da alteração no
// número do decreto, o filtro da entidade e as verificações de fonte e decreto.
#include "apoio/Instalacao.h"

#include <gtest/gtest.h>

#include <QMap>

#include <algorithm>
#include <iterator>

using namespace xanto;
using teste::Instalacao;

namespace {

const QString kArquivo = QStringLiteral("movdotmensal.rem");
// Only this builder runs in each gerar call.
const QStringList kConstrutor{QStringLiteral("MOVDOTMENSAL")};

// Default record: ordinary credit, dotation 1000, no reopening, source 0100, entity 1; tests
// change only the fields they need through designated initializers.
struct Ficha {
    int numero;
    int empresa = 1;
    const char* elemento = "39";
    QVariant dotac = QStringLiteral("1000");
    QVariant credito = QStringLiteral("OR");
    QVariant reabertura = QStringLiteral("N");
    // A QVariant, so a null or blank source can be stored.
    QVariant fonte = QStringLiteral("0100");
    const char* extra = "N";
};

// Only action 2001 (type '2') is inserted and every record uses it, so the action field is always
// "0002001" and the type "2".
void preparar(Instalacao& inst)
{
    inst.sql(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('2001', 'Manutenção', '2')"));
}

// Power 02, organ 01 and unit 01 are fixed, giving unit "020101".
void ficha(Instalacao& inst, const Ficha& f)
{
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
                            "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, FONCODIGO, DOTAC, EXTRA, CREDITO, REABERTURA) "
                            "VALUES (?, ?, '02', '01', '01', '04', '122', '0002', '2001', '3', '3', '90', ?, ?, ?, ?, ?, ?)"),
             {f.numero, f.empresa, QString::fromLatin1(f.elemento), f.fonte, f.dotac, QString::fromLatin1(f.extra), f.credito, f.reabertura});
}

// The decree date DTLAN is the one written in the line and the one that picks the month.
void decreto(Instalacao& inst, const char* numero, const char* data)
{
    inst.sql(QStringLiteral("INSERT INTO CADDECRETO (DECRETO, DTLAN) VALUES (?, ?)"), {QString::fromLatin1(numero), QString::fromLatin1(data)});
}

// IE is the origin code the event depends on; data is a QVariant so an alteration can have no
// date.
void alteracao(Instalacao& inst, int ficha, const char* decreto, const QVariant& ie, const char* valor, const QVariant& data)
{
    inst.sql(QStringLiteral("INSERT INTO DESALD (FICHA, DECRETO, IE, VALOR, DTLAN) VALUES (?, ?, ?, ?, ?)"),
             {ficha, QString::fromLatin1(decreto), ie, QString::fromLatin1(valor), data});
}

// Campos pelas posições do leiaute.
QString evento(const QString& l) { return l.mid(62, 6); }
// Account at offset 107, 34 wide; the other offsets used below are decree 29 (16 wide), signed
// value 46, entity 94, direction 141 and unsigned value 142.
QString conta(const QString& l) { return l.mid(107, 34); }
// Element at offset 4, two wide, used to tell lines apart because each test gives its records
// different elements.
QString elemento(const QString& l) { return l.mid(4, 2); }

TEST(MovDotMensal, ReducaoPorExcessoLinhaCompleta)
{
    Instalacao inst(QStringLiteral("2016"));
    preparar(inst);
    // All defaults: ordinary credit with dotation 1000, which with IE 2 maps to event 200032 in
    // the next test's table.
    ficha(inst, {.numero = 1});
    // The decree date 2016-03-05, not the alteration dates, is the one written at offset 75.
    decreto(inst, "12", "2016-03-05");
    // Dois lançamentos do mesmo grupo: a soma líquida é uma redução de 500.
    alteracao(inst, 1, "12", 2, "300", QStringLiteral("2016-03-04"));
    // 300 - 800 = -500: signed value "-000000000500.00", direction 2 and unsigned value 500.00.
    alteracao(inst, 1, "12", 2, "-800", QStringLiteral("2016-03-07"));

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kConstrutor);
    const QStringList campos{
        QStringLiteral("3390"), QStringLiteral("39"),                 // natureza
        QStringLiteral("020101"), QStringLiteral("0000000100"),        // unidade, fonte
        QStringLiteral("0002001"),                                     // ação
        QStringLiteral("122016") + QString(10, QLatin1Char(' ')),      // decreto 12 de 2016
        QStringLiteral("9"), QStringLiteral("-000000000500.00"),       // fundamento, valor com sinal
        QStringLiteral("200032"), QString(7, QLatin1Char(' ')),        // evento, reservado
        QStringLiteral("20160305"), QStringLiteral("04"), QStringLiteral("122"), // data do decreto, função, subfunção
        QStringLiteral(" "), QStringLiteral("2"), QStringLiteral("0002"), // reservado, tipo da ação, programa
        QStringLiteral("000001"), QStringLiteral("  "), QStringLiteral("00000"), // entidade, documento
        QStringLiteral("522120100").leftJustified(34),
        QStringLiteral("2"), QStringLiteral("0000000000500.00"),      // redução, valor sem sinal
    };
    const QString esperada = campos.join(QString());
    // Checks the expected text itself against the layout width before comparing.
    ASSERT_EQ(esperada.size(), 158);
    const QStringList linhas = inst.linhas(kArquivo);
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0].toStdString(), esperada.toStdString());
    EXPECT_TRUE(r.log.isEmpty());
    EXPECT_EQ(r.observador.fechados[0].icone, IconeArquivo::Sucesso);
}

TEST(MovDotMensal, EventoEContaPorTipoDeCredito)
{
    struct Caso {
        const char* elemento; // identifica a linha
        QVariant dotac, credito, reabertura, ie;
        const char* evento;
        const char* conta;
    };
    // A null value, used for reabertura and credito to cover missing data.
    const QVariant nulo;
    const QString zero = QStringLiteral("0"), mil = QStringLiteral("1000");
    const QString OR = QStringLiteral("OR"), ES = QStringLiteral("ES"), EX = QStringLiteral("EX");
    const QString S = QStringLiteral("S"), N = QStringLiteral("N");
    // From the table: EX gives 200025/522120302 with reopening S, else 200030/522120301; ordinary
    // credit or nonzero dotation maps IE 2,3,1,4 to 200032, 200033, 200035, 200036 under
    // 522120100; ES with zero dotation and no reopening maps IE 3,1,4,2 to 200037-200040 under
    // 522120201; ES with reopening S gives 200044/522120202; anything else gives event 000000.
    const Caso casos[] = {
        // Extraordinário: a origem dos recursos não importa.
        {"10", zero, EX, S, 2, "200025", "522120302"},
        {"11", zero, EX, N, 1, "200030", "522120301"},
        {"12", zero, EX, nulo, 3, "200030", "522120301"},
        // Suplementação de ficha da lei, pela origem.
        {"20", mil, OR, N, 2, "200032", "522120100"},
        {"21", mil, OR, N, 3, "200033", "522120100"},
        {"22", mil, OR, N, 1, "200035", "522120100"},
        {"23", mil, OR, N, 4, "200036", "522120100"},
        // Ficha ordinária sem dotação também é suplementação.
        {"24", zero, OR, N, 3, "200033", "522120100"},
        // Dotação diferente de zero vence o tipo de crédito.
        {"25", mil, ES, S, 2, "200032", "522120100"},
        // Especiais abertos, pela origem; reabertura nula conta como "N".
        {"30", zero, ES, N, 3, "200037", "522120201"},
        {"31", zero, ES, nulo, 1, "200038", "522120201"},
        {"32", zero, ES, N, 4, "200039", "522120201"},
        {"33", zero, ES, N, 2, "200040", "522120201"},
        {"34", zero, ES, S, 1, "200044", "522120202"},
        // Nenhuma regra.
        {"40", zero, OR, N, 9, "000000", "522120100"},
        {"41", zero, nulo, N, 2, "000000", "522120100"},
    };
    Instalacao inst(QStringLiteral("2016"));
    preparar(inst);
    decreto(inst, "7", "2016-01-20");
    // Record numbers 1 to 16, one per case, each with one alteration of 100 under decree 7 in
    // January.
    int numero = 1;
    for (const Caso& c : casos) {
        ficha(inst, {.numero = numero, .elemento = c.elemento, .dotac = c.dotac, .credito = c.credito, .reabertura = c.reabertura});
        alteracao(inst, numero, "7", c.ie, "100", QStringLiteral("2016-01-20"));
        ++numero;
    }

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("01"), kConstrutor);
    const QStringList linhas = inst.linhas(kArquivo);
    // One line per case, since the distinct elements keep the lines from being summed together.
    ASSERT_EQ(linhas.size(), int(std::size(casos)));
    for (const Caso& c : casos) {
        // Lines are found by element, so their order in the file does not matter.
        const auto l = std::find_if(linhas.begin(), linhas.end(), [&](const QString& x) { return elemento(x) == QLatin1String(c.elemento); });
        ASSERT_NE(l, linhas.end()) << c.elemento;
        EXPECT_EQ(l->size(), 158);
        EXPECT_EQ(evento(*l), QLatin1String(c.evento)) << c.elemento;
        EXPECT_EQ(conta(*l), QString::fromLatin1(c.conta).leftJustified(34)) << c.elemento;
        // A positive 100 gives direction 1 in every case.
        EXPECT_EQ(l->mid(141, 1), QStringLiteral("1")) << c.elemento; // acréscimo
    }
    EXPECT_TRUE(r.log.isEmpty());
}

TEST(MovDotMensal, MesEAnoSaoOsDaDataDoDecreto)
{
    Instalacao inst(QStringLiteral("2016"));
    preparar(inst);
    // Records 11, 30 and 39 each get one alteration under a different decree.
    ficha(inst, {.numero = 1, .elemento = "11"});
    ficha(inst, {.numero = 2, .elemento = "30"});
    ficha(inst, {.numero = 3, .elemento = "39"});
    ficha(inst, {.numero = 4, .elemento = "47", .extra = "S"}); // extraorçamentária: nunca
    decreto(inst, "21", "2016-02-10");
    decreto(inst, "30", "2016-03-08");
    // Dated March 2015, outside the 2016 exercise, so record 3 never shows even though its
    // alteration is dated March 2016.
    decreto(inst, "31", "2015-03-20"); // março de outro exercício
    alteracao(inst, 1, "21", 2, "100", QStringLiteral("2016-03-02")); // lançada em março, decreto de fevereiro
    alteracao(inst, 2, "30", 2, "200", QStringLiteral("2015-12-30")); // lançada no ano anterior: decreto "302015"
    alteracao(inst, 3, "31", 2, "300", QStringLiteral("2016-03-20"));
    alteracao(inst, 4, "30", 2, "400", QStringLiteral("2016-03-08"));

    struct Caso {
        const char* mes;
        QStringList elementos;
        QStringList decretos;
    };
    // Each month lists the elements and decree numbers expected; January and April have none.
    const Caso casos[] = {
        {"01", {}, {}},
        {"02", {QStringLiteral("11")}, {QStringLiteral("212016")}},
        {"03", {QStringLiteral("30")}, {QStringLiteral("302015")}},
        {"04", {}, {}},
    };
    // The same installation is generated again for each month and the file is read anew each time.
    for (const Caso& c : casos) {
        auto r = inst.gerar(QStringLiteral("1"), QString::fromLatin1(c.mes), kConstrutor);
        QStringList elementos, decretos;
        for (const QString& l : inst.linhas(kArquivo)) {
            EXPECT_EQ(l.size(), 158);
            elementos.append(elemento(l));
            decretos.append(l.mid(29, 16).trimmed());
        }
        EXPECT_EQ(elementos, c.elementos) << c.mes;
        EXPECT_EQ(decretos, c.decretos) << c.mes;
        ASSERT_EQ(r.observador.fechados.size(), 1);
        // A month with no lines closes with SemRegistros, any other with Sucesso.
        EXPECT_EQ(r.observador.fechados[0].icone, c.elementos.isEmpty() ? IconeArquivo::SemRegistros : IconeArquivo::Sucesso) << c.mes;
    }
}

TEST(MovDotMensal, AgrupaPorFichaDecretoEEventoESomaComSinal)
{
    Instalacao inst(QStringLiteral("2016"));
    preparar(inst);
    ficha(inst, {.numero = 1, .elemento = "11"});
    ficha(inst, {.numero = 2, .elemento = "11"}); // mesma classificação da ficha 1
    ficha(inst, {.numero = 3, .elemento = "39"});
    ficha(inst, {.numero = 9, .empresa = 2, .elemento = "47"}); // Câmara
    decreto(inst, "5", "2016-03-01");
    decreto(inst, "6", "2016-03-15");
    // With the next line, 1000 - 200.50 = 799.50 in one line for records 1 and 2 together (same
    // classification, decree 5, event 200033).
    alteracao(inst, 1, "5", 3, "1000", QStringLiteral("2016-03-01"));
    alteracao(inst, 2, "5", 3, "-200.50", QStringLiteral("2016-03-01"));
    // IE 1 gives event 200035; -700 is written signed, with direction 2.
    alteracao(inst, 3, "5", 1, "-700", QStringLiteral("2016-03-01"));
    alteracao(inst, 3, "6", 1, "700", QStringLiteral("2016-03-15")); // outro decreto: outra linha
    alteracao(inst, 3, "6", 2, "50", QStringLiteral("2016-03-15"));  // outro evento: outra linha
    // Entity 2: kept out of entity 1's file and checked at the end.
    alteracao(inst, 9, "5", 3, "10", QStringLiteral("2016-03-01"));

    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kConstrutor);
    QStringList resumo;
    for (const QString& l : inst.linhas(kArquivo)) {
        EXPECT_EQ(l.size(), 158);
        // elemento, decreto, valor, evento, entidade, sentido, valor sem sinal
        resumo.append(QStringList{elemento(l), l.mid(29, 16).trimmed(), l.mid(46, 16), evento(l), l.mid(94, 6), l.mid(141, 1), l.mid(142, 16)}
                          .join(QLatin1Char('|')));
    }
    // Sorted so the comparison does not depend on line order.
    resumo.sort();
    // In each line the unsigned value at 142 is the absolute value of the signed one at 46.
    const QStringList esperado{
        QStringLiteral("11|52016|0000000000799.50|200033|000001|1|0000000000799.50"),
        QStringLiteral("39|52016|-000000000700.00|200035|000001|2|0000000000700.00"),
        QStringLiteral("39|62016|0000000000050.00|200032|000001|1|0000000000050.00"),
        QStringLiteral("39|62016|0000000000700.00|200035|000001|1|0000000000700.00"),
    };
    EXPECT_EQ(resumo, esperado);

    // Entity 2 sees only record 9, with entity field "000002".
    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), kConstrutor);
    const QStringList camara = inst.linhas(kArquivo);
    ASSERT_EQ(camara.size(), 1);
    EXPECT_EQ(camara[0].mid(94, 6), QStringLiteral("000002"));
    EXPECT_EQ(elemento(camara[0]), QStringLiteral("47"));
}

TEST(MovDotMensal, FonteEDecretoVaziosRegistradosUmaVezCada)
{
    Instalacao inst(QStringLiteral("2016"));
    preparar(inst);
    // Null source here and a blank one in record 2; both must be written as ten zeros.
    ficha(inst, {.numero = 1, .elemento = "11", .fonte = QVariant()});
    ficha(inst, {.numero = 2, .elemento = "30", .fonte = QStringLiteral(" ")});
    ficha(inst, {.numero = 3, .elemento = "39"});
    decreto(inst, "8", "2016-03-10");
    alteracao(inst, 1, "8", 2, "100", QVariant());                     // sem fonte e sem data
    alteracao(inst, 2, "8", 2, "200", QStringLiteral("2016-03-10"));   // sem fonte
    alteracao(inst, 3, "8", 2, "300", QVariant());                     // sem data

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kConstrutor);
    const QStringList linhas = inst.linhas(kArquivo);
    ASSERT_EQ(linhas.size(), 3); // as linhas com problema são gravadas
    int primeiraSemFonte = 0, primeiraSemDecreto = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].size(), 158);
        // A source field of ten zeros marks a line written without a source.
        if (linhas[i].mid(12, 10) == QStringLiteral("0000000000") && !primeiraSemFonte)
            primeiraSemFonte = i + 1;
        // An empty decree field marks a line written without a decree number.
        if (linhas[i].mid(29, 16).trimmed().isEmpty() && !primeiraSemDecreto)
            primeiraSemDecreto = i + 1;
    }
    // Uma entrada por descrição, com o número do primeiro registro que a levantou.
    QMap<QString, int> registros;
    for (const EntradaLog& e : r.log) {
        EXPECT_EQ(e.STATUS, QStringLiteral("ERRO"));
        EXPECT_EQ(e.ARQUIVO, QStringLiteral("MOVDOTMENSAL.REM"));
        EXPECT_EQ(e.RESOLVER, QStringLiteral("MÓDULO CONTAS"));
        // Keyed by description; the two lookups below need each description present with its first
        // record.
        registros.insert(e.DESCRICAO, e.REGISTRO);
    }
    // Three lines have a problem, but there is only one entry per description.
    ASSERT_EQ(r.log.size(), 2);
    EXPECT_EQ(registros.value(QStringLiteral("NÚMERO DA FONTE DE RECURSO NÃO PODE SER VAZIO")), primeiraSemFonte);
    EXPECT_EQ(registros.value(QStringLiteral("NÚMERO DO DECRETO NÃO PODE SER VAZIO")), primeiraSemDecreto);
    // The status count equals the two log entries.
    EXPECT_EQ(r.observador.fechados[0].status, QStringLiteral("2 REGISTROS COM ERROS!"));
}

} // namespace
