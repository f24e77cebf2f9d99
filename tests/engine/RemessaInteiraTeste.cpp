// O que uma geração deixa na pasta quando não termina inteira: disco cheio, parada no meio de um
// arquivo, outra geração na mesma pasta, a trava do diário recusada por outro usuário. Nada pode
// ficar com o nome de um arquivo completo sem estar completo.
#include "apoio/Instalacao.h"
#include "apoio/Processos.h"
#include "engine/TravaPasta.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace xanto;
using teste::Instalacao;

namespace {

using teste::busca;
using teste::construtorVazio;

// EMPENHO.REM com 5000 linhas de 100 caracteres; para na linha dada quando há onde parar.
Geracao* g_parar = nullptr;
int g_pararNaLinha = 0;
void construtorLongo(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("EMPENHO.REM");
    if (!g.Cria_Arquivo())
        return;
    Consulta& q = g.SQL(QStringLiteral("WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 1000) "
                                       "SELECT 1 AS EMPRESA, A.I FROM N A CROSS JOIN (SELECT 1 AS X FROM RDB$DATABASE UNION ALL SELECT 2 FROM "
                                       "RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE UNION ALL "
                                       "SELECT 5 FROM RDB$DATABASE) B"),
                        true);
    while (!q.Eof()) {
        g.GravaLinha(QString(100, QLatin1Char('9')));
        if (g_parar && q.RecNo() == g_pararNaLinha)
            g_parar->parar();
        g.Incrementa();
    }
    g.Fechar_Arquivo();
}

void escrever(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

QStringList arquivosDaPasta(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files, QDir::Name);
}

TEST(RemessaInteira, ParadaNoMeioDoArquivoDeixaSoOParcialESemArquivosAntigos)
{
    Instalacao inst;
    // Arquivos de uma geração anterior (outro mês) na pasta: os escolhidos saem logo no início.
    escrever(inst.destino() + QStringLiteral("/empenho.rem"), "mes anterior\r\n");
    escrever(inst.destino() + QStringLiteral("/liquidacao.rem"), "mes anterior\r\n");
    escrever(inst.destino() + QStringLiteral("/leiame.txt"), "do contador");
    g_pararNaLinha = 10;
    auto r = inst.gerarCom(QStringLiteral("1"), QStringLiteral("01"),
                           busca({{"EMPENHO", construtorLongo}, {"LIQUIDACAO", construtorVazio}}), nullptr,
                           [](Geracao& g, teste::ObservadorGravador&) { g_parar = &g; });
    g_parar = nullptr;
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Cancelado);
    ASSERT_EQ(r.observador.fechados.size(), 1);
    EXPECT_EQ(r.observador.fechados[0].estado, EstadoArquivo::Parado);
    EXPECT_EQ(r.observador.fechados[0].linhas, 10);
    EXPECT_TRUE(r.observador.fechados[0].caminho.endsWith(QStringLiteral("empenho.rem.parcial")));
    EXPECT_TRUE(r.observador.fechados[0].status.contains(QStringLiteral("PARCIAL")));
    // O que não é da geração fica; nenhuma trava de pasta sobra; a ficha da remessa diz que parou.
    EXPECT_EQ(arquivosDaPasta(inst.destino()), (QStringList{"REMESSA.json", "empenho.rem.parcial", "leiame.txt"}));
    EXPECT_EQ(inst.linhas(QStringLiteral("empenho.rem.parcial")).size(), 10);
}

TEST(RemessaInteira, DiscoCheioNaoDeixaArquivoComNomeDeCompleto)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "montar um tmpfs pequeno pede root";
    Instalacao inst;
    // Uma pasta de destino de 64 KiB: EMPENHO.REM (510 KB) não cabe.
    QProcess montar;
    montar.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=64k"),
                                          QStringLiteral("tmpfs"), inst.destino()});
    if (!montar.waitForFinished(10000) || montar.exitCode() != 0)
        GTEST_SKIP() << "tmpfs indisponível: " << montar.readAllStandardError().toStdString();
    struct Desmonta {
        QString pasta;
        ~Desmonta() { QProcess::execute(QStringLiteral("umount"), {pasta}); }
    } desmonta{inst.destino()};

    std::optional<ErroGeracao> erro;
    teste::ObservadorGravador* obs = nullptr;
    try {
        inst.gerarCom(QStringLiteral("1"), QStringLiteral("01"), busca({{"EMPENHO", construtorLongo}, {"LIQUIDACAO", construtorVazio}}),
                      nullptr, [&](Geracao&, teste::ObservadorGravador& o) { obs = &o; });
    } catch (const ErroGeracao& e) {
        erro = e;
    }
    ASSERT_TRUE(erro.has_value()) << "o disco cheio passou como sucesso";
    EXPECT_EQ(erro->arquivo(), QStringLiteral("EMPENHO.REM"));
    EXPECT_TRUE(erro->mensagem().contains(QStringLiteral("empenho.rem.parcial"))) << erro->mensagem().toStdString();
    // A ficha da remessa cabe ou não no que sobrou do disco; nunca um .rem com nome de completo.
    QStringList pasta = arquivosDaPasta(inst.destino());
    pasta.removeAll(QStringLiteral("REMESSA.json"));
    EXPECT_EQ(pasta, QStringList{"empenho.rem.parcial"});
}

TEST(RemessaInteira, TravaDoDiarioPresaPorOutroUsuarioDeixaOsArquivosEAvisa)
{
    Instalacao inst; // TempoEsperaBloqueio=2
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2016-11-30' WHERE EMPRESA = 1"));
    db::Transacao outro = inst.base().iniciarTransacao();
    outro.executar(QStringLiteral("UPDATE TABEMPRESA SET NOME = NOME WHERE EMPRESA = 1"));
    auto r = inst.gerarCom(QStringLiteral("1"), QStringLiteral("12"), busca({{"LIQUIDACAO", construtorVazio}}));
    outro.rollback();
    EXPECT_EQ(r.resultado.desfecho, Desfecho::SemTrava);
    EXPECT_TRUE(r.resultado.mensagem.contains(QStringLiteral("a trava do diário não foi aplicada: a entidade 001 está sendo alterada por outro usuário")))
        << r.resultado.mensagem.toStdString();
    ASSERT_EQ(r.observador.fechados.size(), 1);
    EXPECT_EQ(r.observador.fechados[0].estado, EstadoArquivo::SemRegistros);
    EXPECT_EQ(arquivosDaPasta(inst.destino()), (QStringList{"REMESSA.json", "liquidacao.rem"}));
    auto c = inst.base().consultar(QStringLiteral("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1"));
    ASSERT_TRUE(c.proximo());
    EXPECT_TRUE(c.nulo(0));
}

using teste::Execucao;

Execucao gerar(const Instalacao& inst)
{
    return teste::rodarGerar({QStringLiteral("--pasta-programa"), inst.pastaPrograma(), QStringLiteral("--entidade"), QStringLiteral("1"),
                              QStringLiteral("--mes"), QStringLiteral("01"), QStringLiteral("--destino"), inst.destino(),
                              QStringLiteral("--grupos"), QStringLiteral("orcamento")});
}

TEST(RemessaInteira, DuasGeracoesNaMesmaPastaEBaseAbertaPorOutroPrograma)
{
    Instalacao inst;
    inst.desconectar();
    // Outra geração viva na pasta (este processo): a segunda é recusada na hora, sem tocar em nada.
    escrever(inst.destino() + QStringLiteral("/dotacao.rem"), "de outra geração\r\n");
    {
        const TravaPasta outra(inst.destino());
        const Execucao e = gerar(inst);
        EXPECT_EQ(e.codigo, 2);
        EXPECT_TRUE(e.erros.contains(QStringLiteral("está sendo usada por outra geração"))) << e.erros.toStdString();
        EXPECT_TRUE(e.erros.contains(QSysInfo::machineHostName())) << e.erros.toStdString();
        EXPECT_EQ(arquivosDaPasta(inst.destino()), (QStringList{TravaPasta::NomeArquivo, "dotacao.rem"}));
    }
    // A trava de uma geração que caiu (processo que não existe mais) é assumida.
    escrever(inst.destino() + QLatin1Char('/') + TravaPasta::NomeArquivo,
             QStringLiteral("Usuário: alguem\nComputador: %1\nProcesso: 2147483000\nInício: 01/01/2026 08:00:00\n")
                 .arg(QSysInfo::machineHostName())
                 .toUtf8());
    Execucao e = gerar(inst);
    EXPECT_EQ(e.codigo, 0) << e.erros.toStdString();
    EXPECT_FALSE(QFile::exists(inst.destino() + QLatin1Char('/') + TravaPasta::NomeArquivo));
    EXPECT_EQ(arquivosDaPasta(inst.destino()).size(), 6); // os cinco do orçamento e a ficha da remessa

    // A base aberta por este processo pelo motor embutido: mensagem em português, código 2.
    inst.base();
    e = gerar(inst);
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erros.contains(QStringLiteral("está aberta por outro programa neste computador"))) << e.erros.toStdString();
}

} // namespace
