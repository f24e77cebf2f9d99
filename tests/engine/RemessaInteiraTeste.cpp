// O que uma geração deixa na pasta quando não termina inteira: disco cheio, parada no meio de um
// arquivo, outra geração na mesma pasta, a trava do diário recusada por outro usuário. Nada pode
// ficar com o nome de um arquivo completo sem estar completo.
#include "apoio/Instalacao.h"
#include "apoio/Processos.h"
#include "engine/LogValidacao.h"
#include "engine/Manifesto.h"
#include "engine/TravaPasta.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryDir>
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

using teste::Execucao;

Execucao gerar(const Instalacao& inst)
{
    return teste::rodarGerar({QStringLiteral("--pasta-programa"), inst.pastaPrograma(), QStringLiteral("--entidade"), QStringLiteral("1"),
                              QStringLiteral("--mes"), QStringLiteral("01"), QStringLiteral("--destino"), inst.destino(),
                              QStringLiteral("--grupos"), QStringLiteral("orcamento")});
}

// Uma pasta montada como tmpfs do tamanho dado, desmontada no fim (o que estava nela volta).
struct Tmpfs {
    QString pasta;
    bool montado = false;
    QString motivo;
    Tmpfs(const QString& p, const QString& tamanho) : pasta(p)
    {
        if (::geteuid() != 0) {
            motivo = QStringLiteral("montar um tmpfs pequeno pede root");
            return;
        }
        QProcess m;
        m.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=") + tamanho,
                                         QStringLiteral("tmpfs"), pasta});
        montado = m.waitForFinished(10000) && m.exitCode() == 0;
        if (!montado)
            motivo = QStringLiteral("tmpfs indisponível: ") + QString::fromLocal8Bit(m.readAllStandardError());
    }
    ~Tmpfs()
    {
        if (montado)
            QProcess::execute(QStringLiteral("umount"), {pasta});
    }
    // Ocupa o disco deixando `livre` bytes (o tmpfs conta páginas inteiras).
    void deixarLivre(qint64 livre) const
    {
        QFile::remove(pasta + QStringLiteral("/enchimento"));
        QFile f(pasta + QStringLiteral("/enchimento"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray bloco(4096, 'x');
        while (QStorageInfo(pasta).bytesAvailable() > livre && f.write(bloco) == bloco.size() && f.flush()) {
        }
    }
};

// Com o disco cheio em qualquer ponto (no meio do EMPENHO.REM, na troca de nome, na ficha da
// remessa), cada arquivo da pasta está inteiro ou não está, e a falha é dita: nunca um .rem com o
// nome final cortado ou vazio, nunca uma ficha com zero bytes, nunca "sucesso" com algo faltando.
TEST(RemessaInteira, DiscoCheioEmVariosPontosDeixaCadaArquivoInteiroOuAusente)
{
    Instalacao inst;
    Tmpfs disco(inst.destino(), QStringLiteral("2m"));
    if (!disco.montado)
        GTEST_SKIP() << disco.motivo.toStdString();
    const QByteArray linha = QByteArray(100, '9') + "\r\n";
    // Em páginas de 4 KiB: a trava da pasta ocupa uma, o EMPENHO.REM 125, a ficha uma.
    bool falhouNaTrava = false, falhouNoRem = false, falhouNaFicha = false, algumaInteira = false;
    for (const int paginas : {0, 1, 16, 124, 126, 127, 384}) {
        const qint64 livre = qint64(paginas) * 4096;
        SCOPED_TRACE(livre);
        for (const QString& n : arquivosDaPasta(inst.destino()))
            if (n != QLatin1String("enchimento"))
                QFile::remove(inst.destino() + QLatin1Char('/') + n);
        disco.deixarLivre(livre);
        QString falha;
        try {
            const auto r = inst.gerarCom(QStringLiteral("1"), QStringLiteral("01"),
                                         busca({{"EMPENHO", construtorLongo}, {"LIQUIDACAO", construtorVazio}}));
            EXPECT_NE(r.resultado.desfecho, Desfecho::Cancelado);
        } catch (const std::exception& e) {
            falha = QString::fromUtf8(e.what());
        }
        QStringList pasta = arquivosDaPasta(inst.destino());
        pasta.removeAll(QStringLiteral("enchimento"));
        if (falha.isEmpty()) {
            algumaInteira = true;
            EXPECT_EQ(pasta, (QStringList{"REMESSA.json", "empenho.rem", "liquidacao.rem"}));
        } else {
            falhouNaTrava |= falha.contains(QStringLiteral("para a geração"));
            falhouNoRem |= falha.contains(QStringLiteral("empenho.rem.parcial"));
            falhouNaFicha |= falha.contains(QStringLiteral("ficha da remessa"));
            EXPECT_TRUE(falha.contains(QStringLiteral("o disco está cheio"))) << falha.toStdString();
        }
        for (const QString& n : pasta) {
            QFile f(inst.destino() + QLatin1Char('/') + n);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray b = f.readAll();
            if (n == QLatin1String("empenho.rem"))
                EXPECT_EQ(b, linha.repeated(5000));
            else if (n == QLatin1String("liquidacao.rem"))
                EXPECT_TRUE(b.isEmpty());
            else if (n == QLatin1String("REMESSA.json"))
                EXPECT_NO_THROW(ManifestoRemessa::ler(f.fileName()));
            else
                EXPECT_TRUE(n.endsWith(QStringLiteral(".rem.parcial"))) << n.toStdString();
        }
    }
    EXPECT_TRUE(falhouNaTrava);
    EXPECT_TRUE(falhouNoRem);
    EXPECT_TRUE(falhouNaFicha);
    EXPECT_TRUE(algumaInteira);
}

// A pasta do programa cheia: o LOG_ERROS.XML anterior fica inteiro, e o novo log (o vazio do
// começo da geração e o do fim) falha dizendo a causa, em vez de deixar um log vazio ou cortado.
TEST(RemessaInteira, PastaDoProgramaCheiaGuardaOLogAnterior)
{
    QTemporaryDir dir;
    Tmpfs disco(dir.path(), QStringLiteral("256k"));
    if (!disco.montado)
        GTEST_SKIP() << disco.motivo.toStdString();
    const QString caminho = dir.path() + QLatin1Char('/') + LogValidacao::NomeArquivo;
    LogValidacao anterior;
    anterior.registrar({QStringLiteral("ERRO"), Grupo::Execucao, QStringLiteral("EMPENHO.REM"), 3, QStringLiteral("DO MÊS PASSADO"),
                        QStringLiteral("CORRIJA"), QDate(2016, 1, 31), QTime(8, 0)});
    anterior.salvar(caminho);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    f.close();
    disco.deixarLivre(0);

    LogValidacao log;
    for (const bool inicio : {true, false}) {
        SCOPED_TRACE(inicio ? "iniciar" : "salvar");
        try {
            if (inicio) {
                log.iniciar(dir.path());
            } else {
                log.registrar({QStringLiteral("ADVERTENCIA"), Grupo::Execucao, QStringLiteral("EMPENHO.REM"), 1, QString(5000, QLatin1Char('x')),
                               QStringLiteral("CORRIJA"), QDate(2016, 2, 29), QTime(8, 0)});
                log.salvar(caminho);
            }
            ADD_FAILURE() << "gravou o log num disco cheio";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("o disco está cheio"))) << e.mensagem().toStdString();
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), conteudo);
        f.close();
    }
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
        // Quem e desde quando, lidos do arquivo como foram escritos.
        EXPECT_FALSE(e.erros.contains(QStringLiteral("usuário ?"))) << e.erros.toStdString();
        EXPECT_TRUE(e.erros.contains(QStringLiteral("desde ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))))
            << e.erros.toStdString();
        EXPECT_EQ(arquivosDaPasta(inst.destino()), (QStringList{TravaPasta::NomeArquivo, "dotacao.rem"}));
    }
    // Trava de um processo que caiu, cujo número agora é de outro processo vivo (este, que começou
    // em outro instante): assumida também.
    escrever(inst.destino() + QLatin1Char('/') + TravaPasta::NomeArquivo,
             QStringLiteral("Usuário: alguem\nComputador: %1\nProcesso: %2\nPartida do processo: 1\nInício: 01/01/2026 08:00:00\n")
                 .arg(QSysInfo::machineHostName())
                 .arg(QCoreApplication::applicationPid())
                 .toUtf8());
    EXPECT_EQ(gerar(inst).codigo, 0);
    EXPECT_FALSE(QFile::exists(inst.destino() + QLatin1Char('/') + TravaPasta::NomeArquivo));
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
