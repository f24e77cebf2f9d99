// dotacao.rem: a soma por classificação, as fichas que ficam de fora, o tipo da ação, a virada
// de 2014 (orçamento e conta antiga), só janeiro com linhas, o filtro da entidade e a fonte vazia
// registrada uma vez por arquivo.
#include "apoio/Instalacao.h"

#include <gtest/gtest.h>

using namespace xanto;
using teste::Instalacao;

namespace {

const QString kArquivo = QStringLiteral("dotacao.rem");

// One budget classification; organ, unit, function, subfunction, program and the nature 3.3.90 are
// fixed by ficha and orcamento.
struct Classificacao {
    int empresa;
    const char* poder;
    const char* projativ;
    const char* elemento;
    // A QVariant, so a test can store a null source as well as a text one.
    QVariant fonte;
};

// Action types '2', '1' and '0'; the expected lines write them as 2, 1 and 9, so type '0' (action
// 0001) comes out as 9.
void acoes(Instalacao& inst)
{
    inst.sql(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('2001', 'Manutenção', '2')"));
    inst.sql(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('1001', 'Construção', '1')"));
    inst.sql(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('0001', 'PASEP', '0')"));
}

// Inserts one DESDIS record with credit type 'OR' and no reopening; extra defaults to "N", and a
// record with "S" is expected to stay out of the file.
void ficha(Instalacao& inst, int numero, const Classificacao& c, const QVariant& dotac, const char* extra = "N")
{
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
                            "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, FONCODIGO, DOTAC, EXTRA, CREDITO, REABERTURA) "
                            "VALUES (?, ?, ?, '01', '01', '04', '122', '0002', ?, '3', '3', '90', ?, ?, ?, ?, 'OR', 'N')"),
             {numero, c.empresa, QString::fromLatin1(c.poder), QString::fromLatin1(c.projativ), QString::fromLatin1(c.elemento), c.fonte,
              dotac, QString::fromLatin1(extra)});
}

// DESORC has no record number and no extra flag; in these tests it only feeds the 2014 file.
void orcamento(Instalacao& inst, const Classificacao& c, const QVariant& dotac)
{
    inst.sql(QStringLiteral("INSERT INTO DESORC (EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, "
                            "GRUPO, MODALIDADE, ELEMENTO, FONCODIGO, DOTAC) VALUES (?, ?, '01', '01', '04', '122', '0002', ?, '3', '3', "
                            "'90', ?, ?, ?)"),
             {c.empresa, QString::fromLatin1(c.poder), QString::fromLatin1(c.projativ), QString::fromLatin1(c.elemento), c.fonte, dotac});
}

// Linha esperada das classificações destes testes (unidade PP0101, função 04, subfunção 122,
// programa 0002, natureza 3.3.90.EE).
QString linha(const char* poder, const char* elemento, const char* fonte10, const char* projativ7, const char* valor16, const char* tipo,
              const char* conta, const char* ano)
{
    // Offsets: nature 0-5, unit 6-11, source 12-21, action 22-28, subfunction 29-34, value 35-50,
    // function 51-52, type 53, program 54-57, account 58-91, year 92-95;
    // 4+2+2+4+10+7+6+16+2+1+4+34+4 = 96.
    return QStringLiteral("3390") + QString::fromLatin1(elemento) + QString::fromLatin1(poder) + QStringLiteral("0101") +
           QString::fromLatin1(fonte10) + QString::fromLatin1(projativ7) + QStringLiteral("   122") + QString::fromLatin1(valor16) +
           QStringLiteral("04") + QString::fromLatin1(tipo) + QStringLiteral("0002") + QString::fromLatin1(conta).leftJustified(34) +
           QString::fromLatin1(ano);
}

TEST(Dotacao, JaneiroSomaAsFichasDaClassificacaoDaLei)
{
    Instalacao inst(QStringLiteral("2016"));
    acoes(inst);
    const Classificacao gabinete{1, "02", "2001", "39", QStringLiteral("0100")};
    ficha(inst, 1, gabinete, QStringLiteral("1000.50"));
    // Same classification as record 1, so 1000.50 + 250.25 gives the single value 1250.75.
    ficha(inst, 2, gabinete, QStringLiteral("250.25")); // mesma classificação: soma
    ficha(inst, 3, gabinete, QStringLiteral("999"), "S"); // extraorçamentária: fora
    // Zero dotation is left out, so only record 6 fills the element 51 line.
    ficha(inst, 4, {1, "02", "1001", "51", QStringLiteral("0101")}, QStringLiteral("0")); // crédito aberto no ano: fora
    // Action 0001 with type '0' is expected as action "0000001" and type 9.
    ficha(inst, 5, {1, "02", "0001", "47", QStringLiteral("0100")}, QStringLiteral("95000")); // operação especial
    // Written as "-000000000010.00": the minus sign takes the first of the 16 positions.
    ficha(inst, 6, {1, "02", "1001", "51", QStringLiteral("0101")}, QStringLiteral("-10")); // dotação negativa não é zero
    // Entity 2, checked again at the end of the test.
    ficha(inst, 7, {2, "01", "2001", "39", QStringLiteral("0100")}, QStringLiteral("777")); // outra entidade
    // Ignored in 2016, since no element 30 line is expected.
    orcamento(inst, {1, "02", "2001", "30", QStringLiteral("0100")}, QStringLiteral("5")); // DESORC só em 2014

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("01"), {QStringLiteral("DOTACAO")});
    QStringList linhas = inst.linhas(kArquivo);
    linhas.sort();
    // The 2016 lines carry account 522110100; the 2014 test expects 232000000.
    const QStringList esperadas{
        linha("02", "39", "0000000100", "0002001", "0000000001250.75", "2", "522110100", "2016"),
        linha("02", "47", "0000000100", "0000001", "0000000095000.00", "9", "522110100", "2016"),
        linha("02", "51", "0000000101", "0001001", "-000000000010.00", "1", "522110100", "2016"),
    };
    EXPECT_EQ(linhas, esperadas);
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 96);
    EXPECT_TRUE(r.log.isEmpty());
    ASSERT_EQ(r.observador.fechados.size(), 1);
    // Three lines: the two summed records, the special operation and the negative dotation.
    EXPECT_EQ(r.observador.fechados[0].linhas, 3);
    EXPECT_EQ(r.observador.fechados[0].icone, IconeArquivo::Sucesso);

    // A Câmara só vê a sua ficha.
    inst.gerar(QStringLiteral("2"), QStringLiteral("01"), {QStringLiteral("DOTACAO")});
    // Entity 2 sees only record 7, with its own power code "01" inside the unit.
    EXPECT_EQ(inst.linhas(kArquivo), QStringList{linha("01", "39", "0000000100", "0002001", "0000000000777.00", "2", "522110100", "2016")});
}

TEST(Dotacao, Exercicio2014LeOrcamentoComContaAntiga)
{
    Instalacao inst(QStringLiteral("2014"));
    acoes(inst);
    const Classificacao gabinete{1, "02", "2001", "39", QStringLiteral("0100")};
    // 300 + 200 on the same classification give one line of 500.00.
    orcamento(inst, gabinete, QStringLiteral("300"));
    orcamento(inst, gabinete, QStringLiteral("200"));
    // Unlike a zero record in 2016, a zero DESORC row still writes a line.
    orcamento(inst, {1, "02", "0001", "47", QStringLiteral("0100")}, QStringLiteral("0")); // dotação zero fica
    // Record 1 must not appear, so in 2014 the DESDIS records are not read for this file.
    ficha(inst, 1, {1, "02", "1001", "51", QStringLiteral("0101")}, QStringLiteral("900")); // fichas não contam em 2014

    inst.gerar(QStringLiteral("1"), QStringLiteral("01"), {QStringLiteral("DOTACAO")});
    QStringList linhas = inst.linhas(kArquivo);
    linhas.sort();
    const QStringList esperadas{
        linha("02", "39", "0000000100", "0002001", "0000000000500.00", "2", "232000000", "2014"),
        linha("02", "47", "0000000100", "0000001", "0000000000000.00", "9", "232000000", "2014"),
    };
    EXPECT_EQ(linhas, esperadas);
}

TEST(Dotacao, ForaDeJaneiroArquivoSemLinhas)
{
    struct Caso {
        const char* ano;
        const char* mes;
    };
    // A new Instalacao per case, because the year is set when it is built.
    for (const Caso& c : {Caso{"2014", "02"}, Caso{"2016", "03"}, Caso{"2016", "12"}}) {
        Instalacao inst(QString::fromLatin1(c.ano));
        acoes(inst);
        // Both DESDIS and DESORC hold data, so an empty file can only come from the month.
        ficha(inst, 1, {1, "02", "2001", "39", QStringLiteral("0100")}, QStringLiteral("100"));
        orcamento(inst, {1, "02", "2001", "39", QStringLiteral("0100")}, QStringLiteral("100"));
        auto r = inst.gerar(QStringLiteral("1"), QString::fromLatin1(c.mes), {QStringLiteral("DOTACAO")});
        ASSERT_EQ(r.observador.fechados.size(), 1) << c.ano << c.mes;
        EXPECT_EQ(r.observador.fechados[0].arquivo, kArquivo);
        EXPECT_EQ(r.observador.fechados[0].bytes, 0) << c.ano << c.mes;
        EXPECT_EQ(r.observador.fechados[0].icone, IconeArquivo::SemRegistros);
    }
}

TEST(Dotacao, FonteVaziaGravaZerosERegistraUmaVez)
{
    Instalacao inst(QStringLiteral("2016"));
    acoes(inst);
    // Only this record has a source; records 2 and 3 must be written with ten zeros.
    ficha(inst, 1, {1, "02", "2001", "11", QStringLiteral("0100")}, QStringLiteral("10"));
    ficha(inst, 2, {1, "02", "2001", "39", QVariant()}, QStringLiteral("20"));            // nula
    ficha(inst, 3, {1, "02", "2001", "47", QStringLiteral("   ")}, QStringLiteral("30")); // em branco

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("01"), {QStringLiteral("DOTACAO")});
    const QStringList linhas = inst.linhas(kArquivo);
    ASSERT_EQ(linhas.size(), 3);
    int semFonte = 0;
    int primeiraSemFonte = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].size(), 96);
        // The source field starts at offset 12 and is ten wide.
        if (linhas[i].mid(12, 10) == QStringLiteral("0000000000")) {
            ++semFonte;
            if (!primeiraSemFonte)
                primeiraSemFonte = i + 1;
        }
    }
    EXPECT_EQ(semFonte, 2);
    // Two records lack a source, but only one entry is logged for the file.
    ASSERT_EQ(r.log.size(), 1);
    EXPECT_EQ(r.log[0].STATUS, QStringLiteral("ERRO"));
    EXPECT_EQ(r.log[0].TIPOARQUIVO, QStringLiteral("ORÇAMENTO"));
    EXPECT_EQ(r.log[0].ARQUIVO, QStringLiteral("DOTACAO.REM"));
    EXPECT_EQ(r.log[0].DESCRICAO, QStringLiteral("NÚMERO DA FONTE DE RECURSO NÃO PODE SER VAZIO"));
    EXPECT_EQ(r.log[0].RESOLVER, QStringLiteral("MÓDULO ORÇAMENTO - MANUTENÇÃO DAS FICHAS DE DESPESA/RECEITA"));
    EXPECT_EQ(r.log[0].REGISTRO, primeiraSemFonte);
    // The count in the status matches the single log entry, not the two records.
    EXPECT_EQ(r.observador.fechados[0].status, QStringLiteral("1 REGISTROS COM ERROS!"));
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Erros);
}

TEST(Dotacao, LeiautesTemAsLargurasDoTribunal)
{
    // Layouts are looked up by the upper-case file name; the widths match the line sizes the other
    // tests check.
    const Leiaute* dotacao = leiautePorArquivo(QStringLiteral("DOTACAO.REM"));
    const Leiaute* movimento = leiautePorArquivo(QStringLiteral("MOVDOTMENSAL.REM"));
    ASSERT_TRUE(dotacao && movimento);
    EXPECT_EQ(dotacao->tamanhoLinha(), 96);
    EXPECT_EQ(movimento->tamanhoLinha(), 158);
}

} // namespace
