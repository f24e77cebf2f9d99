// xanto-gerar como processo: argumentos ruins, configuração e banco ausentes terminam com código 2
// e mensagem clara; uma geração sem problemas termina com 0.
#include "apoio/Instalacao.h"
#include "apoio/Processos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using namespace xanto;
using teste::Instalacao;

namespace {

using teste::Execucao;

Execucao rodar(const QStringList& argumentos)
{
    return teste::rodarGerar(argumentos);
}

TEST(LinhaDeComando, Ajuda)
{
    const Execucao e = rodar({QStringLiteral("--help")});
    EXPECT_EQ(e.codigo, 0);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("--pasta-programa")));
    EXPECT_TRUE(e.saida.contains(QStringLiteral("mês de referência")));
}

TEST(LinhaDeComando, EntradasRuinsTerminamComCodigo2)
{
    Instalacao inst;
    inst.desconectar(); // o motor embutido não divide a base com outro processo
    const QString p = inst.pastaPrograma();
    const QString d = inst.destino();
    QTemporaryDir semIni;
    QTemporaryDir anoRuim;
    {
        QFile ini(anoRuim.filePath(QStringLiteral("ZORP.INI")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[ZORP]\r\nAno=dois mil\r\n");
    }
    const struct {
        QStringList args;
        const char* mensagem;
    } casos[] = {
        {{"--pasta-programa", p, "--entidade", "99", "--mes", "01", "--destino", d}, "Entidade 99 não encontrada"},
        // Uma lista com um código desconhecido é recusada inteira, antes de qualquer gravação.
        {{"--pasta-programa", p, "--entidade", "1,99,2", "--mes", "01", "--destino", d}, "Entidade 99 não encontrada"},
        {{"--pasta-programa", p, "--entidade", "1,2,x", "--mes", "01", "--destino", d}, "Entidade inválida: \"x\""},
        {{"--pasta-programa", p, "--entidade", "1", "--mes", "13", "--destino", d}, "Mês de referência inválido"},
        {{"--pasta-programa", p, "--entidade", "1", "--mes", "01", "--destino", d + "/nao_existe"}, "Local onde o Arquivo será gerado Inexistente!"},
        {{"--pasta-programa", semIni.path(), "--entidade", "1", "--mes", "01", "--destino", d}, "ZORP.INI não encontrado"},
        {{"--pasta-programa", anoRuim.path(), "--entidade", "1", "--mes", "01", "--destino", d}, "A chave Ano da seção [ZORP]"},
        {{"--pasta-programa", p, "--entidade", "1", "--mes", "01", "--destino", d, "--grupos", "folha"}, "Grupo desconhecido"},
        // Sem grupo nenhum: recusada, nunca um "sucesso" de zero arquivos que trava o diário.
        {{"--pasta-programa", p, "--entidade", "1", "--mes", "01", "--destino", d, "--grupos", ""}, "Nenhum grupo escolhido"},
        {{"--pasta-programa", p, "--entidade", "1", "--mes", "01", "--destino", d, "--grupos", ","}, "Nenhum grupo escolhido"},
        {{"--entidade", "1"}, "Mês de referência inválido"},
    };
    for (const auto& c : casos) {
        const Execucao e = rodar(c.args);
        EXPECT_EQ(e.codigo, 2) << c.mensagem;
        EXPECT_TRUE(e.erros.contains(QString::fromUtf8(c.mensagem))) << e.erros.toStdString();
    }
    EXPECT_TRUE(QDir(d).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QFile::exists(p + QStringLiteral("/LOG_ERROS.XML")));
}

TEST(LinhaDeComando, BancoInacessivelELogQueNaoPodeSerGravado)
{
    Instalacao inst;
    inst.desconectar();
    const QStringList args{QStringLiteral("--pasta-programa"), inst.pastaPrograma(), QStringLiteral("--entidade"), QStringLiteral("1"),
                           QStringLiteral("--mes"), QStringLiteral("01"), QStringLiteral("--destino"), inst.destino()};
    // Um LOG_ERROS.XML que não pode ser substituído para a geração antes de qualquer arquivo.
    ASSERT_TRUE(QDir().mkpath(inst.pastaPrograma() + QStringLiteral("/LOG_ERROS.XML/x")));
    Execucao e = rodar(args);
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erros.contains(QStringLiteral("LOG_ERROS.XML"))) << e.erros.toStdString();
    EXPECT_TRUE(QDir(inst.destino()).entryList(QDir::Files).isEmpty());
    QDir(inst.pastaPrograma() + QStringLiteral("/LOG_ERROS.XML")).removeRecursively();

    // A base fora do lugar: o que houve e onde, em português, e o texto do Firebird depois.
    QFile::rename(inst.bancoExercicio(), inst.bancoExercicio() + QStringLiteral(".fora"));
    e = rodar(args);
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erros.contains(QStringLiteral("Não foi possível abrir a base de dados do exercício."))) << e.erros.toStdString();
    EXPECT_TRUE(e.erros.contains(QDir::toNativeSeparators(inst.bancoExercicio()))) << e.erros.toStdString();
    EXPECT_TRUE(e.erros.contains(QStringLiteral("Detalhes: "))) << e.erros.toStdString();
}

TEST(LinhaDeComando, GeracaoSemErrosTravaODiario)
{
    Instalacao inst;
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2016-01-31' WHERE EMPRESA = 1"));
    inst.desconectar();
    const Execucao e = rodar({QStringLiteral("--pasta-programa"), inst.pastaPrograma(), QStringLiteral("--entidade"), QStringLiteral("001"),
                              QStringLiteral("--mes"), QStringLiteral("3"), QStringLiteral("--destino"), inst.destino() + QStringLiteral("/"),
                              QStringLiteral("--grupos"), QStringLiteral("orcamento")});
    EXPECT_EQ(e.codigo, 0) << e.erros.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("acaogoverno.rem"))) << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Arquivos Gerados com Sucesso!")));
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Contabilidade travada até o dia 31/01/2016!!!")));
    EXPECT_TRUE(QFile::exists(inst.destino() + QStringLiteral("/acaogoverno.rem")));
}


// SIGTERM (logoff, `kill`) encerra os dois programas por conta própria: código de saída normal,
// nunca morte pelo sinal nem processo que fica rodando.
TEST(LinhaDeComando, SigtermEncerraOsProgramasPeloMotorEmbutido)
{
    Instalacao inst;
    inst.desconectar();

    QProcess gerar;
    gerar.start(QStringLiteral(XANTO_BIN "/app/xanto-gerar"),
                {QStringLiteral("--pasta-programa"), inst.pastaPrograma(), QStringLiteral("--entidade"), QStringLiteral("1"),
                 QStringLiteral("--mes"), QStringLiteral("01"), QStringLiteral("--destino"), inst.destino()});
    ASSERT_TRUE(gerar.waitForStarted());
    // O sinal vai quando a geração começa (a linha de abertura já saiu).
    QByteArray saida;
    while (!saida.contains("Gerando os arquivos") && gerar.waitForReadyRead(30000))
        saida += gerar.readAllStandardOutput();
    ::kill(static_cast<pid_t>(gerar.processId()), SIGTERM);
    ASSERT_TRUE(gerar.waitForFinished(30000));
    EXPECT_EQ(gerar.exitStatus(), QProcess::NormalExit);
    // Parada no meio (3) ou, numa base tão pequena, já terminada quando o sinal chegou.
    EXPECT_TRUE(gerar.exitCode() == 3 || gerar.exitCode() == 0 || gerar.exitCode() == 1) << gerar.exitCode();

    const Execucao janela = teste::sigtermNaJanela(inst.pastaPrograma());
    EXPECT_EQ(janela.codigo, 0) << janela.erros.toStdString();
}

} // namespace
