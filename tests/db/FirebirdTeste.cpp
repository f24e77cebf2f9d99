// A camada de acesso ao Firebird numa base real criada com o motor embutido.
#include "apoio/BasesTeste.h"
#include "db/Firebird.h"
#include "util/Erros.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace xanto;

namespace {

// Fixture that gives each test a new database file in its own temporary directory. The one table,
// VALORES, has a column of each type the tests read back as text: NUMERIC, DATE, TIMESTAMP,
// VARCHAR, a CHARACTER SET NONE VARCHAR, DOUBLE PRECISION and a text BLOB.
class FirebirdTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so no test proceeds without
        // a usable directory.
        ASSERT_TRUE(dir.isValid());
        // The path is kept so tests can open a second, independent Conexao on the same file for
        // the lock, snapshot and statement reuse cases.
        caminho = dir.filePath(QStringLiteral("t.fdb"));
        con = db::Conexao::criarBanco(teste::parametros(caminho));
        con->executar(QStringLiteral(
            "CREATE TABLE VALORES (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(15,2), DATA DATE, MOMENTO TIMESTAMP, "
            "TEXTO VARCHAR(60), LEGADO VARCHAR(60) CHARACTER SET NONE, QTD DOUBLE PRECISION, OBS BLOB SUB_TYPE 1)"));
    }

    QTemporaryDir dir;
    QString caminho;
    std::unique_ptr<db::Conexao> con;
};

// Each literal goes into its own row, and ORDER BY ID returns the rows in array order. texto()
// uses a decimal comma and drops trailing zeros: "12.50" gives "12,5", "12.00" gives "12", and
// NULL gives an empty string.
TEST_F(FirebirdTeste, ValoresChegamComoTextoDoFormatador)
{
    struct Caso {
        const char* valor;   // literal SQL do NUMERIC(15,2)
        const char* esperado;
    };
    const Caso casos[] = {
        {"1234567.89", "1234567,89"}, {"12.00", "12"}, {"12.50", "12,5"}, {"-0.05", "-0,05"},
        {"0", "0"}, {"-1234567890123.45", "-1234567890123,45"}, {"NULL", ""},
    };
    // Pre-incremented from 0, so the rows get IDs 1 to 7 in the same order as casos.
    int id = 0;
    for (const Caso& c : casos)
        con->executar(QStringLiteral("INSERT INTO VALORES (ID, VALOR) VALUES (%1, %2)").arg(++id).arg(QLatin1String(c.valor)));
    auto cur = con->consultar(QStringLiteral("SELECT VALOR FROM VALORES ORDER BY ID"));
    for (const Caso& c : casos) {
        ASSERT_TRUE(cur.proximo());
        EXPECT_EQ(cur.texto(0), QString::fromLatin1(c.esperado)) << c.valor;
    }
    // There are exactly as many rows as cases, with nothing left over.
    EXPECT_FALSE(cur.proximo());
}

TEST_F(FirebirdTeste, DatasHorasNulosETextoWin1252)
{
    // "–", "“" e "€" existem no Windows-1252 e não no Latin-1: mostram que a decodificação é a certa.
    const QString acentos = QStringLiteral("Ação – “Aspas” 5 € çÇãõ");
    // Parameters are bound by position. DATA gets a QDate and MOMENTO gets a string; both read
    // back as "05/03/2017" because the timestamp's time is midnight.
    con->executar(QStringLiteral("INSERT INTO VALORES (ID, DATA, MOMENTO, TEXTO, LEGADO, QTD, OBS) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {1, QDate(2017, 3, 5), QStringLiteral("2017-03-05 00:00:00"), acentos, acentos, 2.5, acentos});
    // A timestamp with a non-midnight time reads back with the time appended, as "05/03/2017
    // 14:07:09".
    con->executar(QStringLiteral("INSERT INTO VALORES (ID, MOMENTO) VALUES (2, '2017-03-05 14:07:09')"));
    // Only ID is set, so every selected column of row 3 is NULL.
    con->executar(QStringLiteral("INSERT INTO VALORES (ID) VALUES (3)"));

    auto cur = con->consultar(QStringLiteral("SELECT DATA, MOMENTO, TEXTO, LEGADO, QTD, OBS FROM VALORES ORDER BY ID"));
    ASSERT_TRUE(cur.proximo());
    EXPECT_EQ(cur.texto(0), QStringLiteral("05/03/2017"));
    EXPECT_EQ(cur.texto(1), QStringLiteral("05/03/2017"));
    EXPECT_EQ(cur.texto(2), acentos);
    EXPECT_EQ(cur.texto(3), acentos); // coluna NONE de base antiga: bytes Windows-1252
    EXPECT_EQ(cur.texto(4), QStringLiteral("2,5"));
    EXPECT_EQ(cur.texto(5), acentos);
    ASSERT_TRUE(cur.proximo());
    EXPECT_EQ(cur.texto(1), QStringLiteral("05/03/2017 14:07:09"));
    ASSERT_TRUE(cur.proximo());
    // For the all-NULL row, nulo() is true and texto() is an empty QString for each of the six
    // selected columns.
    for (int i = 0; i < cur.colunas(); ++i) {
        EXPECT_TRUE(cur.nulo(i));
        EXPECT_EQ(cur.texto(i), QString());
    }
    EXPECT_FALSE(cur.proximo());
}

TEST_F(FirebirdTeste, ColunasPeloNomeSemDistinguirCaixa)
{
    con->executar(QStringLiteral("INSERT INTO VALORES (ID, TEXTO) VALUES (7, 'x')"));
    // Algumas consultas dos arquivos devolvem UG duas vezes: vale a primeira.
    auto cur = con->consultar(QStringLiteral("SELECT ID AS UG, TEXTO AS \"Unidade\", 99 AS UG FROM VALORES"));
    ASSERT_TRUE(cur.proximo());
    // Two columns share the alias UG. The lookup returns the first one (ID, 7), not the literal
    // 99.
    EXPECT_EQ(cur.texto(u"ug"), QStringLiteral("7"));
    EXPECT_EQ(cur.texto(u"UNIDADE"), QStringLiteral("x"));
    // An unknown name gives index -1 and an empty string from texto(), not an exception.
    EXPECT_EQ(cur.indice(u"NAO_EXISTE"), -1);
    EXPECT_EQ(cur.texto(u"NAO_EXISTE"), QString());
}

TEST_F(FirebirdTeste, ParametroComAspasNaoAlteraOComando)
{
    const QString malicioso = QStringLiteral("x' OR '1'='1");
    con->executar(QStringLiteral("INSERT INTO VALORES (ID, TEXTO) VALUES (1, 'a')"));
    // The quoted text is bound as a value, so TEXTO is compared to the whole string. No row holds
    // it, and the count is "0".
    auto cur = con->consultar(QStringLiteral("SELECT COUNT(*) FROM VALORES WHERE TEXTO = ?"), {malicioso});
    ASSERT_TRUE(cur.proximo());
    EXPECT_EQ(cur.texto(0), QStringLiteral("0"));
}

TEST_F(FirebirdTeste, ErrosDoServidorGuardamOCodigo)
{
    try {
        // The server error arrives as ErroBanco with its status code, a message naming the missing
        // table and a negative SQLCODE.
        con->consultar(QStringLiteral("SELECT NADA FROM TABELA_QUE_NAO_EXISTE"));
        FAIL() << "devia falhar";
    } catch (const ErroBanco& e) {
        EXPECT_EQ(e.codigo(), 335544569); // erro de SQL dinâmico
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
        EXPECT_LT(e.sqlcode(), 0);
    }
    db::ParametrosConexao p = teste::parametros(dir.filePath(QStringLiteral("nao_existe.fdb")));
    // The plain constructor on a file that does not exist also throws ErroBanco.
    EXPECT_THROW(db::Conexao{p}, ErroBanco);
}

TEST_F(FirebirdTeste, LinhaTravadaTerminaEmErroSemEsperarParaSempre)
{
    con->executar(QStringLiteral("INSERT INTO VALORES (ID, TEXTO) VALUES (1, 'a')"));
    // The open transaction holds the row 1 update. The second connection relies on the short lock
    // wait from teste::parametros, so its update fails with one of the two listed codes instead of
    // hanging.
    auto t = con->iniciarTransacao();
    t.executar(QStringLiteral("UPDATE VALORES SET TEXTO = 'b' WHERE ID = 1"));
    db::Conexao outra(teste::parametros(caminho)); // o tempo de espera dos testes é curto
    try {
        outra.executar(QStringLiteral("UPDATE VALORES SET TEXTO = 'c' WHERE ID = 1"));
        FAIL() << "devia falhar";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.codigos().contains(335544345) || e.codigos().contains(335544336)) << e.what(); // lock conflict / deadlock
    }
    // Rollback releases the row, and the same update from the other connection then succeeds with
    // 1 row affected.
    t.rollback();
    EXPECT_EQ(outra.executar(QStringLiteral("UPDATE VALORES SET TEXTO = 'c' WHERE ID = 1")), 1);
}

TEST_F(FirebirdTeste, TransacaoDesfeitaNaoGrava)
{
    {
        // This Transacao goes out of scope without commit, so ID 1 is discarded. Only ID 2 is
        // committed, and LIST(ID) yields "2".
        auto t = con->iniciarTransacao();
        t.executar(QStringLiteral("INSERT INTO VALORES (ID) VALUES (1)"));
    } // destruída sem commit
    auto t = con->iniciarTransacao();
    t.executar(QStringLiteral("INSERT INTO VALORES (ID) VALUES (2)"));
    t.commit();
    auto cur = con->consultar(QStringLiteral("SELECT LIST(ID) FROM VALORES"));
    ASSERT_TRUE(cur.proximo());
    EXPECT_EQ(cur.texto(0), QStringLiteral("2"));
}



// Uma consulta que não termina sozinha (produto de quatro tabelas do sistema): só o
// cancelamento a encerra.
const QString kSemFim = QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D");

TEST_F(FirebirdTeste, InstantaneoVeOsDadosDoComecoEnquantoOutroGrava)
{
    con->executar(QStringLiteral("INSERT INTO VALORES (ID, VALOR) VALUES (1, 10)"));
    db::Conexao leitor(teste::parametros(caminho));
    // A snapshot transaction that cannot write, as the DELETE at the end shows. It keeps seeing
    // one row summing 10 while the other connection inserts and updates.
    db::Transacao foto = leitor.iniciarTransacao(db::Isolamento::Instantaneo, true);
    // The lambda takes the transaction, so the same "count/sum" query runs against either the
    // snapshot or a later transaction.
    auto soma = [](db::Transacao& t) {
        auto c = t.consultar(QStringLiteral("SELECT COUNT(*), SUM(VALOR) FROM VALORES"));
        c.proximo();
        return c.texto(0) + QLatin1Char('/') + c.texto(1);
    };
    EXPECT_EQ(soma(foto), QStringLiteral("1/10"));
    // O colega lança e apaga no meio da geração; a foto continua a mesma, a leitura confirmada não.
    con->executar(QStringLiteral("INSERT INTO VALORES (ID, VALOR) VALUES (2, 5)"));
    con->executar(QStringLiteral("UPDATE VALORES SET VALOR = 99 WHERE ID = 1"));
    EXPECT_EQ(soma(foto), QStringLiteral("1/10"));
    // This transaction starts after the writes and sees both rows: 99 + 5 gives "2/104".
    db::Transacao confirmada = leitor.iniciarTransacao();
    EXPECT_EQ(soma(confirmada), QStringLiteral("2/104"));
    // Somente leitura: a foto não grava.
    EXPECT_THROW(foto.executar(QStringLiteral("DELETE FROM VALORES")), ErroBanco);
}

TEST_F(FirebirdTeste, ConsultasAvulsasVeemOQueOutroConfirmouDepois)
{
    // As consultas avulsas dividem uma transação da conexão: cada uma continua vendo o que os
    // outros confirmaram antes de ela começar, como se tivesse a sua.
    db::Conexao leitor(teste::parametros(caminho));
    // Each call is a standalone query on leitor with no explicit transaction.
    auto contar = [&] {
        auto c = leitor.consultar(QStringLiteral("SELECT COUNT(*) FROM VALORES"));
        c.proximo();
        return c.texto(0);
    };
    EXPECT_EQ(contar(), QStringLiteral("0"));
    con->executar(QStringLiteral("INSERT INTO VALORES (ID, VALOR) VALUES (1, 10)"));
    EXPECT_EQ(contar(), QStringLiteral("1"));
    db::Transacao t = con->iniciarTransacao();
    t.executar(QStringLiteral("INSERT INTO VALORES (ID, VALOR) VALUES (2, 20)"));
    // The insert in t is not yet committed, so leitor still counts 1.
    EXPECT_EQ(contar(), QStringLiteral("1")); // ainda não confirmado
    t.commit();
    EXPECT_EQ(contar(), QStringLiteral("2"));
}

TEST_F(FirebirdTeste, ComandoReaproveitadoComOutrosParametros)
{
    for (int i = 1; i <= 3; ++i)
        con->executar(QStringLiteral("INSERT INTO VALORES (ID, TEXTO) VALUES (?, ?)"), {i, QStringLiteral("T%1").arg(i)});
    db::Conexao c(teste::parametros(caminho));
    // With reuse on, a prepared statement is reused for the same SQL text when it is free. The
    // counters below measure how often statements are prepared and executed.
    c.reaproveitarComandos(true);
    db::Transacao t = c.iniciarTransacao(db::Isolamento::Instantaneo, true);
    const QString sql = QStringLiteral("SELECT TEXTO FROM VALORES WHERE ID = ? OR ID = ? ORDER BY ID");
    // The counters are global, so the test compares differences, not absolute values.
    const db::EstatisticasBanco antes = db::estatisticasBanco();
    auto ler = [&](db::Cursor& cur) {
        QStringList l;
        while (cur.proximo())
            l.append(cur.texto(0));
        return l.join(QLatin1Char(','));
    };
    {
        auto a = t.consultar(sql, {1, 2});
        // O mesmo texto com o primeiro cursor ainda aberto: outro preparo, cada um com seus valores.
        auto b = t.consultar(sql, {3, 3});
        EXPECT_EQ(ler(a), QStringLiteral("T1,T2"));
        EXPECT_EQ(ler(b), QStringLiteral("T3"));
    }
    // a and b are closed here, so each query reuses a prepared statement. IDs i and 0 return only
    // "Ti".
    for (int i = 1; i <= 3; ++i) {
        auto cur = t.consultar(sql, {i, 0});
        EXPECT_EQ(ler(cur), QStringLiteral("T%1").arg(i));
    }
    // Parâmetros a menos: erro, e o comando continua servindo.
    EXPECT_THROW(t.consultar(sql, {1}), Erro);
    // After the rejected call, the statement still returns T2 and T3.
    auto cur = t.consultar(sql, {2, 3});
    EXPECT_EQ(ler(cur), QStringLiteral("T2,T3"));
    const db::EstatisticasBanco depois = db::estatisticasBanco();
    // Two preparations, for a and b. Six executions: two in the block, three in the loop and this
    // last one. The call with too few parameters adds to neither.
    EXPECT_EQ(depois.preparos - antes.preparos, 2);
    EXPECT_EQ(depois.execucoes - antes.execucoes, 6);
}

TEST_F(FirebirdTeste, CancelarDeOutraThreadEncerraOComandoEmAndamento)
{
    // -1 means no command is currently waiting on the server.
    EXPECT_EQ(con->esperandoDesdeMs(), -1);
    std::atomic<bool> viuEspera{false};
    // The thread polls every 10 ms until esperandoDesdeMs becomes non-negative, meaning the query
    // is running. It then waits 200 ms more, so cancelar hits a command in progress.
    std::thread cancela([&] {
        // Cancela assim que a consulta estiver no banco.
        while (con->esperandoDesdeMs() < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        viuEspera = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        con->cancelar();
    });
    try {
        // The try block covers both consultar and proximo, since either may be where the endless
        // query is interrupted.
        auto cur = con->consultar(kSemFim);
        cur.proximo();
        ADD_FAILURE() << "a consulta sem fim terminou sem cancelamento";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(db::erroDeCancelamento(e)) << e.what();
    }
    cancela.join();
    EXPECT_TRUE(viuEspera);
    // After the exception the waiting marker is back to -1.
    EXPECT_EQ(con->esperandoDesdeMs(), -1);
    // A conexão segue valendo depois do cancelamento; cancelar sem comando não faz nada.
    con->cancelar();
    auto cur = con->consultar(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    EXPECT_TRUE(cur.proximo());
}

TEST(CaminhoDaBase, RemotoOuLocal)
{
    const struct {
        const char* banco;
        bool remoto;
    } casos[] = {
        {"/var/bases/ZORP2016.FDB", false}, {"C:\\ZORP_8\\ZORP2016.FDB", false}, {"servidor:/bases/Z.FDB", true},
        {"192.168.0.10:C:\\ZORP_8\\Z.FDB", true}, {"servidor/3051:D:\\Z.FDB", true}, {"inet://servidor/Z.FDB", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(db::caminhoRemoto(QString::fromLatin1(c.banco)), c.remoto) << c.banco;
}

} // namespace
