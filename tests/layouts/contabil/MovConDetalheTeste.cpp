// movcondetalhe.rem numa base pequena: os tipos de lançamento de cada mês, as contas sem detalhe,
// as posições de cada tipo de conta corrente, a licitação do tipo 7, o CPF/CNPJ inválido e o
// tamanho das linhas.
#include "apoio/Instalacao.h"
#include "layouts/contabil/MOVCONDETALHE.h"

#include <QDate>

#include <gtest/gtest.h>

// Google Test looks for a PrintTo overload for the value's type when it prints a failed
// comparison. This one prints a QString as quoted text, so mismatched lines can be read.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace xanto;
using teste::Instalacao;

namespace {

const QString kArquivo = QStringLiteral("movcondetalhe.rem");
// Passed to inst.gerar so that each generation in this file builds only the detail layout.
const QStringList kConstrutor{QStringLiteral("MOVCONDETALHE")};

using Colunas = QList<std::pair<const char*, QVariant>>;

// Conta analítica do plano do TCE, filha de 100000000 (nível 02, superior 100000000).
void conta(Instalacao& inst, const QString& balco, const QVariant& especific, const QString& titulo = QStringLiteral("CONTA DE TESTE"))
{
    // Firebird's UPDATE OR INSERT ... MATCHING (BALCO) keeps a single parent row however many
    // times conta() runs in one test, where a plain INSERT would add it again.
    inst.sql(QStringLiteral("UPDATE OR INSERT INTO CONPLA_TCE (BALCO, TITCO, N1, N2, N3, N4, N5, N6, N7, N8) VALUES "
                            "('100000000', 'ATIVO', '100000000', '100000000', '100000000', '100000000', '100000000', '100000000', "
                            "'100000000', '100000000') MATCHING (BALCO)"));
    // Values bind in order: the account, its title, the specification, then the account seven more
    // times for N2 to N8. N1 is always the parent 100000000.
    inst.sql(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, TITCO, ESPECIFIC, N1, N2, N3, N4, N5, N6, N7, N8) "
                            "VALUES (?, ?, ?, '100000000', ?, ?, ?, ?, ?, ?, ?)"),
             {balco, titulo, especific, balco, balco, balco, balco, balco, balco, balco});
}

// Lançamento da entidade 1 em 10/03/2016, IE 5, unidade 020101; `extras` acrescenta ou troca colunas.
void lancar(Instalacao& inst, const QString& balco, const QVariant& debito, const QVariant& credito, const Colunas& extras = {})
{
    // Default columns for every entry. Tests change the unit, IE, date or entity through `extras`
    // rather than through parameters.
    Colunas c{{"UG", 1}, {"CODLO", QStringLiteral("020101")}, {"IE", 5}, {"DATAE", QDate(2016, 3, 10)}};
    for (const auto& e : extras) {
        // qstrcmp compares the column names as C strings, so a name literal written in another
        // place still matches. A match replaces the default value, for example {"IE", 1} turns IE
        // 5 into 1. A name that doesn't match, such as FONCODIGO, is appended.
        auto it = std::find_if(c.begin(), c.end(), [&](const auto& x) { return qstrcmp(x.first, e.first) == 0; });
        if (it != c.end())
            it->second = e.second;
        else
            c.append(e);
    }
    // Account, debit and credit are appended after the merge, so they always come from the
    // parameters.
    c.append({"BALCO", balco});
    c.append({"DEBIT", debito});
    c.append({"CREDI", credito});
    QStringList nomes;
    QStringList marcas;
    db::Parametros p;
    // Names, placeholders and values are filled in one pass, so the n-th "?" binds the n-th value.
    // Only the column names go into the SQL text, and every value is bound.
    for (const auto& [nome, valor] : c) {
        nomes.append(QString::fromLatin1(nome));
        marcas.append(QStringLiteral("?"));
        p.append(valor);
    }
    inst.sql(QStringLiteral("INSERT INTO CONDIA_TCE (%1) VALUES (%2)").arg(nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))), p);
}

QString valor(const char* v) { return QString::fromLatin1(v).rightJustified(16, QLatin1Char('0')); }

// Parte comum (posições 1 a 119) de uma conta criada por conta().
QString comum(const char* tipo, const char* codlo, const QString& balco, const char* debito, const char* credito,
              const QString& titulo = QStringLiteral("CONTA DE TESTE"))
{
    return QLatin1String(tipo) + QLatin1String(codlo) + balco.leftJustified(18) + titulo.leftJustified(50) + QStringLiteral("02") +
           QStringLiteral("100000000") + valor(debito) + valor(credito);
}

// Posições 120 a 623: espaços, com os textos dados nas posições iniciais dadas (1-based).
QString detalhe(std::initializer_list<std::pair<int, QString>> campos)
{
    // 623 − 119 = 504 blanks. Index 0 here is file position 120.
    QString s(623 - 119, QLatin1Char(' '));
    for (const auto& [posicao, texto] : campos)
        s.replace(posicao - 120, texto.size(), texto);
    return s;
}

TEST(MovConDetalhe, LeiauteDe623Caracteres)
{
    const Leiaute* l = leiautePorArquivo(QStringLiteral("MOVCONDETALHE.REM"));
    ASSERT_NE(l, nullptr);
    // The line length is the sum of the field widths.
    EXPECT_EQ(l->tamanhoLinha(), 623);
    // 8 common fields plus 31 detail fields.
    ASSERT_EQ(l->campos.size(), 8 + 31);
    // Primeira posição de detalhe, a dos nomes das receitas e a última.
    EXPECT_EQ(l->posicoes()[8], 120);
    EXPECT_EQ(l->posicoes()[8 + 26], 463);
    EXPECT_EQ(l->posicoes()[8 + 30], 617);
}

TEST(MovConDetalhe, LancamentosDeAberturaSoEmJaneiroENuncaOsDeEncerramento)
{
    Instalacao inst;
    // A type 1 account, whose detail is only the funding source at position 120.
    conta(inst, QStringLiteral("821110100"), QStringLiteral("(1) FONTE DE RECURSOS"));
    // Um lançamento por IE em janeiro e em março, com valores que mostram quais entraram na soma.
    const int ies[] = {0, 1, 2, 3, 29, 30, 31};
    const char* valores[] = {"1", "10", "100", "1000", "10000", "100000", "1000000"};
    // Each IE is posted both in January and in March, so the same data feeds both cases.
    for (int i = 0; i < 7; ++i)
        for (int mes : {1, 3})
            lancar(inst, QStringLiteral("821110100"), QString::fromLatin1(valores[i]), QVariant(),
                   {{"IE", ies[i]}, {"DATAE", QDate(2016, mes, 5)}, {"FONCODIGO", QStringLiteral("0100")}});
    // Outro ano, outra entidade: fora.
    lancar(inst, QStringLiteral("821110100"), QStringLiteral("7"), QVariant(), {{"DATAE", QDate(2015, 3, 5)}, {"FONCODIGO", QStringLiteral("0100")}});
    // Uses the default date of 10/03/2016, so it counts only in the case for entity 2 in March.
    // The 2015 entry above counts in no case.
    lancar(inst, QStringLiteral("821110100"), QStringLiteral("5"), QVariant(), {{"UG", 2}, {"FONCODIGO", QStringLiteral("0100")}});
    // Só créditos em fevereiro, nos IE que fevereiro não conta: arquivo sem linhas.
    lancar(inst, QStringLiteral("821110100"), QVariant(), QStringLiteral("9"), {{"IE", 1}, {"DATAE", QDate(2016, 2, 5)}});

    struct Caso {
        const char* empresa;
        const char* mes;
        const char* debito; // vazio: nenhuma linha
    };
    const Caso casos[] = {
        {"1", "01", "11111.00"}, // IE 0 a 29
        {"1", "03", "11000.00"}, // IE 3 a 29
        {"1", "02", ""},
        {"2", "03", "5.00"},
    };
    for (const Caso& c : casos) {
        auto r = inst.gerar(QString::fromLatin1(c.empresa), QString::fromLatin1(c.mes), kConstrutor);
        const QStringList linhas = inst.linhas(kArquivo);
        // An empty `debito` (first character is the terminator) marks the case with no lines.
        if (!*c.debito) {
            EXPECT_TRUE(linhas.isEmpty()) << c.mes;
            // An empty file is also reported to the observer as having no records.
            EXPECT_EQ(r.observador.fechados.first().icone, IconeArquivo::SemRegistros);
            continue;
        }
        ASSERT_EQ(linhas.size(), 1) << c.empresa << c.mes;
        // Each case expects one line with zero credit and source 0100 padded to ten digits.
        EXPECT_EQ(linhas[0], comum("01", "020101", QStringLiteral("821110100"), c.debito, "0.00") +
                                 detalhe({{120, QStringLiteral("0000000100")}}))
            << c.empresa << c.mes;
        // A case that produces lines leaves nothing in the log and ends in success.
        EXPECT_TRUE(r.log.isEmpty());
        EXPECT_EQ(r.resultado.desfecho, Desfecho::Sucesso);
    }
}

TEST(MovConDetalhe, ParteComumDaLinha)
{
    Instalacao inst;
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = '030303' WHERE EMPRESA = 1"));
    // Título com quebra de linha, tirada antes de formatar.
    conta(inst, QStringLiteral("721110000"), QStringLiteral("(1) FONTE"), QStringLiteral("RECURSOS\r\nDISPONÍVEIS"));
    // Débitos e créditos somados cada um por si; unidade vazia vira a padrão da entidade; um
    // grupo só com valores nulos sai com zeros.
    lancar(inst, QStringLiteral("721110000"), QStringLiteral("100.10"), QStringLiteral("40"), {{"FONCODIGO", QStringLiteral("0101")}});
    lancar(inst, QStringLiteral("721110000"), QStringLiteral("0.05"), QStringLiteral("60.5"), {{"FONCODIGO", QStringLiteral("0101")}});
    lancar(inst, QStringLiteral("721110000"), QStringLiteral("-3"), QVariant(), {{"FONCODIGO", QStringLiteral("0102")}, {"CODLO", QVariant()}});
    lancar(inst, QStringLiteral("721110000"), QVariant(), QVariant(), {{"FONCODIGO", QStringLiteral("0103")}});
    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kConstrutor);
    const QStringList linhas = inst.linhas(kArquivo);
    // Three lines, one per source. The expected order puts both 020101 lines before the 030303
    // line.
    ASSERT_EQ(linhas.size(), 3);
    // CR and LF are removed, and the title is then padded to 50 columns.
    const QString titulo = QStringLiteral("RECURSOSDISPONÍVEIS");
    EXPECT_EQ(linhas[0], comum("01", "020101", QStringLiteral("721110000"), "100.15", "100.50", titulo) + detalhe({{120, QStringLiteral("0000000101")}}));
    EXPECT_EQ(linhas[1], comum("01", "020101", QStringLiteral("721110000"), "0.00", "0.00", titulo) + detalhe({{120, QStringLiteral("0000000103")}}));
    // Built by hand because the unit is 030303 and the debit is negative: "-000000000003.00" keeps
    // the sign in the first column and fills 16.
    EXPECT_EQ(linhas[2], QStringLiteral("01030303") + QStringLiteral("721110000").leftJustified(18) + titulo.leftJustified(50) +
                             QStringLiteral("02100000000") + QStringLiteral("-000000000003.00") + valor("0.00") +
                             detalhe({{120, QStringLiteral("0000000102")}}));
}

TEST(MovConDetalhe, ContasSemDetalheNaoTemLinhaEVaoAoLogComoAdvertencia)
{
    Instalacao inst;
    struct Caso {
        const char* balco;
        QVariant especific;
        int tipoSemLeiaute; // -2: não aparece na lista das sem leiaute
    };
    // The expected log and list below are written out in full: types 0, 34 and −1 are listed; the
    // null, blank, "(1)" and "(01)" accounts are not.
    const Caso casos[] = {
        {"111110101", QVariant(), -2},                          // sem especificação
        {"111110102", QStringLiteral("   "), -2},               // em branco
        {"111110103", QStringLiteral("(1) FONTE"), -2},         // a única com linha
        {"111110104", QStringLiteral("(01) FONTE"), -2},        // "(01)" não é "(1)" na consulta da conta
        {"111110105", QStringLiteral("(0) SEM CONTA"), 0},
        {"111110106", QStringLiteral("(34) NOVA"), 34},
        {"111110107", QStringLiteral("CONTA CORRENTE"), -1},
    };
    // Every account gets the same March debit of 10 with source 0100, so only the specification
    // decides the result.
    for (const Caso& c : casos) {
        conta(inst, QString::fromLatin1(c.balco), c.especific);
        lancar(inst, QString::fromLatin1(c.balco), QStringLiteral("10"), QVariant(), {{"FONCODIGO", QStringLiteral("0100")}});
    }
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kConstrutor);
    const QStringList linhas = inst.linhas(kArquivo);
    // Only the "(1)" account gets a line: "01" + unit 020101 + account 111110103.
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("01020101111110103")));
    // O movimento das contas sem linha está no MOVCONMENSAL: cada uma vai ao log como advertência
    // (menos o tipo 0, sem conta corrente), e a geração não trava o diário.
    QStringList log;
    // Every entry is a warning for the detail file. The null and blank specifications produce
    // none, and neither does type 0.
    for (const EntradaLog& e : r.log) {
        EXPECT_EQ(e.STATUS, QStringLiteral("ADVERTENCIA"));
        EXPECT_EQ(e.ARQUIVO, QStringLiteral("MOVCONDETALHE.REM"));
        log.append(e.DESCRICAO);
    }
    // The specification is shown cut to four characters: "(01) FONTE" becomes "(01)" and "CONTA
    // CORRENTE" becomes "CONT". "(01)" gets its own message, no movement in the detail, and is
    // kept out of the list of accounts without a layout.
    EXPECT_EQ(log, (QStringList{QStringLiteral("CONTA 111110104 (ESPECIFICAÇÃO \"(01)\"): SEM MOVIMENTO NO DETALHAMENTO"),
                                QStringLiteral("CONTA 111110106 (ESPECIFICAÇÃO \"(34)\"): SEM LEIAUTE DE CONTA CORRENTE"),
                                QStringLiteral("CONTA 111110107 (ESPECIFICAÇÃO \"CONT\"): SEM LEIAUTE DE CONTA CORRENTE")}));
    // Warnings alone give the Advertencias outcome.
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Advertencias);

    const QList<ContaSemLeiaute> sem = contasSemLeiauteUltimaGeracao();
    QStringList contas;
    for (const ContaSemLeiaute& s : sem)
        contas.append(s.balco + QLatin1Char(':') + QString::number(s.tipo));
    // The type is −1 when the specification carries no type in parentheses.
    EXPECT_EQ(contas, (QStringList{QStringLiteral("111110105:0"), QStringLiteral("111110106:34"), QStringLiteral("111110107:-1")}));
    EXPECT_EQ(sem[0].texto(), QStringLiteral("Entidade 1, conta 111110105 - CONTA DE TESTE: tipo de conta corrente 0 sem leiaute"));
    EXPECT_EQ(sem[2].texto(), QStringLiteral("Entidade 1, conta 111110107 - CONTA DE TESTE: especificação \"CONT\" sem tipo de conta corrente"));

    // A lista é da última geração.
    inst.gerar(QStringLiteral("2"), QStringLiteral("03"), kConstrutor);
    EXPECT_TRUE(contasSemLeiauteUltimaGeracao().isEmpty());
}

TEST(MovConDetalhe, ContaBancariaTipo2UmaLinhaPorConta)
{
    Instalacao inst;
    // Type 2: one line per bank, agency and account.
    conta(inst, QStringLiteral("111110200"), QStringLiteral("(2) FONTE DE RECURSOS, BANCO, AGÊNCIA E CONTA"));
    const Colunas bb{{"FONCODIGO", QStringLiteral("0100")}, {"BANCO", QStringLiteral("001")}, {"AGENCIA", QStringLiteral("3563-X")},
                     {"CONTA", QStringLiteral("12345-6")}};
    const Colunas cef{{"FONCODIGO", QStringLiteral("0100")}, {"BANCO", QStringLiteral("104")}, {"AGENCIA", QStringLiteral("0662")},
                      {"CONTA", QStringLiteral("7001-2")}};
    // The two Banco do Brasil entries sum to one line: debit 350000 and credit 1200.50. The Caixa
    // entry makes a second line.
    lancar(inst, QStringLiteral("111110200"), QStringLiteral("350000"), QVariant(), bb);
    lancar(inst, QStringLiteral("111110200"), QVariant(), QStringLiteral("1200.5"), bb);
    lancar(inst, QStringLiteral("111110200"), QStringLiteral("45000"), QVariant(), cef);
    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kConstrutor);
    const QStringList linhas = inst.linhas(kArquivo);
    ASSERT_EQ(linhas.size(), 2);
    // Bank 001 is padded to "0001". Agency "3563-X" loses its suffix and is padded to "003563".
    // The account is left-aligned in 10 columns at 140.
    EXPECT_EQ(linhas[0], comum("02", "020101", QStringLiteral("111110200"), "350000.00", "1200.50") +
                             detalhe({{120, QStringLiteral("0000000100")}, {130, QStringLiteral("0001")}, {134, QStringLiteral("003563")},
                                      {140, QStringLiteral("12345-6   ")}}));
    EXPECT_EQ(linhas[1], comum("02", "020101", QStringLiteral("111110200"), "45000.00", "0.00") +
                             detalhe({{120, QStringLiteral("0000000100")}, {130, QStringLiteral("0104")}, {134, QStringLiteral("000662")},
                                      {140, QStringLiteral("7001-2")}}));
}

TEST(MovConDetalhe, CredorTipo6PessoaJuridicaEUnidadeGestora)
{
    Instalacao inst;
    // Entity 2's CODIF is 902, so creditor 902 is flagged S at position 194 and the other
    // creditors N.
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET CODIF = '902' WHERE EMPRESA = 2"));
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME) VALUES ('101', 'CONSTRUTORA RIO JUTAÍ LTDA')"));
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME) VALUES ('902', 'CÂMARA MUNICIPAL')"));
    conta(inst, QStringLiteral("213110100"), QStringLiteral("(6) CREDOR"));
    // In the file, 1 means CPF and 2 means CNPJ. This CNPJ entry has FORN_TIPO 1 and comes out as
    // "2", and the other tests map FORN_TIPO 2 with a CPF to "1". Type 3 writes its code, padded
    // to 15, at 179 and leaves the document blank.
    lancar(inst, QStringLiteral("213110100"), QVariant(), QStringLiteral("18750"),
           {{"CODIF", QStringLiteral("101")}, {"FORN_TIPO", QStringLiteral("1")}, {"FORN_IDENT", QStringLiteral("08.346.219/0001-59")}});
    lancar(inst, QStringLiteral("213110100"), QVariant(), QStringLiteral("1500"),
           {{"CODIF", QStringLiteral("902")}, {"FORN_TIPO", QStringLiteral("3")}, {"FORN_IDENT", QVariant()}});
    // Sem tipo: no tipo 6 conta como pessoa física (1), com o CPF.
    lancar(inst, QStringLiteral("213110100"), QVariant(), QStringLiteral("300"),
           {{"CODIF", QStringLiteral("104")}, {"FORN_TIPO", QVariant()}, {"FORN_IDENT", QStringLiteral("528.741.963-55")}});
    // Names come out without accents ("JUTAÍ" becomes "JUTAI", "CÂMARA" becomes "CAMARA").
    // Creditor 104 has no row in DESFOR, so its name stays blank.
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kConstrutor);
    QStringList linhas = inst.linhas(kArquivo);
    // After sorting, the lines differ first in the credit, so 300 < 1500 < 18750 sets the indices
    // checked below.
    linhas.sort(); // a ordem do grupo com FORN_IDENT nulo é a do Firebird
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0], comum("06", "020101", QStringLiteral("213110100"), "0.00", "300.00") +
                             detalhe({{164, QStringLiteral("1")}, {165, QStringLiteral("00052874196355")}, {194, QStringLiteral("N")}}));
    EXPECT_EQ(linhas[2], comum("06", "020101", QStringLiteral("213110100"), "0.00", "18750.00") +
                             detalhe({{164, QStringLiteral("2")}, {165, QStringLiteral("08346219000159")}, {194, QStringLiteral("N")},
                                      {195, QStringLiteral("CONSTRUTORA RIO JUTAI LTDA")}}));
    EXPECT_EQ(linhas[1], comum("06", "020101", QStringLiteral("213110100"), "0.00", "1500.00") +
                             detalhe({{164, QStringLiteral("3")}, {179, QStringLiteral("000000000000902")}, {194, QStringLiteral("S")},
                                      {195, QStringLiteral("CAMARA MUNICIPAL")}}));
    EXPECT_TRUE(r.log.isEmpty());
}

TEST(MovConDetalhe, LicitacaoDoTipo7)
{
    Instalacao inst;
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME) VALUES ('104', 'RAIMUNDO NONATO DA SILVA')"));
    // A registered process with modality PP01 in entity 1.
    inst.sql(QStringLiteral("INSERT INTO CADLICITACAO (NLICITACAO, EMPRESA, PROCLIC, MODLIC) VALUES (1, 1, '012/2016', 'PP01')"));
    // O mesmo processo noutra entidade não serve.
    inst.sql(QStringLiteral("INSERT INTO CADLICITACAO (NLICITACAO, EMPRESA, PROCLIC, MODLIC) VALUES (2, 2, '099/2016', 'CCO2')"));
    conta(inst, QStringLiteral("622920101"), QStringLiteral("(7) CREDOR E LICITAÇÃO"));
    const Colunas pf{{"CODIF", QStringLiteral("104")}, {"FORN_TIPO", QStringLiteral("2")}, {"FORN_IDENT", QStringLiteral("528.741.963-55")},
                     {"ANO_DOC", 2016}, {"NDOC", QStringLiteral("123")}};
    Colunas comLicitacao = pf;
    // LICIT 99 is set on purpose: the expected modality is the 05 that comes from the registered
    // PP01, not 99.
    comLicitacao.append({"NUMLIC", QStringLiteral("012/2016")});
    comLicitacao.append({"LICIT", QStringLiteral("99")});
    Colunas semCadastro = pf;
    // Registered only for entity 2, so for entity 1 the modality falls back to LICIT 03.
    semCadastro.append({"NUMLIC", QStringLiteral("099/2016")});
    semCadastro.append({"LICIT", QStringLiteral("03")});
    lancar(inst, QStringLiteral("622920101"), QStringLiteral("10"), QVariant(), comLicitacao);
    lancar(inst, QStringLiteral("622920101"), QStringLiteral("20"), QVariant(), semCadastro);
    lancar(inst, QStringLiteral("622920101"), QStringLiteral("30"), QVariant(), pf); // sem NUMLIC
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kConstrutor);
    QStringList linhas = inst.linhas(kArquivo);
    ASSERT_EQ(linhas.size(), 3);
    // "07" sorts before "12", and 10.00 before 20.00, which gives the order checked below.
    linhas.sort();
    const QString nome = QStringLiteral("RAIMUNDO NONATO DA SILVA");
    const auto comLicit = [&](const char* debito, const char* modalidade) {
        return comum("07", "020101", QStringLiteral("622920101"), debito, "0.00") +
               detalhe({{164, QStringLiteral("1")}, {165, QStringLiteral("00052874196355")}, {195, nome}, {245, QLatin1String(modalidade)}});
    };
    EXPECT_EQ(linhas[0], comLicit("10.00", "05"));
    EXPECT_EQ(linhas[1], comLicit("20.00", "03")); // processo fora do cadastro da entidade: LICIT
    // Sem licitação: tipo 12 e o leiaute do 12 (ano e número do documento).
    EXPECT_EQ(linhas[2], comum("12", "020101", QStringLiteral("622920101"), "30.00", "0.00") +
                             detalhe({{164, QStringLiteral("1")}, {165, QStringLiteral("00052874196355")}, {195, nome},
                                      {255, QStringLiteral("2016")}, {259, QStringLiteral("123")}}));
    EXPECT_TRUE(r.log.isEmpty());
}

TEST(MovConDetalhe, DocumentoTipo12DoCredorOutros)
{
    Instalacao inst;
    conta(inst, QStringLiteral("218810100"), QStringLiteral("(12) CREDOR E DOCUMENTO"));
    // Creditor 555 has no row in DESFOR, so there is no name.
    lancar(inst, QStringLiteral("218810100"), QVariant(), QStringLiteral("77"),
           {{"CODIF", QStringLiteral("555")}, {"FORN_TIPO", QStringLiteral("3")}, {"ANO_DOC", 2016}, {"NDOC", QStringLiteral("NF&45")}});
    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kConstrutor);
    const QStringList linhas = inst.linhas(kArquivo);
    ASSERT_EQ(linhas.size(), 1);
    // Outros (3): catorze zeros no CPF/CNPJ e o código do credor; sem nome no cadastro.
    EXPECT_EQ(linhas[0], comum("12", "020101", QStringLiteral("218810100"), "0.00", "77.00") +
                             detalhe({{164, QStringLiteral("3")}, {165, QStringLiteral("00000000000000")}, {179, QStringLiteral("000000000000555")},
                                      {255, QStringLiteral("2016")}, {259, QStringLiteral("NF 45")}}));
}

TEST(MovConDetalhe, ContratoTipo13)
{
    Instalacao inst;
    conta(inst, QStringLiteral("812110100"), QStringLiteral("(13) CONTRATO"));
    const Colunas base{{"FORN_TIPO", QStringLiteral("1")}, {"FORN_IDENT", QStringLiteral("08346219000159")}, {"CONTRATO", QStringLiteral("15/2016")}};
    Colunas aditivo = base;
    aditivo.append({"CONTRATO_ADIT", QStringLiteral("02/2016")});
    Colunas aditivoEmBranco = base;
    aditivoEmBranco.append({"CONTRATO_ADIT", QStringLiteral("  ")});
    // The base contract "15/2016" is written as "15". A filled addendum "02/2016" replaces it in
    // full. A blank addendum is ignored. A contract without a slash leaves the 16 columns at 269
    // blank.
    lancar(inst, QStringLiteral("812110100"), QStringLiteral("1"), QVariant(), base);
    lancar(inst, QStringLiteral("812110100"), QStringLiteral("2"), QVariant(), aditivo);
    lancar(inst, QStringLiteral("812110100"), QStringLiteral("4"), QVariant(), aditivoEmBranco);
    lancar(inst, QStringLiteral("812110100"), QStringLiteral("8"), QVariant(), {{"CONTRATO", QStringLiteral("SEM BARRA")}});
    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kConstrutor);
    QStringList contratos;
    for (const QString& l : inst.linhas(kArquivo)) {
        // ASSERT inside the loop stops the test at the first line of the wrong length, before
        // mid() reads past it.
        ASSERT_EQ(l.size(), 623);
        // Pairs each line's debit (position 88) with its contract (position 269), so that sorting
        // by debit fixes the order to compare.
        contratos.append(l.mid(88 - 1, 16) + QLatin1Char('|') + l.mid(269 - 1, 16));
    }
    contratos.sort();
    EXPECT_EQ(contratos, (QStringList{valor("1.00") + QStringLiteral("|15              "), valor("2.00") + QStringLiteral("|02/2016         "),
                                      valor("4.00") + QStringLiteral("|15              "), valor("8.00") + QStringLiteral("|                ")}));
}

TEST(MovConDetalhe, ProgramaEProjetoTipo33EClassificacaoTipo19)
{
    Instalacao inst;
    conta(inst, QStringLiteral("522110100"), QStringLiteral("(33) PROGRAMA E PROJETO/ATIVIDADE"));
    conta(inst, QStringLiteral("622110100"), QStringLiteral("(19) RECURSO, FUNÇÃO E NATUREZA"));
    // One set of columns for both accounts; each type picks its own fields from it.
    const Colunas col{{"CDPROGRAMA", QStringLiteral("0002")}, {"CDPROJATIV", QStringLiteral("2001")}, {"FONCODIGO", QStringLiteral("0100")},
                      {"CDFUNCAO", QStringLiteral("04")}, {"CDSUBFUNCAO", QStringLiteral("122")}, {"CDCATEC", QStringLiteral("3.3.90.30")},
                      {"ANO_DOC", 2016}, {"FICHA_DES", 8001}, {"CODIF", QStringLiteral("101")}};
    lancar(inst, QStringLiteral("522110100"), QStringLiteral("1850000"), QVariant(), col);
    lancar(inst, QStringLiteral("622110100"), QVariant(), QStringLiteral("500"), col);
    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kConstrutor);
    const QStringList linhas = inst.linhas(kArquivo);
    ASSERT_EQ(linhas.size(), 2);
    // Type 33: program 0002 at 613 and project 2001 padded to seven digits at 617. The type 33
    // line comes before the type 19 line.
    EXPECT_EQ(linhas[0], comum("33", "020101", QStringLiteral("522110100"), "1850000.00", "0.00") +
                             detalhe({{613, QStringLiteral("0002")}, {617, QStringLiteral("0002001")}}));
    // Tipo 19: a consulta do tipo não traz o código do credor (posição 20 em branco); a função e a
    // subfunção vêm de CDFUNCAO e CDSUBFUNCAO; ficha 8001 é recurso extraorçamentário (2).
    EXPECT_EQ(linhas[1], comum("19", "020101", QStringLiteral("622110100"), "0.00", "500.00") +
                             detalhe({{120, QStringLiteral("0000000100")}, {390, QStringLiteral("2.2016")}, {396, QStringLiteral("04.122")},
                                      {402, QStringLiteral("3")}}));
}

TEST(MovConDetalhe, CpfInvalidoRegistradoUmaVezComALinhaGravada)
{
    Instalacao inst;
    conta(inst, QStringLiteral("213110300"), QStringLiteral("(8) CREDOR E DATA"));
    const auto credor = [](const char* tipo, const char* ident) {
        return Colunas{{"FORN_TIPO", QString::fromLatin1(tipo)}, {"FORN_IDENT", QString::fromLatin1(ident)}, {"DATA_XML", QDate(2016, 3, 1)}};
    };
    // Four separate credit groups. Only the valid CNPJ's line is pinned in full; the others are
    // checked by the type and document digits at 164.
    lancar(inst, QStringLiteral("213110300"), QStringLiteral("1"), QVariant(), credor("2", "111.222.333-44")); // inválido
    lancar(inst, QStringLiteral("213110300"), QStringLiteral("2"), QVariant(), credor("3", "111.222.333-44")); // outros: não confere
    lancar(inst, QStringLiteral("213110300"), QStringLiteral("4"), QVariant(), credor("1", "22.333.444/0001-00")); // inválido, repetido
    lancar(inst, QStringLiteral("213110300"), QStringLiteral("8"), QVariant(), credor("1", "08.346.219/0001-59")); // válido
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kConstrutor);
    const QStringList linhas = inst.linhas(kArquivo);
    ASSERT_EQ(linhas.size(), 4);
    // The valid CNPJ, with FORN_TIPO 1, comes out as type 2. DATA_XML is written as 20160301 at
    // 247.
    EXPECT_EQ(linhas[0], comum("08", "020101", QStringLiteral("213110300"), "8.00", "0.00") +
                             detalhe({{164, QStringLiteral("2")}, {165, QStringLiteral("08346219000159")}, {247, QStringLiteral("20160301")}}));
    // mid(163, 15) covers positions 164 to 178: the type flag followed by the 14 digits.
    EXPECT_EQ(linhas[1].mid(163, 15), QStringLiteral("100011122233344"));
    EXPECT_EQ(linhas[2].mid(163, 15), QStringLiteral("300011122233344"));
    // A single entry: for 111.222.333-44, on the type 1 line, not for the type 3 line that carries
    // the same digits.
    ASSERT_EQ(r.log.size(), 1);
    EXPECT_EQ(r.log[0].DESCRICAO, QStringLiteral("CPF/CNPJ INVALIDO"));
    EXPECT_EQ(r.log[0].RESOLVER, QStringLiteral("MÓDULO DIÁRIO RAZÃO - (CPF/CNPJ N.º 111.222.333-44)"));
    // REGISTRO is the 1-based line of the file.
    EXPECT_EQ(r.log[0].REGISTRO, 2); // a linha do arquivo com o CPF
    EXPECT_EQ(r.log[0].STATUS, QStringLiteral("ERRO"));
    // The observer's status for the file counts the lines that have errors.
    EXPECT_EQ(r.observador.fechados.first().status, QStringLiteral("1 REGISTROS COM ERROS!"));
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Erros);
}

TEST(MovConDetalhe, CpfInvalidoNoLogComALinhaDoArquivoEntreVariasConsultas)
{
    // Duas contas de tipos diferentes antes da do credor: as linhas vêm de consultas distintas
    // (por conta ou por tipo), e o log aponta a linha do arquivo que leva o CPF, não a posição
    // dele na consulta da sua conta. Nas duas formas das consultas.
    Instalacao inst;
    conta(inst, QStringLiteral("111110100"), QStringLiteral("(19) RECURSO, FUNÇÃO E NATUREZA"));
    conta(inst, QStringLiteral("112110100"), QStringLiteral("(8) CREDOR E DATA"));
    conta(inst, QStringLiteral("213110300"), QStringLiteral("(8) CREDOR E DATA"));
    const auto recurso = [](const char* fonte) {
        return Colunas{{"CDPROGRAMA", QStringLiteral("0002")}, {"CDPROJATIV", QStringLiteral("2001")}, {"FONCODIGO", QString::fromLatin1(fonte)},
                       {"CDFUNCAO", QStringLiteral("04")},     {"CDSUBFUNCAO", QStringLiteral("122")}, {"CDCATEC", QStringLiteral("3.3.90.30")},
                       {"ANO_DOC", 2016},                      {"CODIF", QStringLiteral("101")}};
    };
    const auto credor = [](const char* tipo, const char* ident) {
        return Colunas{{"FORN_TIPO", QString::fromLatin1(tipo)}, {"FORN_IDENT", QString::fromLatin1(ident)}, {"DATA_XML", QDate(2016, 3, 1)}};
    };
    lancar(inst, QStringLiteral("111110100"), QStringLiteral("1"), QVariant(), recurso("0100"));
    lancar(inst, QStringLiteral("111110100"), QStringLiteral("2"), QVariant(), recurso("0200"));
    lancar(inst, QStringLiteral("112110100"), QStringLiteral("3"), QVariant(), credor("1", "08.346.219/0001-59"));
    lancar(inst, QStringLiteral("213110300"), QStringLiteral("4"), QVariant(), credor("1", "08.346.219/0001-59"));
    lancar(inst, QStringLiteral("213110300"), QStringLiteral("5"), QVariant(), credor("2", "371.852.904-41")); // inválido
    // Runs both query forms over the same data, and both must point to the same file line.
    for (const FormaConsultas forma : {FormaConsultas::Literal, FormaConsultas::Otimizada}) {
        const FormaConsultas antes = formaConsultas();
        definirFormaConsultas(forma);
        auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kConstrutor);
        // The previous form is restored before any ASSERT, so a failing check cannot leave the
        // changed form in place for later tests.
        definirFormaConsultas(antes);
        const QStringList linhas = inst.linhas(kArquivo);
        ASSERT_EQ(linhas.size(), 5);
        ASSERT_EQ(r.log.size(), 1);
        EXPECT_EQ(r.log[0].DESCRICAO, QStringLiteral("CPF/CNPJ INVALIDO"));
        EXPECT_EQ(r.log[0].REGISTRO, 5);
        // Reads the 14 digits at positions 165 to 178 of the line that REGISTRO names, which
        // checks that the log and the file agree.
        EXPECT_EQ(linhas[r.log[0].REGISTRO - 1].mid(164, 14), QStringLiteral("00037185290441"));
    }
}

// Uma conta de cada tipo com todas as colunas do diário preenchidas: cada consulta roda e cada
// linha tem 623 caracteres, começando pelo seu tipo. A conta com aspas no código mostra que o
// valor vai ligado, não colado no comando.
TEST(MovConDetalhe, TodosOsTiposComLinhasDe623)
{
    Instalacao inst;
    inst.sql(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME) VALUES ('101', 'CONSTRUTORA')"));
    inst.sql(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.02.00.00', 'IPTU')"));
    inst.sql(QStringLiteral("INSERT INTO CADLICITACAO (NLICITACAO, EMPRESA, PROCLIC, MODLIC) VALUES (1, 1, '001/2016', 'CCO5')"));
    // Fills every column any type reads, so each type's query has data to format.
    const Colunas todas{
        {"FONCODIGO", QStringLiteral("0100")},  {"BANCO", QStringLiteral("001")},         {"AGENCIA", QStringLiteral("3563")},
        {"CONTA", QStringLiteral("12345-6")},   {"CDCATEC", QStringLiteral("3.3.90.30")}, {"CODRE", QStringLiteral("1112.02.00.00")},
        {"CODIF", QStringLiteral("101")},       {"FORN_TIPO", QStringLiteral("1")},       {"FORN_IDENT", QStringLiteral("08.346.219/0001-59")},
        {"LICIT", QStringLiteral("01")},        {"NUMLIC", QStringLiteral("001/2016")},   {"ANO_DOC", 2016},
        {"NDOC", QStringLiteral("77")},         {"DATA_XML", QDate(2016, 3, 2)},          {"CONTRATO", QStringLiteral("3/2016")},
        {"ANO_CONTRATO", 2016},                 {"CONTRATO_TIPO", QStringLiteral("01")},  {"CDFUNCAO", QStringLiteral("04")},
        {"CDSUBFUNCAO", QStringLiteral("122")}, {"ANO_CONV", 2016},                       {"NUMCONV", QStringLiteral("778899/2016")},
        {"CDPROGRAMA", QStringLiteral("0002")}, {"CDPROJATIV", QStringLiteral("2001")},   {"CDACAO", QStringLiteral("2001")},
        {"FICHA_DES", 2}};
    for (int tipo = 1; tipo <= 33; ++tipo) {
        // Accounts 901 to 933 with specifications "(1) TIPO" to "(33) TIPO", created in type
        // order.
        const QString balco = QStringLiteral("9%1").arg(tipo, 2, 10, QLatin1Char('0'));
        conta(inst, balco, QStringLiteral("(%1) TIPO").arg(tipo));
        lancar(inst, balco, QStringLiteral("1"), QStringLiteral("2"), todas);
    }
    // An apostrophe in the account code. Its entry still produces a line, which a value pasted
    // into the SQL text would break.
    conta(inst, QStringLiteral("999'1"), QStringLiteral("(1) FONTE"));
    lancar(inst, QStringLiteral("999'1"), QStringLiteral("3"), QVariant(), todas);

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kConstrutor);
    const QStringList linhas = inst.linhas(kArquivo);
    // 33 lines plus the one for the apostrophe account, which comes last.
    ASSERT_EQ(linhas.size(), 34);
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(linhas[i].size(), 623) << i + 1;
        // For example, i = 0 expects "01" + "020101" + "901". Type 7 keeps its code because
        // 001/2016 is registered for entity 1; without that it would come out as 12.
        EXPECT_TRUE(linhas[i].startsWith(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')) + QStringLiteral("020101") +
                                         QString::number(900 + i + 1)))
            << i + 1;
    }
    EXPECT_TRUE(linhas[33].startsWith(QStringLiteral("01020101999'1 ")));
    // linhas[6] is the type 7 line. Positions 245 and 246 hold the modality, 01 here for the
    // registered CCO5.
    EXPECT_EQ(linhas[6].mid(244, 2), QStringLiteral("01")); // CCO5
    // Every specification from 1 to 33 has a layout, so there is no warning and no account without
    // a layout.
    EXPECT_TRUE(r.log.isEmpty());
    EXPECT_TRUE(contasSemLeiauteUltimaGeracao().isEmpty());
}

} // namespace
