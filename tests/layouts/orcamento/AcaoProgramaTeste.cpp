// acaogoverno.rem e programatrabalho.rem numa base pequena: só janeiro tem linhas, o filtro da
// entidade, as quebras de linha tiradas, os cortes e a união sem repetidas.
#include "apoio/Instalacao.h"

#include <gtest/gtest.h>

using namespace xanto;
using teste::Instalacao;

namespace {

// Longer than the 100-wide first name field, so the action 2001 line shows the first copy cut to
// 100 and the second copy padded by 90 spaces to reach 240.
const QString kNome150 = QString(150, QLatin1Char('X'));

// Entity 1 has two DESDIS records and two DESORC rows and entity 2 has one DESDIS record, so the
// tests see both the union of the two tables and the entity filter.
void prepararOrcamento(Instalacao& inst)
{
    // The CR LF inside the name is expected to vanish with no space put in its place, giving
    // "Construçãode escola".
    inst.sql(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('1001', ?, 'P')"),
             {QStringLiteral("Construção\r\nde escola")});
    inst.sql(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('2001', ?, 'A')"), {kNome150});
    // Action 3001 is only on extra-budget record 2, which is why entity 1 gets two action lines
    // and not three.
    inst.sql(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('3001', 'Extraorçamentária', 'A')"));
    // The objective holds a bare LF, which the program test expects removed: "Garantiracesso à
    // escola".
    inst.sql(QStringLiteral("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO) VALUES ('0010', 'Educação Básica', ?)"),
             {QStringLiteral("Garantir\nacesso à escola")});
    inst.sql(QStringLiteral("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO) VALUES ('0020', 'Saúde', 'Atender')"));
    // DESDIS: a ação 1001 também está no DESORC (uma linha só); a 3001 é extraorçamentária.
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, PROGRAMA, PROJATIV, EXTRA) "
                            "VALUES (1, 1, '01', '02', '03', '0010', '1001', 'N')"));
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, PROGRAMA, PROJATIV, EXTRA) "
                            "VALUES (2, 1, '01', '02', '03', '0020', '3001', 'S')"));
    inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, PROGRAMA, PROJATIV, EXTRA) "
                            "VALUES (3, 2, '09', '09', '09', '0010', '1001', 'N')"));
    // Same classification as DESDIS record 1, so action 1001 would appear twice if the union kept
    // repeated rows.
    inst.sql(QStringLiteral("INSERT INTO DESORC (EMPRESA, PODER, ORGAO, UNIDADE, PROGRAMA, PROJATIV) VALUES (1, '01', '02', '03', '0010', '1001')"));
    // Unidade com pontuação e código maior que seis dígitos.
    inst.sql(QStringLiteral("INSERT INTO DESORC (EMPRESA, PODER, ORGAO, UNIDADE, PROGRAMA, PROJATIV) VALUES (1, '01.', '02-', '0345', '0010', '2001')"));
}

TEST(AcaoGoverno, JaneiroComLinhasDaEntidade)
{
    Instalacao inst(QStringLiteral("2015"));
    prepararOrcamento(inst);
    // gerar takes the entity, the month and the builders to run; its result carries the log and
    // the statuses of the closed files.
    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("01"), {QStringLiteral("ACAOGOVERNO")});
    QStringList linhas = inst.linhas(QStringLiteral("acaogoverno.rem"));
    // Sorted so the test does not depend on the order the lines are written in.
    linhas.sort();
    ASSERT_EQ(linhas.size(), 2);
    // 358 = unit 6 + action 7 + name 100 + name 240 + type 1 + year 4.
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 358);
    EXPECT_EQ(linhas[0], QStringLiteral("010203") + QStringLiteral("0001001") + QStringLiteral("Construçãode escola").leftJustified(100) +
                             QStringLiteral("Construçãode escola").leftJustified(240) + QStringLiteral("P") + QStringLiteral("2015"));
    // "01.02-0345": pontuação tirada e corte nos seis primeiros; nome de 150: 100 e 150 + 90 espaços.
    EXPECT_EQ(linhas[1], QStringLiteral("010203") + QStringLiteral("0002001") + kNome150.left(100) + kNome150 + QString(90, QLatin1Char(' ')) +
                             QStringLiteral("A2015"));
    // The closed-file status counts the same two lines read back from the file.
    EXPECT_EQ(r.observador.fechados.first().linhas, 2);
    EXPECT_TRUE(r.log.isEmpty());
}

TEST(ProgramaTrabalho, JaneiroComObjetivoSemQuebras)
{
    Instalacao inst(QStringLiteral("2016"));
    prepararOrcamento(inst);
    // Month "1" with no leading zero is still treated as January, as the two expected lines show.
    inst.gerar(QStringLiteral("1"), QStringLiteral("1"), {QStringLiteral("PROGRAMATRABALHO")});
    QStringList linhas = inst.linhas(QStringLiteral("programatrabalho.rem"));
    linhas.sort();
    // O programa 0020 só está numa ficha extraorçamentária: fica de fora. As unidades "010203" e
    // "01.02-0345" são linhas diferentes para a união, mas escritas iguais depois da limpeza e do corte.
    ASSERT_EQ(linhas.size(), 2);
    // 369 wide: unit 6 + program 4 + name 100 + objective 255 + year 4; both lines must be equal.
    for (const QString& l : linhas)
        EXPECT_EQ(l, QStringLiteral("0102030010") + QStringLiteral("Educação Básica").leftJustified(100) +
                         QStringLiteral("Garantiracesso à escola").leftJustified(255) + QStringLiteral("2016"));
}

TEST(AcaoEPrograma, OutrosMesesDaoArquivosVazios)
{
    // No year is given, so these tests depend only on the month and the entity.
    Instalacao inst;
    prepararOrcamento(inst);
    // Every month except January must give empty files for both builders.
    for (const char* mes : {"02", "03", "12"}) {
        auto r = inst.gerar(QStringLiteral("1"), QString::fromLatin1(mes), {QStringLiteral("ACAOGOVERNO"), QStringLiteral("PROGRAMATRABALHO")});
        // Both files are still closed and reported even when nothing is written.
        ASSERT_EQ(r.observador.fechados.size(), 2) << mes;
        for (const StatusArquivo& s : r.observador.fechados) {
            EXPECT_EQ(s.bytes, 0) << mes;
            EXPECT_EQ(s.icone, IconeArquivo::SemRegistros);
        }
        // Empty files count as success, not as an error.
        EXPECT_EQ(r.resultado.desfecho, Desfecho::Sucesso);
    }
}

TEST(AcaoEPrograma, OutraEntidadeNaoVeLinhasDaPrimeira)
{
    Instalacao inst;
    prepararOrcamento(inst);
    // Entity 2 has only DESDIS record 3.
    inst.gerar(QStringLiteral("2"), QStringLiteral("01"), {QStringLiteral("ACAOGOVERNO")});
    const QStringList linhas = inst.linhas(QStringLiteral("acaogoverno.rem"));
    ASSERT_EQ(linhas.size(), 1);
    // "090909" is its unit and "0001001" is action 1001 written in seven digits.
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("0909090001001")));
}

} // namespace
