// Várias entidades numa geração e o ensaio: a pasta de cada entidade igual à sua geração sozinha,
// o resumo conferido com as fichas, a entidade que falha sem parar as outras, o Ctrl+C que para o
// lote sem travar diário nenhum e o ensaio que nunca trava.
#include "apoio/Instalacao.h"
#include "apoio/Processos.h"
#include "engine/Lote.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace xanto;
using teste::Instalacao;

namespace {

QJsonObject lerJson(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

QStringList argumentos(const QString& programa, const QString& entidade, const QString& destino, const QStringList& extras = {})
{
    return QStringList{QStringLiteral("--pasta-programa"), programa, QStringLiteral("--entidade"), entidade, QStringLiteral("--mes"),
                       QStringLiteral("03"), QStringLiteral("--destino"), destino} +
           extras;
}

// TRAVADIARIO de cada entidade, pela ordem do código ("" quando nulo).
QStringList travas(Instalacao& inst)
{
    QStringList l;
    auto c = inst.base().consultar(QStringLiteral("SELECT TRAVADIARIO FROM TABEMPRESA ORDER BY EMPRESA"));
    while (c.proximo())
        l.append(c.nulo(0) ? QString() : c.texto(0).trimmed());
    return l;
}

TEST(LoteDeEntidades, PedidoDeEntidades)
{
    const QList<EntidadeLote> cadastradas{{"1", "PREFEITURA"}, {"2", "CÂMARA"}, {"7", "FUNDO"}};
    const struct {
        const char* pedido;
        const char* codigos; // esperados, ou vazio quando recusado
        const char* mensagem;
        bool lote;
    } casos[] = {
        {"todas", "1,2,7", "", true},
        {" TODAS ", "1,2,7", "", true},
        {"007", "7", "", false},
        {"7,001, 7", "7,1", "", true},
        {"1,99,2", "", "Entidade 99 não encontrada", true},
        {"98,1,99", "", "Entidades 98, 99 não encontradas", true},
        {"1,../2", "", "Entidade inválida: \"../2\"", true},
        {"1,,2", "", "Entidade inválida: \"\"", true},
        {"-1", "", "Entidade inválida", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pedido);
        EXPECT_EQ(pedidoDeLote(QString::fromUtf8(c.pedido)), c.lote);
        if (*c.codigos) {
            QStringList codigos;
            for (const EntidadeLote& e : escolherEntidades(QString::fromUtf8(c.pedido), cadastradas))
                codigos.append(e.codigo);
            EXPECT_EQ(codigos.join(QLatin1Char(',')), QString::fromUtf8(c.codigos));
            continue;
        }
        try {
            escolherEntidades(QString::fromUtf8(c.pedido), cadastradas);
            ADD_FAILURE() << "aceito";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.mensagem))) << e.mensagem().toStdString();
        }
    }
    EXPECT_EQ(pastaEntidade(QStringLiteral("7")), QStringLiteral("entidade-007"));
    EXPECT_EQ(pastaEntidade(QStringLiteral("1234")), QStringLiteral("entidade-1234"));
    // O código do lote é o mais grave: 2 > 4 > 1 > 0, em qualquer ordem.
    const int ordem[] = {0, 1, 4, 2};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(codigoMaisGrave(ordem[i], ordem[j]), ordem[std::max(i, j)]) << ordem[i] << " " << ordem[j];
}

// EMPENHO.REM que cai com erro do banco na entidade 2 (tabela que não existe) e sai vazio nas outras.
void empenhoQueFalhaNaEntidade2(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("EMPENHO.REM");
    if (!g.Cria_Arquivo())
        return;
    g.SQL(g.ctx.EMPRESA == QLatin1String("2") ? QStringLiteral("SELECT EMPRESA FROM TABELA_QUE_NAO_EXISTE")
                                               : QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA < 0"),
          true);
    g.Fechar_Arquivo();
}

class ObservadorLoteGravador : public ObservadorLote {
public:
    QStringList eventos;
    void entidadeIniciada(const EntidadeLote& e, int indice, int total, const QString&) override
    {
        eventos.append(QStringLiteral("inicio %1 %2/%3").arg(e.codigoTela()).arg(indice + 1).arg(total));
    }
    void entidadeTerminada(const ResumoEntidade& r, const ResultadoGeracao&, std::exception_ptr erro) override
    {
        eventos.append(QStringLiteral("fim %1 %2%3").arg(r.entidade.codigoTela(), r.desfecho, erro ? QStringLiteral(" (erro)") : QString()));
    }
};

TEST(LoteDeEntidades, EntidadeQueFalhaNaoParaAsOutras)
{
    Instalacao inst;
    inst.sql(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (3, 'FUNDO MUNICIPAL DE TESTE')"));
    // Um código que não serve de nome de pasta: a entidade falha com a mensagem, sem pasta nenhuma.
    inst.sql(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (-5, 'CADASTRO ERRADO')"));
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2016-01-31'"));
    EscolhaArquivos escolha;
    escolha.PreencheEscolheArq({}, true);
    ObservadorLoteGravador obs;
    Lote lote(inst.dm(), escolha, obs);
    lote.definirConstrutores(teste::busca({{"EMPENHO", empenhoQueFalhaNaEntidade2}}));
    OpcoesLote opcoes;
    opcoes.entidades = escolherEntidades(QStringLiteral("todas"), entidadesCadastradas(inst.base()));
    opcoes.mes = QStringLiteral("3");
    opcoes.destino = inst.destino();
    const ResultadoLote r = lote.executar(opcoes);

    EXPECT_EQ(obs.eventos, (QStringList{"inicio 0-5 1/4", "fim 0-5 falha (erro)", "inicio 001 2/4", "fim 001 sucesso", "inicio 002 3/4",
                                        "fim 002 falha (erro)", "inicio 003 4/4", "fim 003 sucesso"}));
    EXPECT_EQ(r.codigoSaida, 2);
    EXPECT_FALSE(r.parado);
    ASSERT_EQ(r.entidades.size(), 4);
    EXPECT_TRUE(r.entidades[0].mensagem.contains(QStringLiteral("Código de entidade inválido"))) << r.entidades[0].mensagem.toStdString();
    EXPECT_TRUE(r.entidades[0].pasta.isEmpty());
    EXPECT_TRUE(r.entidades[2].mensagem.contains(QStringLiteral("EMPENHO.REM"))) << r.entidades[2].mensagem.toStdString();
    EXPECT_EQ(r.entidades[2].trava, QStringLiteral("nao"));
    QStringList itens = QDir(inst.destino()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    itens.sort();
    EXPECT_EQ(itens, (QStringList{"RESUMO.json", "entidade-001", "entidade-002", "entidade-003"}));
    // As outras travam depois da sua própria geração limpa; as que falharam, não.
    EXPECT_EQ(travas(inst), (QStringList{"", "31/01/2016", "", "31/01/2016"}));
    for (const ResumoEntidade& e : {r.entidades[1], r.entidades[3]})
        EXPECT_EQ(e.trava, QStringLiteral("aplicada"));
    // A pasta da que falhou diz o que houve: ficha "falha" e o arquivo interrompido como parcial.
    const QString pasta2 = inst.destino() + QStringLiteral("/entidade-002");
    EXPECT_EQ(lerJson(pasta2 + QStringLiteral("/REMESSA.json")).value(QStringLiteral("desfecho")).toString(), QStringLiteral("falha"));
    EXPECT_TRUE(QFile::exists(pasta2 + QStringLiteral("/empenho.rem.parcial")));
    EXPECT_FALSE(QFile::exists(pasta2 + QStringLiteral("/empenho.rem")));
    EXPECT_EQ(lerJson(inst.destino() + QStringLiteral("/RESUMO.json")).value(QStringLiteral("codigoSaida")).toInt(), 2);
    // Nenhuma trava de pasta sobra, nem no destino nem nas entidades.
    for (const QString& p : {inst.destino(), pasta2})
        EXPECT_FALSE(QFile::exists(p + QStringLiteral("/GERACAO_EM_ANDAMENTO.TXT"))) << p.toStdString();
}

// `todas` na demonstração: uma pasta por entidade, cada uma com os mesmos arquivos .rem da geração
// da entidade sozinha, a sua ficha e o seu log; o resumo conta o que as fichas contam.
TEST(LoteDeEntidades, TodasNaDemonstracaoIgualAsGeracoesSozinhas)
{
    QTemporaryDir dir;
    const QString demo = dir.path() + QStringLiteral("/demo");
    QProcess criar;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("XANTO_BUILD"), QStringLiteral(XANTO_BIN));
    criar.setProcessEnvironment(amb);
    criar.start(QStringLiteral("sh"), {QStringLiteral(XANTO_FIXTURES "/../scripts/criar_demo.sh"), demo});
    ASSERT_TRUE(criar.waitForFinished(180000) && criar.exitCode() == 0) << criar.readAllStandardError().toStdString();
    const QString programa = demo + QStringLiteral("/programa2016");
    const QString lote = dir.path() + QStringLiteral("/lote");
    QDir().mkpath(lote);

    const teste::Execucao e = teste::rodarGerar(argumentos(programa, QStringLiteral("todas"), lote));
    // A demonstração tem erros de propósito (CPF inválido, receita sem código do TCE).
    EXPECT_EQ(e.codigo, 1) << e.erros.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("Resumo do lote"))) << e.saida.toStdString();
    // O LOG_ERROS.XML do programa, depois do lote, é o da última entidade.
    const QString logAposLote = dir.path() + QStringLiteral("/log-apos-lote.xml");
    ASSERT_TRUE(QFile::copy(programa + QStringLiteral("/LOG_ERROS.XML"), logAposLote));
    const auto chaves = [](const QString& caminho) {
        QStringList l;
        for (const EntradaLog& en : LogValidacao::carregar(caminho))
            l.append(en.STATUS + en.ARQUIVO + QString::number(en.REGISTRO) + en.DESCRICAO);
        return l;
    };
    EXPECT_EQ(chaves(logAposLote), chaves(lote + QStringLiteral("/entidade-003/LOG_ERROS.XML")));
    QStringList itens = QDir(lote).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    itens.sort();
    EXPECT_EQ(itens, (QStringList{"RESUMO.json", "entidade-001", "entidade-002", "entidade-003"}));

    const QJsonObject resumo = lerJson(lote + QStringLiteral("/RESUMO.json"));
    EXPECT_EQ(resumo.value(QStringLiteral("mes")).toString(), QStringLiteral("03"));
    EXPECT_EQ(resumo.value(QStringLiteral("exercicio")).toString(), QStringLiteral("2016"));
    EXPECT_FALSE(resumo.value(QStringLiteral("ensaio")).toBool());
    EXPECT_EQ(resumo.value(QStringLiteral("codigoSaida")).toInt(), 1);
    const QJsonArray entidades = resumo.value(QStringLiteral("entidades")).toArray();
    ASSERT_EQ(entidades.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString codigo = QString::number(i + 1);
        SCOPED_TRACE(codigo.toStdString());
        const QString pasta = lote + QStringLiteral("/entidade-00") + codigo;
        const QString sozinha = dir.path() + QStringLiteral("/sozinha-") + codigo;
        QDir().mkpath(sozinha);
        const teste::Execucao s = teste::rodarGerar(argumentos(programa, codigo, sozinha));
        EXPECT_EQ(s.codigo, 1) << s.erros.toStdString();

        // Os mesmos .rem, byte por byte (a ficha difere nas horas).
        const QStringList rems = QDir(sozinha).entryList({QStringLiteral("*.rem")}, QDir::Files, QDir::Name);
        EXPECT_EQ(QDir(pasta).entryList({QStringLiteral("*.rem")}, QDir::Files, QDir::Name), rems);
        EXPECT_EQ(rems.size(), 36);
        for (const QString& r : rems)
            EXPECT_EQ(ler(pasta + QLatin1Char('/') + r), ler(sozinha + QLatin1Char('/') + r)) << r.toStdString();
        // O log da pasta é o da entidade: as mesmas entradas da geração sozinha.
        EXPECT_EQ(chaves(pasta + QStringLiteral("/LOG_ERROS.XML")), chaves(programa + QStringLiteral("/LOG_ERROS.XML")));
        EXPECT_FALSE(chaves(pasta + QStringLiteral("/LOG_ERROS.XML")).isEmpty());

        // O resumo conta o que a ficha da entidade conta.
        const ManifestoRemessa ficha = ManifestoRemessa::ler(pasta + QStringLiteral("/REMESSA.json"));
        int erros = 0, advertencias = 0;
        for (const ArquivoManifesto& a : ficha.arquivos) {
            erros += a.errosLog;
            advertencias += a.advertenciasLog;
        }
        const QJsonObject r = entidades[i].toObject();
        EXPECT_EQ(r.value(QStringLiteral("codigo")).toString(), ficha.entidade);
        EXPECT_EQ(r.value(QStringLiteral("nome")).toString(), ficha.nomeEntidade);
        EXPECT_EQ(r.value(QStringLiteral("pasta")).toString(), QStringLiteral("entidade-00") + codigo);
        EXPECT_EQ(r.value(QStringLiteral("desfecho")).toString(), ficha.desfecho);
        EXPECT_EQ(r.value(QStringLiteral("arquivos")).toInt(), ficha.arquivos.size());
        EXPECT_EQ(r.value(QStringLiteral("erros")).toInt(), erros);
        EXPECT_EQ(r.value(QStringLiteral("advertencias")).toInt(), advertencias);
        EXPECT_GT(erros, 0);
        EXPECT_EQ(r.value(QStringLiteral("trava")).toString(), QStringLiteral("nao"));
    }
}

// O ensaio gera tudo e nunca trava: sozinho ou em lote; sem ele, a mesma geração limpa trava.
TEST(LoteDeEntidades, EnsaioNuncaTravaODiario)
{
    Instalacao inst;
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2016-01-31'"));
    inst.desconectar();
    const QString p = inst.pastaPrograma();
    const struct {
        const char* entidade;
        bool ensaio;
        const char* travas;
    } casos[] = {
        {"1", true, ","},
        {"todas", true, ","},
        {"1,2", false, "31/01/2016,31/01/2016"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.entidade) + (c.ensaio ? " ensaio" : ""));
        const QString destino = inst.destino() + QStringLiteral("/caso") + QString::number(++n);
        QDir().mkpath(destino);
        const QStringList extras = c.ensaio ? QStringList{QStringLiteral("--ensaio")} : QStringList{};
        const teste::Execucao e = teste::rodarGerar(argumentos(p, QString::fromUtf8(c.entidade), destino, extras));
        EXPECT_EQ(e.codigo, 0) << e.erros.toStdString();
        EXPECT_EQ(travas(inst).join(QLatin1Char(',')), QString::fromUtf8(c.travas));
        inst.desconectar();
        const bool lote = QString::fromUtf8(c.entidade) != QLatin1String("1");
        QStringList fichas;
        if (lote) {
            const QJsonObject resumo = lerJson(destino + QStringLiteral("/RESUMO.json"));
            EXPECT_EQ(resumo.value(QStringLiteral("ensaio")).toBool(), c.ensaio);
            for (const QJsonValue& v : resumo.value(QStringLiteral("entidades")).toArray()) {
                EXPECT_EQ(v.toObject().value(QStringLiteral("trava")).toString(), c.ensaio ? QStringLiteral("ensaio") : QStringLiteral("aplicada"));
                fichas.append(destino + QLatin1Char('/') + v.toObject().value(QStringLiteral("pasta")).toString() + QStringLiteral("/REMESSA.json"));
            }
            EXPECT_EQ(fichas.size(), 2);
        } else {
            fichas.append(destino + QStringLiteral("/REMESSA.json"));
            EXPECT_TRUE(e.saida.contains(MensagemEnsaio)) << e.saida.toStdString();
        }
        for (const QString& f : fichas) {
            const ManifestoRemessa m = ManifestoRemessa::ler(f);
            EXPECT_EQ(m.ensaio, c.ensaio) << f.toStdString();
            EXPECT_EQ(m.desfecho, QStringLiteral("sucesso"));
            EXPECT_EQ(m.trava.isEmpty(), c.ensaio);
        }
    }
}

// Ctrl+C no meio da primeira entidade de um lote em que todas sairiam limpas (e travariam): código
// 3, a entidade parada e as seguintes sem geração, e nenhum diário travado.
//
// Para o sinal chegar com certeza no meio do lote, a saída do programa vai para um cano quase cheio
// que o teste não lê: o programa fica preso escrevendo a linha de um arquivo da primeira entidade;
// o Ctrl+C chega e o programa avisa que vai parar; o teste esvazia o cano e o programa segue, já
// parado.
TEST(LoteDeEntidades, CtrlCParaOLoteInteiroSemTravar)
{
    Instalacao inst;
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2016-01-31'"));
    inst.desconectar();
    int cano[2];
    ASSERT_EQ(::pipe(cano), 0);
    const int capacidade = ::fcntl(cano[1], F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacidade, 2000);
    // Sobra lugar para o título da primeira entidade e umas poucas linhas dos seus 36 arquivos.
    const QByteArray enchimento(capacidade - 600, '#');
    ASSERT_EQ(::write(cano[1], enchimento.constData(), size_t(enchimento.size())), enchimento.size());

    QProcess p;
    const int leitura = cano[0], escrita = cano[1];
    p.setChildProcessModifier([leitura, escrita] {
        ::dup2(escrita, STDOUT_FILENO);
        ::close(escrita);
        ::close(leitura);
    });
    p.start(QStringLiteral(XANTO_BIN "/app/xanto-gerar"), argumentos(inst.pastaPrograma(), QStringLiteral("todas"), inst.destino()));
    ASSERT_TRUE(p.waitForStarted());
    ::close(escrita);
    // Cano quase cheio (menos que uma linha livre): o programa está, ou logo fica, preso na escrita.
    int disponivel = 0;
    for (int i = 0; i < 6000 && disponivel < capacidade - 200 && p.state() == QProcess::Running; ++i) {
        ::ioctl(leitura, FIONREAD, &disponivel);
        p.waitForFinished(10);
    }
    ASSERT_GE(disponivel, capacidade - 200) << p.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    // O aviso do Ctrl+C vem pela saída de erros, que o teste lê: a parada está pedida.
    QByteArray erros;
    p.setReadChannel(QProcess::StandardError);
    while (!erros.contains("Interrompido") && p.waitForReadyRead(30000))
        erros += p.readAllStandardError();
    ASSERT_TRUE(erros.contains("Interrompido")) << erros.toStdString();
    QByteArray saida;
    char bloco[4096];
    for (ssize_t lidos; (lidos = ::read(leitura, bloco, sizeof bloco)) > 0;)
        saida.append(bloco, lidos);
    ::close(leitura);
    const teste::Execucao e = teste::terminar(p);
    saida = saida.mid(enchimento.size());

    EXPECT_EQ(e.codigo, 3) << e.erros.toStdString() << saida.toStdString();
    // Parada no meio da primeira entidade: nem todos os seus 36 arquivos chegaram à tela.
    EXPECT_LT(saida.count(".rem "), 36) << saida.toStdString();
    EXPECT_TRUE(saida.contains("Progresso Cancelado")) << saida.toStdString();
    EXPECT_EQ(travas(inst), (QStringList{"", ""}));
    const QJsonObject resumo = lerJson(inst.destino() + QStringLiteral("/RESUMO.json"));
    EXPECT_TRUE(resumo.value(QStringLiteral("parado")).toBool());
    EXPECT_EQ(resumo.value(QStringLiteral("codigoSaida")).toInt(), 3);
    const QJsonArray entidades = resumo.value(QStringLiteral("entidades")).toArray();
    ASSERT_EQ(entidades.size(), 2);
    EXPECT_EQ(entidades[0].toObject().value(QStringLiteral("desfecho")).toString(), QStringLiteral("cancelado"));
    EXPECT_EQ(entidades[1].toObject().value(QStringLiteral("desfecho")).toString(), QStringLiteral("nao_iniciada"));
    EXPECT_EQ(lerJson(inst.destino() + QStringLiteral("/entidade-001/REMESSA.json")).value(QStringLiteral("desfecho")).toString(),
              QStringLiteral("cancelado"));
    EXPECT_FALSE(QFileInfo::exists(inst.destino() + QStringLiteral("/entidade-002")));
}

} // namespace
