// previsaoreceita.rem e receitalancada.rem numa base pequena: as somas da previsão e das deduções,
// a arrecadação separada dos estornos, o sinal das deduções, as condições de mês e exercício, o
// filtro da entidade, a conferência do código do TCE (vazio bloqueia o arquivo, inválido só vai
// para o log) e a falta da lista do tribunal.
//
// A instalação de teste copia a lista como "AM_RECEITAS_2015.xml" e o sistema a procura como
// "AM_RECEITAS_2015.XML": todos os testes passam pela busca sem distinção de maiúsculas.
#include "apoio/Instalacao.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using namespace xanto;
using teste::Instalacao;

namespace {

// Builder names given to inst.gerar. The tests also derive two things from them: the ARQUIVO value
// in the log (the name plus ".REM") and the output file (the name lowercased plus ".rem"). They
// must therefore match the layout names.
const QString kPrevisao = QStringLiteral("PREVISAORECEITA");
const QString kLancada = QStringLiteral("RECEITALANCADA");
// RESOLVER text that every code-check entry in the log is expected to carry, whatever the case.
const QString kResolver = QStringLiteral("MÓDULO TCE AM - CONFIGURAÇÕES - RELACIONAR RECEITAS");

// Expected log description when a revenue's TCE code is null, empty or only blanks. codre is the
// internal code with dots, e.g. vazio("1113.05.00.00").
QString vazio(const char* codre)
{
    return QStringLiteral("CÓDIGO DE RECEITA TCE NÃO PODE SER VAZIO. (RECEITA ZORP N° %1)").arg(QString::fromUtf8(codre));
}

// Expected log description when a non-empty TCE code is not in the tribunal list. Unlike the empty
// case, the file is still written.
QString invalido(const char* codre)
{
    return QStringLiteral("CÓDIGO DE RECEITA INVÁLIDO PARA O TCE. (RECEITA ZORP N° %1)").arg(QString::fromUtf8(codre));
}

// Linha de previsaoreceita.rem: unidade, código em 15 com espaços, valor em 16, exercício.
QString prev(const char* unidade, const char* codigo, const char* valor, const char* ano = "2016")
{
    // The widths add up to the layout's 41: 6 for the unit, 15 for the code padded with spaces on
    // the right, 16 for the value and 4 for the year. Example: "020101" + "1112020000     " +
    // "0000000001500.15" + "2016".
    return QString::fromUtf8(unidade) + QString::fromUtf8(codigo).leftJustified(15) + QString::fromUtf8(valor) + QString::fromUtf8(ano);
}

QStringList ordenadas(QStringList l)
{
    // Sorting both sides lets the comparisons ignore the order in which the generation writes its
    // lines.
    l.sort();
    return l;
}

void conferirLarguras(const QStringList& linhas, int largura)
{
    // A failure prints the offending line, so a short or long line is easy to find.
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), largura) << l.toStdString();
}

// Entidades com unidade orçamentária e o cadastro de receitas comum aos testes.
void prepararCadastro(Instalacao& inst)
{
    // CODLO_TCE becomes the six-character unit that opens every line: entity 1 writes "020101" and
    // entity 2 writes "010101".
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = '020101' WHERE EMPRESA = 1"));
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = '010101' WHERE EMPRESA = 2"));
    // Each row is CODRE, NOMRE and COD_TCE. A nullptr code is bound as an empty QVariant, i.e. SQL
    // NULL, which the check treats as an empty code.
    const char* receitas[][3] = {
        {"1112.02.00.00", "IPTU", "1112020000"},
        {"1112.50.01.00", "IRRF", "1112043100"},
        {"1721.01.02.00", "FPM", "1721.01.02.00"}, // código do TCE digitado com pontos
        {"1325.02.00.00", "Remuneração de depósitos", "1325020000"},
        {"2188.10.01.00", "INSS", nullptr},        // extraorçamentária, sem código
        {"9511.12.50.01", "Dedução IRRF", nullptr},
        {"9517.21.01.02", "Dedução FPM", nullptr},
    };
    for (const auto& r : receitas)
        inst.sql(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE, COD_TCE) VALUES (?, ?, ?)"),
                 {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), r[2] ? QVariant(QString::fromUtf8(r[2])) : QVariant()});
}

TEST(Receita, LeiautesTemAsLargurasDoTribunal)
{
    // ASSERT first, so the size checks below never dereference a null layout.
    ASSERT_NE(leiautePorArquivo(QStringLiteral("PREVISAORECEITA.REM")), nullptr);
    ASSERT_NE(leiautePorArquivo(QStringLiteral("RECEITALANCADA.REM")), nullptr);
    EXPECT_EQ(leiautePorArquivo(QStringLiteral("PREVISAORECEITA.REM"))->tamanhoLinha(), 41);
    // 48 is 6 for the unit, 5 for the type, 15 for the code, 16 for the value and 6 for the
    // year-month reference.
    EXPECT_EQ(leiautePorArquivo(QStringLiteral("RECEITALANCADA.REM"))->tamanhoLinha(), 48);
}

// ------------------------------------------------------------------------------ previsão

void prepararPrevisao(Instalacao& inst)
{
    // Fichas 1 to 5 belong to entity 1 and ficha 6 to entity 2. Deductions hang on the ficha they
    // reduce, and CODRE_REF is the deduction revenue.
    prepararCadastro(inst);
    inst.sql(QStringLiteral("INSERT INTO RECORC (FICHA, EMPRESA, CODRE, TOTOR) VALUES (1, 1, '1112.02.00.00', 1000.10)"));
    inst.sql(QStringLiteral("INSERT INTO RECORC (FICHA, EMPRESA, CODRE, TOTOR) VALUES (2, 1, '1112.02.00.00', 500.05)"));
    // A NULL forecast is expected as a line with zero value, not as a missing line.
    inst.sql(QStringLiteral("INSERT INTO RECORC (FICHA, EMPRESA, CODRE, TOTOR) VALUES (3, 1, '1721.01.02.00', NULL)"));
    inst.sql(QStringLiteral("INSERT INTO RECORC (FICHA, EMPRESA, CODRE, TOTOR) VALUES (4, 1, '1112.50.01.00', 300.00)"));
    // Ficha 5 is itself a deduction revenue. Its own 999.00 forecast is expected nowhere; only the
    // 10.00 deduction it carries appears.
    inst.sql(QStringLiteral("INSERT INTO RECORC (FICHA, EMPRESA, CODRE, TOTOR) VALUES (5, 1, '9517.21.01.02', 999.00)"));
    inst.sql(QStringLiteral("INSERT INTO RECORC (FICHA, EMPRESA, CODRE, TOTOR) VALUES (6, 2, '1325.02.00.00', 4000.00)"));
    inst.sql(QStringLiteral("INSERT INTO RECORC_DEDUCOES (FICHA, CODRE_REF, VALOR) VALUES (3, '9517.21.01.02', 200.00)"));
    inst.sql(QStringLiteral("INSERT INTO RECORC_DEDUCOES (FICHA, CODRE_REF, VALOR) VALUES (4, '9511.12.50.01', 60.00)"));
    // Ficha 4 has two deductions with different CODRE_REF values. The expected output joins them
    // in one line of 75.25 (60.00 + 15.25).
    inst.sql(QStringLiteral("INSERT INTO RECORC_DEDUCOES (FICHA, CODRE_REF, VALOR) VALUES (4, '9517.21.01.02', 15.25)"));
    inst.sql(QStringLiteral("INSERT INTO RECORC_DEDUCOES (FICHA, CODRE_REF, VALOR) VALUES (5, '9511.12.50.01', 10.00)"));
}

TEST(PrevisaoReceita, JaneiroSomaPrevisaoEDeducoesPorEntidade)
{
    Instalacao inst;
    prepararPrevisao(inst);
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("01"), {kPrevisao});
    const QStringList linhas = inst.linhas(QStringLiteral("previsaoreceita.rem"));
    conferirLarguras(linhas, 41);
    // In the expected deduction lines, the code is "9" followed by the first eight digits of the
    // deducted ficha's revenue. For example, ficha 4 (1112.50.01.00) gives "911125001"; CODRE_REF
    // plays no part in it.
    EXPECT_EQ(ordenadas(linhas),
              QStringList({
                  prev("020101", "1112020000", "0000000001500.15"),    // duas fichas da mesma receita
                  prev("020101", "1112043100", "0000000000300.00"),
                  prev("020101", "1721.01.02.00", "0000000000000.00"), // previsão nula; código com os pontos
                  prev("020101", "911125001", "0000000000075.25"),     // duas deduções da ficha 4
                  prev("020101", "917210102", "0000000000200.00"),
                  prev("020101", "995172101", "0000000000010.00"),     // receita 95: só a dedução
              }));
    // Every forecast revenue has a valid code, including the FPM typed with dots, so nothing goes
    // to the log.
    EXPECT_TRUE(r.log.isEmpty());
    ASSERT_EQ(r.observador.fechados.size(), 1);
    // The closed file reports the six lines written, the same count as the list above.
    EXPECT_EQ(r.observador.fechados[0].linhas, 6);
    EXPECT_EQ(r.observador.fechados[0].icone, IconeArquivo::Sucesso);

    // Same base, entity 2: only ficha 6 appears, and with the other unit.
    inst.gerar(QStringLiteral("2"), QStringLiteral("01"), {kPrevisao});
    EXPECT_EQ(inst.linhas(QStringLiteral("previsaoreceita.rem")), QStringList{prev("010101", "1325020000", "0000000004000.00")});
}

TEST(PrevisaoReceita, ForaDeJaneiroArquivoVazioSemConferencia)
{
    Instalacao inst(QStringLiteral("2015"));
    prepararPrevisao(inst);
    // Uma previsão sem código do TCE bloquearia janeiro; nos outros meses nem é conferida.
    inst.sql(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE, COD_TCE) VALUES ('1113.05.00.00', 'ISSQN', NULL)"));
    inst.sql(QStringLiteral("INSERT INTO RECORC (FICHA, EMPRESA, CODRE, TOTOR) VALUES (7, 1, '1113.05.00.00', 10.00)"));
    // Any month but 01 writes an empty file, even with a revenue lacking its code.
    for (const char* mes : {"02", "03", "12"}) {
        auto r = inst.gerar(QStringLiteral("1"), QString::fromLatin1(mes), {kPrevisao});
        ASSERT_EQ(r.observador.fechados.size(), 1) << mes;
        EXPECT_EQ(r.observador.fechados[0].bytes, 0) << mes;
        EXPECT_EQ(r.observador.fechados[0].icone, IconeArquivo::SemRegistros) << mes;
        EXPECT_TRUE(r.log.isEmpty()) << mes;
        // An empty file here is a normal result, not an error.
        EXPECT_EQ(r.resultado.desfecho, Desfecho::Sucesso) << mes;
    }
    // Same base in January: the check now runs and logs the missing code, which shows the earlier
    // months skipped it.
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("01"), {kPrevisao});
    ASSERT_EQ(r.log.size(), 1);
    EXPECT_EQ(r.log[0].DESCRICAO, vazio("1113.05.00.00"));
}

// ------------------------------------------------------------------------------ arrecadação

// Linha de receitalancada.rem.
QString lanc(const char* unidade, const char* tipo, const char* codigo, const char* valor, const char* referencia = "201603")
{
    // Widths are 6 for the unit, 5 for the type, 15 for the code, 16 for the value and 6 for the
    // yyyyMM reference, 48 in all. The reference defaults to March 2016, the month most tests
    // generate.
    return QString::fromUtf8(unidade) + QString::fromUtf8(tipo) + QString::fromUtf8(codigo) + QString::fromUtf8(valor) +
           QString::fromUtf8(referencia);
}

void prepararArrecadacao(Instalacao& inst)
{
    prepararCadastro(inst);
    // Each entry is FICHA, EMPRESA, CODRE, EXTRA. Only ficha 6 is marked 'S' and is expected to be
    // left out.
    const char* fichas[] = {
        "1, 1, '1112.02.00.00', 'N'", "2, 1, '1721.01.02.00', 'N'", "3, 1, '1112.50.01.00', 'N'", "4, 1, '9517.21.01.02', 'N'",
        "5, 1, '9511.12.50.01', 'N'", "6, 1, '2188.10.01.00', 'S'", "7, 2, '1325.02.00.00', 'N'",
    };
    for (const char* f : fichas)
        inst.sql(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (%1)").arg(QString::fromUtf8(f)));
    // Each entry is NLANC, FICHA, FICHADEDUZ, VAREC, DTLAN. A non-null FICHADEDUZ marks the
    // posting as a deduction from that ficha; both 03-01 and 03-31 fall inside March.
    const char* lancamentos[] = {
        "1, 1, NULL, 600.00, '2016-03-01'",  "2, 1, NULL, 400.00, '2016-03-31'", // arrecadação do IPTU
        "3, 1, NULL, -150.00, '2016-03-15'", "4, 1, NULL, -50.00, '2016-03-16'", // estornos do IPTU
        "5, 2, NULL, 2500.40, '2016-03-10'",                                     // FPM (código com pontos)
        "6, 4, 2, 50.00, '2016-03-10'",                                          // dedução do FPM
        "7, 5, 3, -50.00, '2016-03-11'",                                         // dedução negativa do IRRF
        "8, 5, 3, 30.00, '2016-03-12'",      "9, 5, 3, 20.00, '2016-03-13'",
        "10, 6, NULL, 999.00, '2016-03-10'",  // extraorçamentária
        "11, 1, NULL, 777.00, '2016-02-10'",  // fevereiro
        "12, 1, NULL, 888.00, '2015-03-10'",  // março do exercício anterior
        "13, 7, NULL, 412.37, '2016-03-20'",  // Câmara
        "14, 4, NULL, 123.00, '2016-03-20'",  // receita 95 sem ficha deduzida
    };
    for (const char* l : lancamentos)
        inst.sql(QStringLiteral("INSERT INTO RECEIT (NLANC, FICHA, FICHADEDUZ, VAREC, DTLAN) VALUES (%1)").arg(QString::fromUtf8(l)));
}

TEST(ReceitaLancada, ArrecadacaoEstornosEDeducoesDoMes)
{
    Instalacao inst;
    prepararArrecadacao(inst);
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {kLancada});
    const QStringList linhas = inst.linhas(QStringLiteral("receitalancada.rem"));
    conferirLarguras(linhas, 48);
    // IPTU collections 600 + 400 give 1000.00 under type 00001, and the reversals -150 - 50 give
    // 200.00, without sign, under type 00002. The FPM code typed with dots comes out as digits
    // only, zero-padded to 15. Deductions take the "9" code of the deducted ficha: the negative
    // IRRF deduction keeps its minus sign under type 00001, and the positive ones (30 + 20) give
    // 50.00 under type 00002.
    EXPECT_EQ(ordenadas(linhas), ordenadas({
                                     lanc("020101", "00001", "000001112020000", "0000000001000.00"),
                                     lanc("020101", "00002", "000001112020000", "0000000000200.00"),
                                     lanc("020101", "00001", "000001721010200", "0000000002500.40"),
                                     lanc("020101", "00002", "000000917210102", "0000000000050.00"),
                                     lanc("020101", "00001", "000000911125001", "-000000000050.00"),
                                     lanc("020101", "00002", "000000911125001", "0000000000050.00"),
                                 }));
    // Every code involved is valid, so the log stays empty.
    EXPECT_TRUE(r.log.isEmpty());
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Sucesso);
}

TEST(ReceitaLancada, MesExercicioEEntidade)
{
    Instalacao inst;
    prepararArrecadacao(inst);
    // Each case regenerates the same file on the same base and compares it whole, in written
    // order.
    struct Caso {
        const char* empresa;
        const char* mes;
        QStringList linhas;
    } casos[] = {
        {"1", "2", {lanc("020101", "00001", "000001112020000", "0000000000777.00", "201602")}},
        {"1", "01", {}},
        {"2", "03", {lanc("010101", "00001", "000001325020000", "0000000000412.37")}},
    };
    for (const Caso& c : casos) {
        inst.gerar(QString::fromUtf8(c.empresa), QString::fromUtf8(c.mes), {kLancada});
        EXPECT_EQ(inst.linhas(QStringLiteral("receitalancada.rem")), c.linhas) << c.empresa << "/" << c.mes;
    }
}

// ------------------------------------------------------------------------------ conferência do código do TCE

// Duas receitas com previsão em janeiro e arrecadação em março: o IPTU, sempre com código válido,
// e o ISSQN com o código do caso, numa ficha da entidade 1 e noutra da entidade 2 (ou só na 2).
void prepararConferencia(Instalacao& inst, const std::optional<QString>& codigoIss, bool issNaEntidade1)
{
    prepararCadastro(inst);
    inst.sql(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE, COD_TCE) VALUES ('1113.05.00.00', 'ISSQN', ?)"),
             {codigoIss ? QVariant(*codigoIss) : QVariant()});
    inst.sql(QStringLiteral("INSERT INTO RECORC (FICHA, EMPRESA, CODRE, TOTOR) VALUES (1, 1, '1112.02.00.00', 100.00)"));
    inst.sql(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (1, 1, '1112.02.00.00', 'N')"));
    inst.sql(QStringLiteral("INSERT INTO RECEIT (NLANC, FICHA, VAREC, DTLAN) VALUES (1, 1, 100.00, '2016-03-05')"));
    // With issNaEntidade1 false, the ISSQN lives only in entity 2, so entity 1's files carry only
    // the IPTU.
    for (int empresa : issNaEntidade1 ? QList<int>{1, 2} : QList<int>{2}) {
        // Fichas 11 and 12 each get a 200.00 collection (NLANC ficha*10) and a -20.00 reversal
        // (ficha*10 + 1). Entity 1's receitalancada.rem therefore has three lines: IPTU, ISSQN
        // collection and ISSQN reversal.
        const int ficha = 10 + empresa;
        inst.sql(QStringLiteral("INSERT INTO RECORC (FICHA, EMPRESA, CODRE, TOTOR) VALUES (?, ?, '1113.05.00.00', 200.00)"), {ficha, empresa});
        inst.sql(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (?, ?, '1113.05.00.00', 'N')"), {ficha, empresa});
        inst.sql(QStringLiteral("INSERT INTO RECEIT (NLANC, FICHA, VAREC, DTLAN) VALUES (?, ?, 200.00, '2016-03-06')"), {ficha * 10, ficha});
        inst.sql(QStringLiteral("INSERT INTO RECEIT (NLANC, FICHA, VAREC, DTLAN) VALUES (?, ?, -20.00, '2016-03-07')"), {ficha * 10 + 1, ficha});
    }
}

// One expected log entry: its REGISTRO and DESCRICAO.
struct EsperadoLog {
    int registro;
    QString descricao;
};

TEST(Receita, CodigoDoTceVazioInvalidoOuValido)
{
    struct Caso {
        const char* nome;
        std::optional<QString> codigo;
        bool issNaEntidade1;
        QList<EsperadoLog> log;
        // With the ISSQN in entity 1, previsão has 2 lines (IPTU and ISSQN) and lançada has 3;
        // without it, 1 and 1.
        int linhasPrevisao; // da entidade 1
        int linhasLancada;
    };
    // A conferência lê as receitas de todas as entidades, em ordem do código da suíte: o IPTU
    // (sempre preenchido) é o registro 1 dos códigos preenchidos e o ISSQN o 2.
    const Caso casos[] = {
        {"válido", QStringLiteral("1113050000"), true, {}, 2, 3},
        {"válido com pontos", QStringLiteral("1.1.1.3.05.00.00"), true, {}, 2, 3},
        {"nulo", std::nullopt, true, {{1, vazio("1113.05.00.00")}}, 0, 0},
        {"texto vazio", QString(), true, {{1, vazio("1113.05.00.00")}}, 0, 0},
        {"só brancos", QStringLiteral("   "), true, {{1, vazio("1113.05.00.00")}}, 0, 0},
        {"vazio só noutra entidade", std::nullopt, false, {{1, vazio("1113.05.00.00")}}, 0, 0},
        {"fora da lista", QStringLiteral("1113059999"), true, {{2, invalido("1113.05.00.00")}}, 2, 3},
        {"sem algarismos", QStringLiteral("-"), true, {{2, invalido("1113.05.00.00")}}, 2, 3},
        {"prefixo de um código da lista", QStringLiteral("11130500"), true, {{2, invalido("1113.05.00.00")}}, 2, 3},
        {"fora da lista só noutra entidade", QStringLiteral("1113059999"), false, {{2, invalido("1113.05.00.00")}}, 1, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh installation per case, so one case's ISSQN code does not leak into the next.
        Instalacao inst;
        prepararConferencia(inst, c.codigo, c.issNaEntidade1);
        struct Arquivo {
            const QString& construtor;
            const char* mes;
            int largura;
            int linhas;
        } arquivos[] = {{kPrevisao, "01", 41, c.linhasPrevisao}, {kLancada, "03", 48, c.linhasLancada}};
        for (const Arquivo& a : arquivos) {
            SCOPED_TRACE(a.construtor.toStdString());
            auto r = inst.gerar(QStringLiteral("1"), QString::fromUtf8(a.mes), {a.construtor});
            // ASSERT so the index loop below never reads past the log.
            ASSERT_EQ(r.log.size(), c.log.size());
            for (qsizetype i = 0; i < c.log.size(); ++i) {
                EXPECT_EQ(r.log[i].STATUS, QStringLiteral("ERRO"));
                EXPECT_EQ(r.log[i].ARQUIVO, a.construtor + QStringLiteral(".REM"));
                EXPECT_EQ(r.log[i].REGISTRO, c.log[i].registro);
                EXPECT_EQ(r.log[i].DESCRICAO, c.log[i].descricao);
                EXPECT_EQ(r.log[i].RESOLVER, kResolver);
            }
            const QStringList linhas = inst.linhas(a.construtor.toLower() + QStringLiteral(".rem"));
            EXPECT_EQ(linhas.size(), a.linhas);
            conferirLarguras(linhas, a.largura);
            ASSERT_EQ(r.observador.fechados.size(), 1);
            EXPECT_EQ(r.observador.fechados[0].status,
                      c.log.isEmpty() ? QString() : QStringLiteral("%1 REGISTROS COM ERROS!").arg(c.log.size()));
            EXPECT_EQ(r.resultado.desfecho, c.log.isEmpty() ? Desfecho::Sucesso : Desfecho::Erros);
        }
    }
}

TEST(Receita, VazioEInvalidoJuntosVaoAoLogEBloqueiam)
{
    Instalacao inst;
    prepararConferencia(inst, std::nullopt, true);
    // The IPTU now carries a code outside the list, alongside the ISSQN without code.
    inst.sql(QStringLiteral("UPDATE RECTAB SET COD_TCE = '1112029999' WHERE CODRE = '1112.02.00.00'"));
    for (const auto& [construtor, mes] : {std::pair{kPrevisao, "01"}, std::pair{kLancada, "03"}}) {
        auto r = inst.gerar(QStringLiteral("1"), QString::fromUtf8(mes), {construtor});
        // Both files get the same two entries, the empty code first. With the ISSQN empty, the
        // IPTU is the only filled code and so registro 1.
        ASSERT_EQ(r.log.size(), 2);
        EXPECT_EQ(r.log[0].DESCRICAO, vazio("1113.05.00.00"));
        EXPECT_EQ(r.log[1].DESCRICAO, invalido("1112.02.00.00"));
        EXPECT_EQ(r.log[1].REGISTRO, 1);
        // The empty code still blocks the file, even though an invalid code alone would not.
        EXPECT_TRUE(inst.bytes(construtor.toLower() + QStringLiteral(".rem")).isEmpty());
        EXPECT_EQ(r.observador.fechados[0].status, QStringLiteral("2 REGISTROS COM ERROS!"));
    }
}

// ------------------------------------------------------------------------------ lista do tribunal

TEST(Receita, SemALista_AGeracaoTerminaComOCaminho)
{
    // Each builder runs twice: once with the list removed, and once with it replaced by bytes that
    // are not a packet.
    for (const bool quebrada : {false, true}) {
        for (const QString& construtor : {kPrevisao, kLancada}) {
            SCOPED_TRACE(construtor.toStdString() + (quebrada ? " quebrada" : " ausente"));
            Instalacao inst;
            prepararArrecadacao(inst);
            const QString lista = inst.pastaTabdef() + QStringLiteral("/AM_RECEITAS_2015.xml");
            // The installation copied the list, so deleting it here affects only this
            // installation.
            ASSERT_TRUE(QFile::remove(lista));
            if (quebrada) {
                QFile f(lista);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("não é um pacote");
            }
            // Na mesma geração, receitalancada.rem viria depois de previsaoreceita.rem: não chega a ser criado.
            const QStringList nomes{kPrevisao, kLancada};
            try {
                // For previsão, both builders are requested, to show that the stop also prevents
                // the later file. Month 03 shows the list is required even when previsão would
                // write nothing.
                inst.gerar(QStringLiteral("1"), QStringLiteral("03"), construtor == kPrevisao ? nomes : QStringList{kLancada});
                // Reached only if gerar returns instead of throwing.
                ADD_FAILURE() << "a geração não parou";
            } catch (const ErroGeracao& e) {
                EXPECT_EQ(e.arquivo(), construtor + QStringLiteral(".REM"));
                // When the file is missing, the message gives the uppercase name the system looks
                // for. When the file exists but is broken, it gives the path of the file actually
                // found.
                const QString esperado = quebrada ? lista : inst.pastaTabdef() + QStringLiteral("/AM_RECEITAS_2015.XML");
                EXPECT_TRUE(e.mensagem().contains(QDir::toNativeSeparators(esperado))) << e.mensagem().toStdString();
                EXPECT_TRUE(e.mensagem().contains(QStringLiteral("lista de receitas do TCE"), Qt::CaseInsensitive)) << e.mensagem().toStdString();
            }
            // The final .rem is never created; the partial file remains, empty.
            EXPECT_FALSE(QFile::exists(inst.destino() + QLatin1Char('/') + construtor.toLower() + QStringLiteral(".rem")));
            EXPECT_TRUE(QFile::exists(inst.destino() + QLatin1Char('/') + construtor.toLower() + QStringLiteral(".rem.parcial")));
            EXPECT_TRUE(inst.bytes(construtor.toLower() + QStringLiteral(".rem.parcial")).isEmpty());
            if (construtor == kPrevisao) {
                EXPECT_FALSE(QFile::exists(inst.destino() + QStringLiteral("/receitalancada.rem")));
            }
        }
    }
}

} // namespace
