// O módulo de dados numa instalação real: partida, ficha do cliente, ExecutaSQL e trava do diário.
#include "apoio/Instalacao.h"
#include "db/ModuloDados.h"
#include "util/Relogio.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace xanto;
using teste::Instalacao;

namespace {

// Reads TRAVADIARIO of company 1 through the installation's own connection. It returns "?" when no
// row comes back, which is distinct from the empty text that texto() gives for NULL.
QString travaDiario(Instalacao& inst)
{
    auto cur = inst.base().consultar(QStringLiteral("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1"));
    return cur.proximo() ? cur.texto(0) : QStringLiteral("?");
}

TEST(ModuloDados, PartidaLeAFichaDoCliente)
{
    Instalacao inst(QStringLiteral("2017"));
    TDM& dm = inst.dm();
    // The installation is built for exercise 2017, and the module's client record reflects it.
    EXPECT_EQ(dm.cliente().mexer, QStringLiteral("2017"));
    EXPECT_EQ(dm.cliente().est, QStringLiteral("AM"));
    EXPECT_EQ(dm.cliente().clnt1, QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    // StatusConexao reports whether the named file can be opened: true for TCE_PCASP.FDB, false
    // for a missing one.
    EXPECT_TRUE(StatusConexao(QStringLiteral("TCE_PCASP.FDB"), QStringLiteral("TD")));
    EXPECT_FALSE(StatusConexao(QStringLiteral("NAO_EXISTE.FDB"), QStringLiteral("TD")));
    // ExecutaSQL reports failure with false instead of throwing.
    EXPECT_TRUE(dm.ExecutaSQL(QStringLiteral("update CONPLA_TCE A set A.CODIGO_TCE = null where A.CODIGO_TCE = '' ")));
    EXPECT_FALSE(dm.ExecutaSQL(QStringLiteral("UPDATE TABELA_INEXISTENTE SET X = 1")));
}

TEST(ModuloDados, TravaDoDiario)
{
    struct Caso {
        const char* trava; // TRAVA da entidade (vazio = nula)
        const char* hoje;
        const char* mes;
        const char* gravado; // TRAVADIARIO depois ("" = nada gravado)
        const char* mensagem;
    };
    // Each case gives the entity's TRAVA, the fixed "today", the month passed, what TRAVADIARIO
    // holds afterwards and the message. With no TRAVA, today in February 2016 and month 03, the
    // stored date is the last day of February in a leap year: 29/02/2016.
    const Caso casos[] = {
        {"2017-01-31", "2017-03-10", "03", "31/01/2017", "Contabilidade travada até o dia 31/01/2017!!!"},
        {"2017-01-31", "2017-03-10", "01", "", ""},
        {"2017-01-31", "2017-03-10", "02", "31/01/2017", "Contabilidade travada até o dia 31/01/2017!!!"},
        // Sem trava: o último dia do mês corrente; só o mês é comparado, não o ano.
        {"", "2017-03-10", "04", "31/03/2017", "Contabilidade travada até o dia 31/03/2017!!!"},
        {"", "2016-02-10", "03", "29/02/2016", "Contabilidade travada até o dia 29/02/2016!!!"},
        {"", "2017-03-10", "03", "", ""},
        {"2015-06-30", "2017-03-10", "12", "30/06/2015", "Contabilidade travada até o dia 30/06/2015!!!"},
    };
    for (const Caso& c : casos) {
        // A fresh installation per case, so a TRAVADIARIO written by one case cannot leak into the
        // next.
        Instalacao inst;
        // An empty trava leaves the column NULL.
        if (*c.trava)
            inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = ? WHERE EMPRESA = 1"), {QString::fromLatin1(c.trava)});
        // Fixes the clock at 10:00 on the case's date. It is cleared with an empty value after
        // each check.
        Relogio::fixar(QDateTime(QDate::fromString(QString::fromLatin1(c.hoje), Qt::ISODate), QTime(10, 0)));
        EXPECT_EQ(inst.dm().TravaDiario(QString::fromLatin1(c.mes), QStringLiteral("1")), QString::fromUtf8(c.mensagem)) << c.trava << c.mes;
        EXPECT_EQ(travaDiario(inst), QString::fromLatin1(c.gravado)) << c.trava << c.mes;
        Relogio::fixar({});
    }
}

TEST(ModuloDados, LinhaTravadaPorOutroUsuarioTerminaEmErro)
{
    Instalacao inst;
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2017-01-31' WHERE EMPRESA = 1"));
    auto outro = inst.base().iniciarTransacao();
    // A no-op update by another transaction holds company 1's row. TravaDiario, which writes
    // TRAVADIARIO on that row in the cases above, ends in ErroBanco instead of waiting.
    outro.executar(QStringLiteral("UPDATE TABEMPRESA SET NOME = NOME WHERE EMPRESA = 1"));
    EXPECT_THROW(inst.dm().TravaDiario(QStringLiteral("03"), QStringLiteral("1")), ErroBanco);
    outro.rollback();
}

TEST(ModuloDados, ReconexaoMantemOModuloEAConexao)
{
    // Depois de uma queda, as janelas seguem com o mesmo módulo e a mesma conexão, reaberta.
    Instalacao inst;
    TDM& dm = inst.dm();
    // The address and PCASP_OBJ are taken before reconectar, to check that both are unchanged
    // afterwards and that the reopened connection reads the exercise 2016.
    db::Conexao* antes = &dm.Conexao();
    auto regras = dm.PCASP_OBJ;
    dm.reconectar();
    EXPECT_EQ(&dm.Conexao(), antes);
    EXPECT_EQ(dm.PCASP_OBJ, regras);
    auto cur = dm.Conexao().consultar(QStringLiteral("select mexer from cadcli"));
    ASSERT_TRUE(cur.proximo());
    EXPECT_EQ(cur.texto(0), QStringLiteral("2016"));
}

TEST(ModuloDados, FalhasDePartida)
{
    {
        Instalacao inst;
        inst.desconectar();
        // Without TCE_PCASP.FDB, building TDM throws ErroInicializacao with the title and full
        // message shown to the user.
        QFile::remove(inst.pastaTabdef() + QStringLiteral("/TCE_PCASP.FDB"));
        try {
            TDM dm;
            FAIL() << "devia falhar";
        } catch (const ErroInicializacao& e) {
            EXPECT_EQ(e.titulo(), QStringLiteral("Erro na Base de Dados"));
            EXPECT_EQ(e.mensagem(), QStringLiteral("Base de Dados com o plano de contas TCE/AM não encontrada TCE_PCASP.FDB!!! O Sistema será finalizado."));
        }
    }
    {
        Instalacao inst;
        // Biblioteca cliente inexistente: a caixa do driver que encerra o programa.
        QFile::remove(inst.pastaPrograma() + QStringLiteral("/ZORP.INI"));
        QFile novo(inst.pastaPrograma() + QStringLiteral("/zorp.ini"));
        ASSERT_TRUE(novo.open(QIODevice::WriteOnly));
        novo.write("[ZORP]\r\nAno=2016\r\nDLL=biblioteca_que_nao_existe\r\n");
        novo.close();
        try {
            TDM dm;
            FAIL() << "devia falhar";
        } catch (const ErroInicializacao& e) {
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Um arquivo DLL necessário"))) << e.what();
        }
    }
    {
        Instalacao inst;
        inst.desconectar();
        // Without the exercise database, startup fails with ErroBanco rather than
        // ErroInicializacao.
        QFile::remove(inst.bancoExercicio());
        EXPECT_THROW(TDM{}, ErroBanco);
    }
}

TEST(ModuloDados, ZorpIniSemSecaoOuComAnoInvalidoDizOArquivoEAChave)
{
    // Antes, estes arquivos apareciam como uma base "ARQdois mil/ZORPdois mil.FDB" que não existe.
    const struct {
        QByteArray conteudo;
        const char* trecho;
    } casos[] = {
        {"Ano=2016\r\nCaminho_Base_Dados=/x/\r\n", "não tem a seção [ZORP]"},
        {"[ZORP]\r\nAno=dois mil\r\n", "chave Ano da seção [ZORP]"},
        {"[ZORP]\r\nAno=16\r\n", "chave Ano da seção [ZORP]"},
        {"[ZORP]\r\nServidor=\r\n", "Falta a chave Ano na seção [ZORP]"},
    };
    for (const auto& c : casos) {
        Instalacao inst;
        inst.desconectar();
        const QString ini = inst.pastaPrograma() + QStringLiteral("/ZORP.INI");
        QFile f(ini);
        // Truncate replaces the installation's INI with each malformed content. The message must
        // name the section or key, contain the INI's native path and contain no .FDB path.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.conteudo);
        f.close();
        try {
            TDM dm;
            ADD_FAILURE() << "devia recusar " << c.conteudo.constData();
        } catch (const ErroInicializacao& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << e.what();
            EXPECT_TRUE(e.mensagem().contains(QDir::toNativeSeparators(ini))) << e.what();
            EXPECT_FALSE(e.mensagem().contains(QStringLiteral(".FDB"))) << e.what();
        }
    }
}

} // namespace
