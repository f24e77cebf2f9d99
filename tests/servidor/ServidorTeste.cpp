// A geração através de um servidor Firebird 3 real (SuperServer em 127.0.0.1), como nas
// prefeituras em que a base fica num servidor: os mesmos bytes do motor embutido, uma remessa
// que não muda enquanto os colegas lançam, o cancelamento que chega ao banco, o servidor
// congelado ou fora do ar, e Ctrl+C ou SIGTERM durante a espera da trava do diário.
#include "apoio/Instalacao.h"
#include "apoio/Processos.h"
#include "apoio/Procurador.h"
#include "apoio/Servidor.h"
#include "config/Caminhos.h"
#include "db/ModuloDados.h"
#include "engine/Geracao.h"
#include "engine/Lote.h"
#include "engine/Manifesto.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <thread>

using namespace xanto;
using teste::Acesso;
using teste::Instalacao;

namespace {

using teste::Execucao;
using teste::terminar;

// Starts xanto-gerar and returns as soon as it is running, so the caller can watch it on the
// server monitor or send it a signal; gerar below is for runs that only need the final code and
// output. A failed start ends only this helper, since an ASSERT in a void function returns from
// that function and not from the calling test.
void iniciarGerar(QProcess& p, const QStringList& argumentos, const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment())
{
    p.setProcessEnvironment(ambiente);
    // XANTO_BIN is pasted into the literal at compile time, so the program always comes from the
    // build tree being tested and not from the PATH.
    p.start(QStringLiteral(XANTO_BIN "/app/xanto-gerar"), argumentos);
    ASSERT_TRUE(p.waitForStarted());
}

// Runs the program to the end. The tests read the exit code, stderr and stdout of the returned
// Execucao as codigo, erros and saida.
Execucao gerar(const QStringList& argumentos, const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment())
{
    return teste::rodarGerar(argumentos, ambiente);
}

// Builds the command line for one entity, always "1", one month and one destination. For example,
// argumentos(p, "12", d, "orcamento") gives --pasta-programa p --entidade 1 --mes 12 --destino d
// --grupos orcamento. Without grupos, the --grupos option is left out entirely. The batch test
// later replaces the value after --entidade by position.
QStringList argumentos(const QString& programa, const QString& mes, const QString& destino, const QString& grupos = {})
{
    QStringList a{QStringLiteral("--pasta-programa"), programa, QStringLiteral("--entidade"), QStringLiteral("1"),
                  QStringLiteral("--mes"), mes, QStringLiteral("--destino"), destino};
    if (!grupos.isEmpty())
        a << QStringLiteral("--grupos") << grupos;
    return a;
}

// Maps each .rem file name in the folder to its bytes. Because std::map keeps keys sorted, two
// maps compare equal with == only when the set of names and every file's content match. Partial
// files and REMESSA.json fall outside the *.rem filter.
std::map<QString, QByteArray> arquivos(const QString& pasta)
{
    std::map<QString, QByteArray> m;
    for (const QString& nome : QDir(pasta).entryList({QStringLiteral("*.rem")}, QDir::Files)) {
        QFile f(pasta + QLatin1Char('/') + nome);
        f.open(QIODevice::ReadOnly);
        m[nome] = f.readAll();
    }
    return m;
}

// Rewrites ZORP.INI by replacing every occurrence of de with para in the raw bytes. The file's
// other bytes, including its CRLF line endings, are left as they are.
void trocarNoIni(const QString& pastaPrograma, const QString& de, const QString& para)
{
    QFile f(pastaPrograma + QStringLiteral("/ZORP.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray b = f.readAll();
    f.close();
    // The old text must be present, so a key that was already changed or is spelled differently
    // stops the caller's setup instead of leaving the setting silently untouched.
    ASSERT_TRUE(b.contains(de.toUtf8()));
    b.replace(de.toUtf8(), para.toUtf8());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// O processo chegou ao comando dado e está esperando no servidor (monitor do Firebird).
bool esperandoNoServidor(Instalacao& inst, QProcess& p, const QString& comeco)
{
    // Checks at most 600 times, and each check waits up to 100 ms for the process, so the whole
    // wait is about a minute plus query time. The method returns false as soon as the process
    // exits without ever reaching the statement.
    for (int i = 0; i < 600; ++i) {
        // As tabelas de monitoramento são uma foto por transação: uma transação nova a cada olhada.
        db::Transacao t = inst.base().iniciarTransacao(db::Isolamento::LeituraConfirmada, true);
        auto c = t.consultar(
            QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$SQL_TEXT STARTING WITH ?"), {comeco});
        // The count comes back as text. Any value other than "0" means at least one matching
        // statement is in the state being looked for.
        if (c.proximo() && c.texto(0) != QLatin1String("0"))
            return true;
        // This wait both paces the loop and notices a process that ended early, for example one
        // that failed before reaching the lock.
        if (p.waitForFinished(100))
            return false;
    }
    return false;
}

// A demonstração (scripts/criar_demo.sh) na pasta do servidor, com uma pasta de programa que abre
// a base de 2016 pelo motor embutido e outra que a abre pelo servidor.
class Demo {
public:
    // Builds the demonstration in a fresh temporary folder under the server's test folder, created
    // from the demo-XXXXXX template. It then writes a second program folder whose ZORP.INI points
    // the 2016 base at the test server, while programa2016 keeps opening the same files through
    // the embedded engine.
    Demo() : m_dir(teste::pastaServidorTeste() + QStringLiteral("/demo-XXXXXX"))
    {
        raiz = m_dir.path() + QStringLiteral("/demo");
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("XANTO_BUILD"), QStringLiteral(XANTO_BIN));
        p.setProcessEnvironment(amb);
        p.start(QStringLiteral("sh"), {QStringLiteral(XANTO_FIXTURES "/../scripts/criar_demo.sh"), raiz});
        // Allows the script up to two minutes. The exit code is only checked with EXPECT, so a
        // failed script still lets the test go on and fail on what it cannot find.
        p.waitForFinished(120000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QString cidade = raiz + QStringLiteral("/ZORP_8/CIDADES/DEMO/");
        QDir().mkpath(programaServidor());
        QFile ini(programaServidor() + QStringLiteral("/ZORP.INI"));
        ini.open(QIODevice::WriteOnly);
        // Writes the INI with CRLF line endings and uses the city folder for both
        // Caminho_Base_Dados and Diretorio_Servidor. EsperaRede=5 gives a network wait of five
        // seconds.
        ini.write(QStringLiteral("[ZORP]\r\nAno=2016\r\nServidor=%1\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%2\r\n"
                                 "Diretorio_Servidor=%2\r\nDLL=\r\nTERMINAL_SERVICES=N\r\n[XANTO]\r\nEsperaRede=5\r\n")
                      .arg(teste::servidorTeste(), cidade)
                      .toUtf8());
        ini.close();
        teste::abrirParaServidor(m_dir.path());
    }
    // Clears the program folder that a test may have set with definirPastaPrograma, so later tests
    // do not keep opening this temporary demo once it is deleted.
    ~Demo() { definirPastaPrograma(QString()); }

    QString programaEmbutido() const { return raiz + QStringLiteral("/programa2016"); }
    QString programaServidor() const { return raiz + QStringLiteral("/servidor2016"); }
    QString banco() const { return raiz + QStringLiteral("/ZORP_8/CIDADES/DEMO/ARQ2016/ZORP2016.FDB"); }
    // Uses the host:path form, so the connection goes over the server and not through the embedded
    // engine.
    db::ParametrosConexao parametrosServidor() const { return teste::parametros(teste::servidorTeste() + QLatin1Char(':') + banco()); }
    // Creates the subfolder on demand and returns its path. Each generation therefore gets its own
    // empty destination inside the temporary folder.
    QString pasta(const QString& nome) const
    {
        const QString p = m_dir.path() + QLatin1Char('/') + nome;
        QDir().mkpath(p);
        return p;
    }

    QString raiz;

private:
    // The QTemporaryDir removes the whole demo, bases included, when the Demo goes away.
    QTemporaryDir m_dir;
};

// For January and March, generates the same entity once through the embedded engine and once
// through the server, then requires the same exit code and the same files byte for byte.
TEST(Servidor, DemoPeloServidorTemOsMesmosBytesDoMotorEmbutido)
{
    XANTO_EXIGE_SERVIDOR();
    Demo demo;
    for (const QString& mes : {QStringLiteral("01"), QStringLiteral("03")}) {
        const QString embutido = demo.pasta(QStringLiteral("embutido") + mes);
        const QString servidor = demo.pasta(QStringLiteral("servidor") + mes);
        const Execucao e = gerar(argumentos(demo.programaEmbutido(), mes, embutido));
        const Execucao s = gerar(argumentos(demo.programaServidor(), mes, servidor));
        // Exit codes 0 and 1 are both accepted for the embedded run. The server run must then end
        // with that same code.
        EXPECT_TRUE(e.codigo == 0 || e.codigo == 1) << e.erros.toStdString();
        EXPECT_EQ(s.codigo, e.codigo) << s.erros.toStdString();
        const auto a = arquivos(embutido);
        // Requiring more than 30 files keeps two empty or failed runs from passing the comparison.
        EXPECT_GT(a.size(), 30u);
        EXPECT_TRUE(a == arquivos(servidor)) << "mês " << mes.toStdString();
    }
}

TEST(Servidor, ColegasLancandoDuranteAGeracaoNaoMudamARemessa)
{
    XANTO_EXIGE_SERVIDOR();
    Demo demo;
    definirPastaPrograma(demo.programaServidor());
    db::Conexao colega(demo.parametrosServidor());
    // Runs the generation in this process so the observer's aoCriar hook can run the colleague's
    // writes at a precise point. The hook sees criados grow by one per file, so size() == 1 runs
    // noMeio only once, at the first file. Passing an empty function makes the reference runs
    // before and after.
    auto gerarContabeis = [&](const QString& destino, const std::function<void()>& noMeio) {
        TDM dm;
        EscolhaArquivos escolha;
        escolha.PreencheEscolheArq({false, true, false, false}, true);
        teste::ObservadorGravador obs;
        // O colega grava depois que a geração começou e antes da primeira consulta do primeiro arquivo.
        obs.aoCriar = [&] {
            if (obs.criados.size() == 1 && noMeio)
                noMeio();
        };
        Geracao g(dm, escolha, obs);
        g.executar({QStringLiteral("1"), QStringLiteral("03"), destino, {false, true, false, false}});
        return arquivos(destino);
    };
    const auto antes = gerarContabeis(demo.pasta(QStringLiteral("antes")), {});
    // Both files must exist before at() is used on them below, because std::map::at throws for a
    // missing key.
    ASSERT_TRUE(antes.count(QStringLiteral("movcondetalhe.rem")) && antes.count(QStringLiteral("movconmensal.rem")));
    ASSERT_FALSE(antes.at(QStringLiteral("movcondetalhe.rem")).isEmpty());

    const auto durante = gerarContabeis(demo.pasta(QStringLiteral("durante")), [&] {
        // Duplicates every March row and then deletes the rows of March 4, so both the detail file
        // and the monthly totals would change if the generation saw these writes.
        colega.executar(QStringLiteral("INSERT INTO CONDIA_TCE SELECT * FROM CONDIA_TCE WHERE DATAE BETWEEN '2016-03-01' AND '2016-03-31'"));
        colega.executar(QStringLiteral("DELETE FROM CONDIA_TCE WHERE DATAE = '2016-03-04'"));
    });
    // MOVCONMENSAL e MOVCONDETALHE, e todo o resto, como a base estava no começo da geração.
    EXPECT_TRUE(antes == durante);

    // Os lançamentos do colega valem para a geração seguinte: o teste não é vazio.
    const auto depois = gerarContabeis(demo.pasta(QStringLiteral("depois")), {});
    // The third run sees the colleague's committed writes, which shows they did reach the base and
    // would have shown up if the snapshot leaked.
    EXPECT_NE(depois.at(QStringLiteral("movcondetalhe.rem")), antes.at(QStringLiteral("movcondetalhe.rem")));
}

// Cancels a query that is still running over TCP, then checks that the same connection still
// answers.
TEST(Servidor, CancelarChegaAoComandoEmAndamentoPeloTcp)
{
    XANTO_EXIGE_SERVIDOR();
    Instalacao inst(QStringLiteral("2016"), {}, Acesso::Servidor);
    db::Conexao con(inst.parametrosBase());
    ASSERT_TRUE(con.remota());
    // Waits until the connection reports a call in progress, with esperandoDesdeMs no longer
    // negative. It then waits another 300 ms so the cancellation reaches a statement that is
    // already running, not one that has not yet been sent.
    std::thread cancela([&] {
        while (con.esperandoDesdeMs() < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        con.cancelar();
    });
    try {
        // Cross-joining four copies of RDB$FIELDS gives the fourth power of that table's row
        // count, far too many for COUNT to finish before the cancellation arrives.
        auto cur = con.consultar(QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D"));
        cur.proximo();
        ADD_FAILURE() << "a consulta sem fim terminou sem cancelamento";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(db::erroDeCancelamento(e)) << e.what();
    }
    // The thread is joined before the connection is used again, so no cancellation can reach the
    // next statement.
    cancela.join();
    auto cur = con.consultar(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    EXPECT_TRUE(cur.proximo());
}

TEST(Servidor, ServidorCongeladoEncerraAGeracaoDepoisDaEsperaDeRede)
{
    XANTO_EXIGE_SERVIDOR();
    Instalacao inst(QStringLiteral("2016"), {}, Acesso::Servidor); // EsperaRede=3
    inst.dm();
    // The freeze begins when the first file is created and lasts while the optional holds a value.
    // It is reset in the catch so the server is back before the messages are checked, and reset
    // again for the path where no exception came.
    std::optional<teste::ServidorCongelado> congelado;
    try {
        inst.gerarCom(QStringLiteral("1"), QStringLiteral("01"), &construtorRegistrado, nullptr, [&](Geracao&, teste::ObservadorGravador& obs) {
            obs.aoCriar = [&] {
                if (!congelado)
                    congelado.emplace();
            };
        });
        ADD_FAILURE() << "a geração terminou com o servidor congelado";
    } catch (const ErroGeracao& e) {
        congelado.reset();
        // The freeze starts at the first file, so the error must name that file, ACAOGOVERNO.REM.
        EXPECT_EQ(e.arquivo(), QStringLiteral("ACAOGOVERNO.REM"));
        const Traducao t = traduzirErroGeracao(e);
        ASSERT_FALSE(t.mensagens.isEmpty());
        EXPECT_TRUE(t.mensagens.first().texto.contains(QStringLiteral("ACAOGOVERNO.REM"))) << t.mensagens.first().texto.toStdString();
        // The text must give the three-second EsperaRede of this installation's INI.
        EXPECT_TRUE(t.mensagens.first().texto.contains(QStringLiteral("3 segundos sem responder"))) << t.mensagens.first().texto.toStdString();
    }
    congelado.reset();
}

TEST(Servidor, PararComOServidorCongeladoTerminaComoParada)
{
    XANTO_EXIGE_SERVIDOR();
    Instalacao inst(QStringLiteral("2016"), {}, Acesso::Servidor);
    inst.dm();
    // A espera de rede fica longa: quem encerra é a parada, que derruba a conexão em um segundo.
    trocarNoIni(inst.pastaPrograma(), QStringLiteral("EsperaRede=3"), QStringLiteral("EsperaRede=600"));
    std::optional<teste::ServidorCongelado> congelado;
    std::thread parador;
    auto r = inst.gerarCom(QStringLiteral("1"), QStringLiteral("01"), &construtorRegistrado, nullptr,
                           [&](Geracao& g, teste::ObservadorGravador& obs) {
                               obs.aoCriar = [&] {
                                   if (congelado)
                                       return;
                                   congelado.emplace();
                                   // The stop comes 300 ms after the first file is created, from
                                   // another thread, while the generation is blocked on the frozen
                                   // server.
                                   parador = std::thread([&g] {
                                       std::this_thread::sleep_for(std::chrono::milliseconds(300));
                                       g.parar();
                                   });
                               };
                           });
    // Joined before the server is unfrozen, so parar has returned before normal traffic resumes.
    parador.join();
    congelado.reset();
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Cancelado);
    // Only the file that was open when the stop came was created; no later file was started.
    EXPECT_EQ(r.observador.criados, QStringList{QStringLiteral("acaogoverno.rem")});
}

TEST(Servidor, SinalDuranteAEsperaDaTravaTerminaSemTravar)
{
    XANTO_EXIGE_SERVIDOR();
    Instalacao inst(QStringLiteral("2016"), {}, Acesso::Servidor);
    // A espera pela linha presa é longa: quem encerra é o sinal, não o tempo de bloqueio.
    trocarNoIni(inst.pastaPrograma(), QStringLiteral("TempoEsperaBloqueio=2"), QStringLiteral("TempoEsperaBloqueio=120"));
    // Trava em novembro: a geração limpa de dezembro trava o diário.
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2016-11-30' WHERE EMPRESA = 1"));
    // Runs the same scenario once with SIGINT and once with SIGTERM, each time with a fresh lock
    // on the entity row and a fresh process.
    for (const int sinal : {SIGINT, SIGTERM}) {
        // Outro usuário com a linha da entidade presa numa transação aberta.
        db::Transacao outro = inst.base().iniciarTransacao();
        // Updating NOME to itself changes nothing, but it holds the row lock until the rollback,
        // so the generation's TRAVADIARIO update has to wait.
        outro.executar(QStringLiteral("UPDATE TABEMPRESA SET NOME = NOME WHERE EMPRESA = 1"));

        QProcess p;
        iniciarGerar(p, argumentos(inst.pastaPrograma(), QStringLiteral("12"), inst.destino(), QStringLiteral("orcamento")));
        // Espera a geração chegar à trava: o UPDATE dela aparece esperando no monitor do servidor.
        ASSERT_TRUE(esperandoNoServidor(inst, p, QStringLiteral("UPDATE TABEMPRESA SET TRAVADIARIO"))) << QString::fromUtf8(p.readAllStandardOutput()).toStdString() << QString::fromUtf8(p.readAllStandardError()).toStdString();
        ::kill(static_cast<pid_t>(p.processId()), sinal);
        const Execucao e = terminar(p);
        // The rollback comes after the process has ended, so the signal is what ended the wait. It
        // also frees the row for the next signal's run.
        outro.rollback();
        EXPECT_EQ(e.codigo, 3) << "sinal " << sinal << ": " << e.erros.toStdString();
        EXPECT_TRUE(e.saida.contains(QStringLiteral("Progresso Cancelado"))) << e.saida.toStdString();
        auto c = inst.base().consultar(QStringLiteral("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1"));
        ASSERT_TRUE(c.proximo());
        // A null TRAVADIARIO shows the interrupted generation left the diary lock unapplied.
        EXPECT_TRUE(c.nulo(0)) << "sinal " << sinal;
    }
}

TEST(Servidor, SenhaErradaEServidorForaTerminamComCodigo2)
{
    XANTO_EXIGE_SERVIDOR();
    Instalacao inst(QStringLiteral("2016"), {}, Acesso::Servidor);
    inst.desconectar();
    const QStringList args = argumentos(inst.pastaPrograma(), QStringLiteral("01"), inst.destino());

    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    // A wrong password is given through XANTO_SENHA. The error must be non-empty but must not
    // repeat the password.
    amb.insert(QStringLiteral("XANTO_SENHA"), QStringLiteral("senha-errada"));
    Execucao e = gerar(args, amb);
    EXPECT_EQ(e.codigo, 2);
    EXPECT_FALSE(e.erros.trimmed().isEmpty());
    EXPECT_FALSE(e.erros.contains(QStringLiteral("senha-errada")));
    std::cerr << "senha errada: " << e.erros.toStdString() << '\n';

    // Stops the shared server for one run. The restart's result is saved right after the run and
    // only asserted at the end, so the remaining checks still run with the server brought back.
    ASSERT_TRUE(teste::comandoServidor(QStringLiteral("parar")));
    e = gerar(args);
    const bool voltou = teste::comandoServidor(QStringLiteral("iniciar"));
    EXPECT_EQ(e.codigo, 2);
    EXPECT_FALSE(e.erros.trimmed().isEmpty());
    std::cerr << "servidor fora: " << e.erros.toStdString() << '\n';
    // A run that cannot reach the base leaves the destination folder with no files at all.
    EXPECT_TRUE(QDir(inst.destino()).entryList(QDir::Files).isEmpty());
    ASSERT_TRUE(voltou);
}

TEST(Servidor, SigtermFechaAJanelaConectadaPeloServidor)
{
    XANTO_EXIGE_SERVIDOR();
    Instalacao inst(QStringLiteral("2016"), {}, Acesso::Servidor);
    inst.desconectar();
    // Sends SIGTERM to the window while it is connected through the server; it must close with
    // code 0.
    const Execucao janela = teste::sigtermNaJanela(inst.pastaPrograma());
    EXPECT_EQ(janela.codigo, 0) << janela.erros.toStdString();
}

TEST(Servidor, ServidorDerrubadoNoMeioDoArquivoDeixaSoOParcial)
{
    XANTO_EXIGE_SERVIDOR();
    Instalacao inst(QStringLiteral("2016"), {}, Acesso::Servidor);
    inst.dm();
    bool derrubado = false;
    try {
        inst.gerarCom(QStringLiteral("1"), QStringLiteral("01"), &construtorRegistrado, nullptr, [&](Geracao&, teste::ObservadorGravador& obs) {
            obs.aoCriar = [&] {
                // Retries stopping the server at each file creation until a stop succeeds, then
                // stops trying.
                if (!derrubado)
                    derrubado = teste::comandoServidor(QStringLiteral("parar"));
            };
        });
        ADD_FAILURE() << "a geração terminou sem o servidor";
    } catch (const ErroGeracao& e) {
        EXPECT_EQ(e.arquivo(), QStringLiteral("ACAOGOVERNO.REM"));
        const Traducao t = traduzirErroGeracao(e);
        ASSERT_FALSE(t.mensagens.isEmpty());
        EXPECT_TRUE(t.mensagens.first().texto.contains(QStringLiteral("ACAOGOVERNO.REM"))) << t.mensagens.first().texto.toStdString();
    }
    const bool voltou = teste::comandoServidor(QStringLiteral("iniciar"));
    EXPECT_TRUE(derrubado);
    // O arquivo interrompido fica como parcial, e a ficha da remessa diz que a geração falhou.
    EXPECT_EQ(QDir(inst.destino()).entryList(QDir::Files), (QStringList{QStringLiteral("acaogoverno.rem.parcial"), QStringLiteral("REMESSA.json")}));
    ASSERT_TRUE(voltou);
}

TEST(Servidor, TravaDoDiarioPresaSaiComCodigo4EArquivosCompletos)
{
    XANTO_EXIGE_SERVIDOR();
    // With a two-second lock wait and the entity row held by another transaction, the diary lock
    // for December cannot be applied.
    Instalacao inst(QStringLiteral("2016"), {}, Acesso::Servidor); // TempoEsperaBloqueio=2
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2016-11-30' WHERE EMPRESA = 1"));
    db::Transacao outro = inst.base().iniciarTransacao();
    outro.executar(QStringLiteral("UPDATE TABEMPRESA SET NOME = NOME WHERE EMPRESA = 1"));
    const Execucao e = gerar(argumentos(inst.pastaPrograma(), QStringLiteral("12"), inst.destino(), QStringLiteral("orcamento")));
    outro.rollback();
    // Code 4 means the remittance files were written but the diary lock was not applied, as the
    // message checked on the next line says.
    EXPECT_EQ(e.codigo, 4) << e.erros.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("a trava do diário não foi aplicada"))) << e.saida.toStdString();
    const QStringList pasta = QDir(inst.destino()).entryList({QStringLiteral("*.rem")}, QDir::Files);
    EXPECT_EQ(pasta.size(), 5);
    EXPECT_TRUE(QFile::exists(inst.destino() + QStringLiteral("/REMESSA.json")));
    // The *.rem filter ignores letter case, so this loop checks that the five names really end in
    // lowercase .rem.
    for (const QString& nome : pasta)
        EXPECT_TRUE(nome.endsWith(QStringLiteral(".rem"))) << nome.toStdString();
}

TEST(Servidor, CtrlCNaPartidaNaoEsperaOBanco)
{
    XANTO_EXIGE_SERVIDOR();
    Instalacao inst(QStringLiteral("2016"), {}, Acesso::Servidor);
    // A 120-second lock wait means that, within the test's time, only the SIGINT can end the wait.
    trocarNoIni(inst.pastaPrograma(), QStringLiteral("TempoEsperaBloqueio=2"), QStringLiteral("TempoEsperaBloqueio=120"));
    // Um aditivo por numerar, preso por outro usuário: a numeração da partida fica esperando.
    inst.sql(QStringLiteral("INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN) VALUES ('001', '1', '2016-02-01')"));
    db::Transacao outro = inst.base().iniciarTransacao();
    outro.executar(QStringLiteral("UPDATE CONTRATOSADITAMENTO SET VALOR = VALOR WHERE CONTRATO = '001'"));
    QProcess p;
    iniciarGerar(p, argumentos(inst.pastaPrograma(), QStringLiteral("01"), inst.destino(), QStringLiteral("orcamento")));
    // Waits until the startup numbering's UPDATE is stuck on the row held by the other
    // transaction.
    ASSERT_TRUE(esperandoNoServidor(inst, p, QStringLiteral("UPDATE CONTRATOSADITAMENTO"))) << p.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    const Execucao e = terminar(p, 30000);
    outro.rollback();
    EXPECT_EQ(e.codigo, 3) << e.erros.toStdString();
    // Here the cancellation message must appear on stderr, and no file may have been written.
    EXPECT_TRUE(e.erros.contains(QStringLiteral("Progresso Cancelado"))) << e.erros.toStdString();
    EXPECT_TRUE(QDir(inst.destino()).entryList(QDir::Files).isEmpty());
}

// ---------------------------------------------------------------- servidor ocupado, rede muda

TEST(ServidorSemResposta, ServidorOcupadoAlemDaEsperaDeRedeNaoECortado)
{
    XANTO_EXIGE_SERVIDOR();
    Instalacao inst(QStringLiteral("2016"), {}, Acesso::Servidor);
    db::ParametrosConexao p = inst.parametrosBase();
    // Sets a two-second network wait against a block that keeps the server busy for five seconds.
    // The connection must wait for the server's answer and not report semResposta.
    p.esperaRedeSegundos = 2;
    db::Conexao con(p);
    // O servidor calcula por 5 segundos sem mandar nada: ocupado, não morto.
    auto c = con.consultar(QStringLiteral(
        "EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE T TIMESTAMP; BEGIN T = CAST('NOW' AS TIMESTAMP); N = 0; "
        "WHILE (DATEDIFF(MILLISECOND FROM T TO CAST('NOW' AS TIMESTAMP)) < 5000) DO N = N + 1; SUSPEND; END"));
    ASSERT_TRUE(c.proximo());
    // The block counts loop turns in N, so the first row must carry a positive count.
    EXPECT_GT(c.texto(0).toLongLong(), 0);
    EXPECT_FALSE(con.semResposta());
}

// A instalação chegando ao servidor pelo procurador, com as esperas dadas.
void pelaRede(const Instalacao& inst, const teste::Procurador& proc, int esperaRede, int esperaBloqueio = 2)
{
    // Matching the whole Servidor line, CRLF included, keeps the address from matching as a prefix
    // of a longer one. The INI must still hold EsperaRede=3 and TempoEsperaBloqueio=2, or these
    // replacements stop the setup.
    trocarNoIni(inst.pastaPrograma(), QStringLiteral("Servidor=%1\r\n").arg(teste::servidorTeste()),
                QStringLiteral("Servidor=%1\r\n").arg(proc.servidor()));
    trocarNoIni(inst.pastaPrograma(), QStringLiteral("EsperaRede=3"), QStringLiteral("EsperaRede=%1").arg(esperaRede));
    trocarNoIni(inst.pastaPrograma(), QStringLiteral("TempoEsperaBloqueio=2"), QStringLiteral("TempoEsperaBloqueio=%1").arg(esperaBloqueio));
}

TEST(ServidorSemResposta, BloqueioMaisLongoQueAEsperaDeRedeSaiComCodigo4)
{
    XANTO_EXIGE_SERVIDOR();
    Instalacao inst(QStringLiteral("2016"), {}, Acesso::Servidor);
    teste::Procurador proc;
    ASSERT_TRUE(proc.escutando());
    // Through the proxy, with a ten-second lock wait longer than the five-second network wait, the
    // wait for a held row must end as a lock failure (code 4) and not as a dead server.
    pelaRede(inst, proc, 5, 10);
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2016-11-30' WHERE EMPRESA = 1"));
    db::Transacao outro = inst.base().iniciarTransacao();
    outro.executar(QStringLiteral("UPDATE TABEMPRESA SET NOME = NOME WHERE EMPRESA = 1"));
    const Execucao e = gerar(argumentos(inst.pastaPrograma(), QStringLiteral("12"), inst.destino(), QStringLiteral("orcamento")));
    outro.rollback();
    EXPECT_EQ(e.codigo, 4) << e.erros.toStdString() << e.saida.toStdString();
    EXPECT_FALSE(e.erros.contains(QStringLiteral("sem responder"))) << e.erros.toStdString();
}

// O processo termina no prazo dado (a espera de rede, mais os 2 segundos da parada e a partida do
// processo); senão é morto e o código é -1.
Execucao terminarEm(QProcess& p, int segundos) { return terminar(p, segundos * 1000); }

TEST(ServidorSemResposta, RedeMudaNaPartidaTerminaNaEsperaDeRedeOuNoCtrlC)
{
    XANTO_EXIGE_SERVIDOR();
    Instalacao inst(QStringLiteral("2016"), {}, Acesso::Servidor);
    inst.desconectar();
    teste::Procurador proc;
    ASSERT_TRUE(proc.escutando());
    pelaRede(inst, proc, 3);
    // The proxy is silenced before the process starts, so the first contact with the base already
    // gets no answer.
    proc.silenciar();
    const QStringList args = argumentos(inst.pastaPrograma(), QStringLiteral("01"), inst.destino(), QStringLiteral("orcamento"));

    QProcess p;
    iniciarGerar(p, args);
    // Allows eight seconds: the three-second network wait, two for the stop and three for starting
    // the process.
    Execucao e = terminarEm(p, 3 + 2 + 3);
    EXPECT_EQ(e.codigo, 2) << e.erros.toStdString();
    EXPECT_TRUE(e.erros.contains(QStringLiteral("não respondeu em 3 segundos"))) << e.erros.toStdString();

    // Ctrl+C antes de o banco responder: a parada, com o código dela, sem esperar a rede.
    trocarNoIni(inst.pastaPrograma(), QStringLiteral("EsperaRede=3"), QStringLiteral("EsperaRede=600"));
    QProcess q;
    iniciarGerar(q, args);
    // The SIGINT comes 1.5 s after the start, while the process is still waiting on the silent
    // proxy.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(static_cast<pid_t>(q.processId()), SIGINT);
    e = terminarEm(q, 2 + 2);
    EXPECT_EQ(e.codigo, 3) << e.erros.toStdString();
    EXPECT_TRUE(e.erros.contains(QStringLiteral("Progresso Cancelado"))) << e.erros.toStdString();
    EXPECT_TRUE(QDir(inst.destino()).entryList(QDir::Files).isEmpty());
}

// O lote de duas entidades: a primeira espera a trava do diário (linha presa por um colega) quando
// a rede emudece. Ela falha pela rede, a segunda nem começa (esperaria de novo), o resumo é gravado
// e o processo termina; com o Ctrl+C no lugar da espera, termina em 2 segundos como parada.
TEST(ServidorSemResposta, RedeMudaDuranteATravaNoLoteGravaOResumoETermina)
{
    XANTO_EXIGE_SERVIDOR();
    Instalacao inst(QStringLiteral("2016"), {}, Acesso::Servidor);
    // Without a WHERE clause, every entity gets the November lock, so each entity in the batch
    // would wait on the diary lock.
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2016-11-30'"));
    QFile ini(inst.pastaPrograma() + QStringLiteral("/ZORP.INI"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray iniOriginal = ini.readAll();
    ini.close();
    // Each round restores the saved INI first, because pelaRede requires the original values and
    // the previous round has already replaced them.
    for (const bool ctrlC : {false, true}) {
        SCOPED_TRACE(ctrlC ? "Ctrl+C" : "espera de rede");
        teste::Procurador proc;
        ASSERT_TRUE(proc.escutando());
        QDir(inst.destino()).removeRecursively();
        QDir().mkpath(inst.destino());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(iniOriginal);
        ini.close();
        pelaRede(inst, proc, ctrlC ? 600 : 3, 120);
        db::Transacao outro = inst.base().iniciarTransacao();
        outro.executar(QStringLiteral("UPDATE TABEMPRESA SET NOME = NOME WHERE EMPRESA = 1"));
        QProcess p;
        QStringList args = argumentos(inst.pastaPrograma(), QStringLiteral("12"), inst.destino(), QStringLiteral("orcamento"));
        // The value comes right after --entidade, and "1,2" turns the run into a batch of two
        // entities.
        args[args.indexOf(QStringLiteral("--entidade")) + 1] = QStringLiteral("1,2");
        iniciarGerar(p, args);
        ASSERT_TRUE(esperandoNoServidor(inst, p, QStringLiteral("UPDATE TABEMPRESA SET TRAVADIARIO"))) << p.readAllStandardError().toStdString();
        // The proxy goes silent only once the first entity is already waiting on the held row, so
        // the silence falls inside the lock wait.
        proc.silenciar();
        if (ctrlC)
            ::kill(static_cast<pid_t>(p.processId()), SIGINT);
        const Execucao e = terminarEm(p, ctrlC ? 2 + 2 : 3 + 2 + 3);
        outro.rollback();
        // terminarEm returns -1 for a process that had to be killed after the deadline, so this
        // check separates a hung run from a wrong exit code.
        ASSERT_NE(e.codigo, -1) << "o processo não terminou: " << e.erros.toStdString();
        EXPECT_EQ(e.codigo, ctrlC ? 3 : 2) << e.erros.toStdString() << e.saida.toStdString();
        if (ctrlC)
            continue; // o resumo de um lote interrompido à força pode faltar; nunca pela metade
        QFile f(inst.destino() + QLatin1Char('/') + ResultadoLote::NomeResumo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << e.saida.toStdString();
        // The batch summary lists one object per entity, with its desfecho and mensagem.
        const QJsonArray entidades = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("entidades")).toArray();
        ASSERT_EQ(entidades.size(), 2);
        EXPECT_EQ(entidades[0].toObject().value(QStringLiteral("desfecho")).toString(), QStringLiteral("falha"));
        EXPECT_TRUE(entidades[0].toObject().value(QStringLiteral("mensagem")).toString().contains(QStringLiteral("3 segundos sem responder")));
        EXPECT_EQ(entidades[1].toObject().value(QStringLiteral("desfecho")).toString(), QStringLiteral("nao_iniciada"));
        EXPECT_TRUE(entidades[1].toObject().value(QStringLiteral("mensagem")).toString().contains(QStringLiteral("fora de alcance")));
        // A ficha da entidade conta a mesma história.
        const ManifestoRemessa m = ManifestoRemessa::ler(inst.destino() + QStringLiteral("/entidade-001/REMESSA.json"));
        EXPECT_EQ(m.desfecho, QStringLiteral("falha"));
        EXPECT_TRUE(m.mensagem.contains(QStringLiteral("sem responder"))) << m.mensagem.toStdString();
    }
}

} // namespace
