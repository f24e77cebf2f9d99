// Verificações da partida numa base real: contador de scripts, arquivo auxiliar do TCE,
// numeração dos aditivos de contrato e o aviso das receitas sem código do TCE.
#include "apoio/Instalacao.h"
#include "engine/Partida.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace xanto;
using teste::Instalacao;

namespace {

TEST(Partida, ContadorDeScripts)
{
    // Each case overwrites NROSCRIPT on the same base, so the cases stay independent: 7245 and
    // 9000 are accepted, while 7244 and 0 must raise ErroInicializacao.
    const std::pair<int, bool> casos[] = {{7245, true}, {7244, false}, {9000, true}, {0, false}};
    Instalacao inst;
    for (auto [script, passa] : casos) {
        inst.sql(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = ?"), {script});
        if (passa) {
            EXPECT_NO_THROW(verificarVersao(inst.dm())) << script;
        } else {
            try {
                verificarVersao(inst.dm());
                ADD_FAILURE() << script;
            } catch (const ErroInicializacao& e) {
                // Only the start of the message, up to its first carriage return, is pinned, so
                // any text after it can change without breaking this case.
                EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("A Tabela de Definições (TABDEF) está desatualizada!!!\r"))) << e.what();
            }
        }
    }
}

// The check takes no arguments and must find the file in the Tabdef folder of the Instalacao
// alone; it passes when the file exists under either spelling and throws once it is removed.
TEST(Partida, ArquivoAuxiliarDoTce)
{
    Instalacao inst;
    EXPECT_NO_THROW(verificarArquivosAuxiliares());
    // O nome é achado sem distinção de maiúsculas.
    QFile::rename(inst.pastaTabdef() + QStringLiteral("/AM_RECEITAS_2015.xml"), inst.pastaTabdef() + QStringLiteral("/am_receitas_2015.XML"));
    EXPECT_NO_THROW(verificarArquivosAuxiliares());
    QFile::remove(inst.pastaTabdef() + QStringLiteral("/am_receitas_2015.XML"));
    // FAIL() is reached only when no exception comes, and both the title and the full message are
    // compared exactly.
    try {
        verificarArquivosAuxiliares();
        FAIL();
    } catch (const ErroInicializacao& e) {
        EXPECT_EQ(e.titulo(), QStringLiteral("Importante"));
        EXPECT_EQ(e.mensagem(), QStringLiteral("Atualize os arquivos auxiliares do Tabdef. \"ZORP - Auxiliares (Tabdef)\" \rNão é possível prosseguir!"));
    }
}

TEST(Partida, NumeracaoDosAditivosEmOrdemDeData)
{
    // The unnumbered rows are inserted out of date order (March, February, April), so the expected
    // 3, 4, 5 proves the numbering follows DTLAN and continues from the existing 2.
    Instalacao inst;
    // Maior número existente 2; três aditivos sem número em três datas; outro contrato à parte.
    inst.sql(QStringLiteral("INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN, SEQ_TERMO) VALUES ('001/2016', 'A', '2016-01-10', 2)"));
    for (const char* data : {"2016-03-01", "2016-02-01", "2016-04-01"})
        inst.sql(QStringLiteral("INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN) VALUES ('001/2016', 'A', ?)"), {QString::fromLatin1(data)});
    inst.sql(QStringLiteral("INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN) VALUES ('002/2016', 'A', '2016-05-01')"));
    // Um contrato com aspas no número não altera o comando.
    inst.sql(QStringLiteral("INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN) VALUES ('X'' OR ''1''=''1', 'A', '2016-05-01')"));
    // Records each (f, t) pair passed to the progress callback in call order.
    QList<std::pair<int, int>> avancos;
    // The return value counts every row numbered across all contracts: three for 001/2016 and one
    // each for the other two, giving 5.
    EXPECT_EQ(SEQTERMO_CONTRATOSADITAMENTO(inst.dm(), [&](int f, int t) { avancos.append({f, t}); }), 5);
    // The last progress call has equal first and second values, both matching the returned count.
    EXPECT_EQ(avancos.last(), std::make_pair(5, 5));

    auto cur = inst.base().consultar(QStringLiteral("SELECT CONTRATO, DTLAN, SEQ_TERMO FROM CONTRATOSADITAMENTO ORDER BY CONTRATO, DTLAN"));
    QStringList obtido;
    while (cur.proximo())
        obtido.append(cur.texto(0) + QLatin1Char(' ') + cur.texto(1) + QLatin1Char(' ') + cur.texto(2));
    // 002/2016 and the quoted contract each start their own count at 1; the quoted value comes
    // back unchanged, so it was not spliced into the command.
    EXPECT_EQ(obtido, (QStringList{"001/2016 10/01/2016 2", "001/2016 01/02/2016 3", "001/2016 01/03/2016 4", "001/2016 01/04/2016 5",
                                   "002/2016 01/05/2016 1", "X' OR '1'='1 01/05/2016 1"}));
    // Sem aditivos por numerar: nada acontece (e a janela de espera não aparece).
    avancos.clear();
    // A second run finds nothing left, returns 0 and never calls the callback.
    EXPECT_EQ(SEQTERMO_CONTRATOSADITAMENTO(inst.dm(), [&](int f, int t) { avancos.append({f, t}); }), 0);
    EXPECT_TRUE(avancos.isEmpty());
}

TEST(Partida, AvisoDasReceitasSemCodigoDoTce)
{
    Instalacao inst;
    // A base with no RECDIS rows gives no warning.
    EXPECT_FALSE(avisoReceitasSemCodigo(inst.dm()).has_value());
    // Receita extraorçamentária e de código 95 não contam.
    inst.sql(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9501.00.00', 'DEDUÇÃO')"));
    inst.sql(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (1, 1, '9501.00.00', 'N')"));
    inst.sql(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.02.00', 'IPTU')"));
    inst.sql(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (2, 1, '1112.02.00', 'S')"));
    // Code 9501.00.00 with EXTRA 'N' and 1112.02.00 with EXTRA 'S' are both ignored, so there is
    // still no warning.
    EXPECT_FALSE(avisoReceitasSemCodigo(inst.dm()).has_value());
    inst.sql(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (3, 1, '1112.02.00', 'N')"));
    const auto aviso = avisoReceitasSemCodigo(inst.dm());
    ASSERT_TRUE(aviso.has_value());
    EXPECT_EQ(aviso->titulo, QStringLiteral("Receitas (ZORP x TCE)"));
    // The warning text keeps carriage returns as line breaks, matching the other messages checked
    // here.
    EXPECT_EQ(aviso->texto, QStringLiteral("Existe(m) código(s) de receita do ZORP não relacionado \rcom a receita do TCE\r"
                                           "Acesse o formulário pelo menu lateral \rConfigurações>>Relacionar Receitas"));
}

} // namespace
