// As janelas do contador na plataforma offscreen, sobre uma instalação real: partida, geração
// pela janela (na thread dela), parada no meio de uma consulta longa, fechar durante a geração,
// XANTOPARAM.INI, lista de escolha, log (ordenação e impressão), tela pequena, traduções e erros.
#include "apoio/Instalacao.h"
#include "app/gui/FrmConferir.h"
#include "app/gui/FrmGerar.h"
#include "app/gui/VisorCampos.h"
#include "app/gui/FrmPrincipal.h"
#include "ui/Interacao.h"
#include "app/gui/RelLog.h"
#include "app/gui/TraducaoQt.h"
#include "config/Ini.h"
#include "config/TrataErros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>

using namespace xanto;
using namespace xanto::gui;
using teste::Instalacao;

namespace {

// Uma célula da lista de arquivos da janela de geração; no lote, `pai` é a linha da entidade.
QModelIndex celula(const FrmGerar* g, int linha, int coluna, const QModelIndex& pai = {})
{
    return g->modeloArquivos()->index(linha, coluna, pai);
}
QString texto(const FrmGerar* g, int linha, int coluna, const QModelIndex& pai = {})
{
    return celula(g, linha, coluna, pai).data().toString();
}

struct Caixa {
    QString titulo;
    Icone icone;
    QString texto;
};

// Responde no lugar do usuário e anota o que seria mostrado.
class InteracaoTeste : public Interacao {
public:
    QList<Caixa> caixas;
    int previas = 0;
    QString pdfSugerido;
    int paginasImpressas = 0;
    int encerramentos = 0;
    QString pastaEscolhida;
    QStringList abertos;
    bool abreFunciona = true;  // false: não há navegador nem programa que abra o arquivo
    bool respostaPergunta = false;
    std::function<void()> aoMostrar;

    void mensagem(QWidget*, const QString& titulo, Icone icone, const QString& texto) override
    {
        caixas.append({titulo, icone, texto});
        if (aoMostrar)
            aoMostrar();
    }
    bool pergunta(QWidget*, const QString& titulo, const QString& texto, bool) override
    {
        caixas.append({titulo, Icone::Informacao, texto});
        if (aoPerguntar)
            aoPerguntar(); // o contador demora a responder
        return respostaPergunta;
    }
    void desistirPerguntas(QWidget*) override { ++desistencias; }
    std::function<void()> aoPerguntar;
    int desistencias = 0;
    QString escolherPasta(QWidget*, const QString&) override { return pastaEscolhida; }
    void visualizarImpressao(QWidget*, const QString&, const std::function<void(QPrinter*)>& desenhar, const QString& pdf) override
    {
        ++previas;
        pdfSugerido = pdf;
        QTemporaryDir dir;
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(dir.filePath(QStringLiteral("previa.pdf")));
        desenhar(&p);
        paginasImpressas = QFile(dir.filePath(QStringLiteral("previa.pdf"))).size() > 0 ? 1 : 0;
    }
    bool abrirEndereco(const QString& url) override
    {
        abertos.append(url);
        return abreFunciona;
    }
    bool abrirArquivo(const QString& caminho) override
    {
        abertos.append(caminho);
        return abreFunciona;
    }
    bool iniciarPrograma(const QString& programa, const QStringList& args) override
    {
        abertos.append(programa + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
        return true;
    }
    void encerrarPrograma() override { ++encerramentos; }
};

class Janelas : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto nova = std::make_unique<InteracaoTeste>();
        ui = nova.get();
        definirInteracao(std::move(nova));
    }
    void TearDown() override { definirInteracao(nullptr); }

    QStringList textos() const
    {
        QStringList t;
        for (const Caixa& c : ui->caixas)
            t.append(c.texto);
        return t;
    }

    InteracaoTeste* ui = nullptr;
};

FrmGerar* abrirGeracao(FrmPrincipal& p, Instalacao& inst)
{
    FrmGerar* g = p.BtnGerarClick();
    g->pasta()->setText(inst.destino() + QLatin1Char('/'));
    return g;
}

// Construtor de teste: três linhas, um erro no segundo registro.
void construtorComErro(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("EMPENHO.REM");
    if (!g.Cria_Arquivo())
        return;
    Consulta& q = g.SQL(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA UNION ALL SELECT 1, 'B' FROM RDB$DATABASE "
                                       "UNION ALL SELECT 1, 'C' FROM RDB$DATABASE ORDER BY 2"),
                        true);
    while (!q.Eof()) {
        if (q.RecNo() == 2)
            g.Log(QStringLiteral("NÚMERO DO EMPENHO NÃO PODE SER VAZIO"), QStringLiteral("Corrija no módulo Despesa"), q.RecNo());
        g.GravaLinha(q.texto(u"NOME"));
        g.Incrementa();
    }
    g.Fechar_Arquivo();
}

using teste::busca;
using teste::construtorVazio;

// Atende o laço de eventos até a condição valer; o limite só evita um teste preso para sempre.
bool esperar(const std::function<bool()>& condicao)
{
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// "Gerar Arquivos" e espera a geração (que roda na thread dela) terminar e a janela voltar ao repouso.
void gerar(FrmGerar* g)
{
    g->BtnOkClick();
    ASSERT_TRUE(esperar([g] { return !g->gerando(); }));
}

// Uma consulta que não termina sozinha (produto de quatro tabelas do sistema): só o cancelamento
// no banco a encerra. O construtor avisa quando vai mandá-la.
std::atomic<bool> g_consultaLonga{false};
void construtorSemFim(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("LIQUIDACAO.REM");
    if (!g.Cria_Arquivo())
        return;
    g.GravaLinha(QStringLiteral("LINHA GRAVADA ANTES DA CONSULTA"));
    g_consultaLonga = true;
    Consulta& q = g.SQL(QStringLiteral("SELECT 1 AS EMPRESA, COUNT(*) AS N FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D"), true);
    while (!q.Eof()) {
        g.GravaLinha(q.texto(u"N"));
        g.Incrementa();
    }
    g.Fechar_Arquivo();
}

// Começa uma geração cujo segundo arquivo fica preso na consulta sem fim e espera ela chegar lá.
void gerarAteAConsultaLonga(FrmGerar* g)
{
    g_consultaLonga = false;
    g->definirConstrutores(busca({{"EMPENHO", construtorComErro}, {"LIQUIDACAO", construtorSemFim}}));
    g->BtnOkClick();
    ASSERT_TRUE(g->gerando());
    ASSERT_TRUE(esperar([] { return g_consultaLonga.load(); }));
}


TEST_F(Janelas, PartidaVerificaVersaoEArquivoAuxiliar)
{
    struct Caso {
        int script;
        bool arquivoAuxiliar;
        bool segue;
        const char* titulo;
    };
    const Caso casos[] = {{7245, true, true, "Receitas (ZORP x TCE)"}, {7244, true, false, "Atenção"}, {7300, false, false, "Importante"}};
    for (const Caso& c : casos) {
        Instalacao inst;
        inst.sql(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = ?"), {c.script});
        // Uma receita sem código do TCE: o aviso aparece e a partida segue.
        inst.sql(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.02.00', 'IPTU')"));
        inst.sql(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (1, 1, '1112.02.00', 'N')"));
        if (!c.arquivoAuxiliar)
            QFile::remove(inst.pastaTabdef() + QStringLiteral("/AM_RECEITAS_2015.xml"));
        ui->caixas.clear();
        FrmPrincipal p;
        p.definirModulo(&inst.dm());
        EXPECT_EQ(p.FormShow(), c.segue) << c.script;
        ASSERT_FALSE(ui->caixas.isEmpty()) << c.script;
        EXPECT_EQ(ui->caixas.last().titulo, QString::fromUtf8(c.titulo));
        if (c.segue) {
            EXPECT_EQ(p.painelCliente()->text(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
            EXPECT_EQ(p.painelExercicio()->text(), QStringLiteral("EXERC:2016"));
        }
    }
}

TEST_F(Janelas, PartidaComErroDeBancoNaConferenciaDasReceitasSegue)
{
    // Só versão e arquivo auxiliar encerram; o erro de estrutura vai para o tratador e a janela fica.
    Instalacao inst;
    {
        db::ParametrosConexao dono = teste::parametros(inst.bancoExercicio());
        dono.usuario = QStringLiteral("SYSDBA");
        db::Conexao(dono).executar(QStringLiteral("ALTER TABLE RECTAB DROP COD_TCE"));
    }
    ui->caixas.clear();
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    EXPECT_TRUE(p.FormShow());
    ASSERT_FALSE(ui->caixas.isEmpty());
    EXPECT_EQ(ui->caixas.last().titulo, QStringLiteral("ERRO DE ESTRUTURA"));
    EXPECT_TRUE(ui->caixas.last().texto.contains(QStringLiteral("COD_TCE"))) << ui->caixas.last().texto.toStdString();
}

TEST_F(Janelas, GeracaoPelaJanelaIgualALinhaDeComando)
{
    Instalacao inst;
    inst.sql(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('1001', 'Ação', 'P')"));
    inst.sql(QStringLiteral("INSERT INTO DESORC (EMPRESA, PODER, ORGAO, UNIDADE, PROGRAMA, PROJATIV) VALUES (1, '01', '02', '03', '0010', '1001')"));
    inst.desconectar();
    const QString destinoCli = inst.destino() + QStringLiteral("-cli");
    QDir().mkpath(destinoCli);
    QProcess cli;
    cli.start(QStringLiteral(XANTO_BIN "/app/xanto-gerar"),
              {QStringLiteral("--pasta-programa"), inst.pastaPrograma(), QStringLiteral("--entidade"), QStringLiteral("1"),
               QStringLiteral("--mes"), QStringLiteral("01"), QStringLiteral("--destino"), destinoCli});
    ASSERT_TRUE(cli.waitForFinished(120000));

    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    gerar(g);
    // Os mesmos arquivos, byte a byte; a ficha da remessa sai pelas duas, cada uma com a sua hora.
    const QStringList arquivos = QDir(destinoCli).entryList({QStringLiteral("*.rem")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(arquivos.isEmpty());
    EXPECT_EQ(QDir(inst.destino()).entryList({QStringLiteral("*.rem")}, QDir::Files, QDir::Name), arquivos);
    EXPECT_TRUE(QFile::exists(destinoCli + QStringLiteral("/REMESSA.json")) && QFile::exists(inst.destino() + QStringLiteral("/REMESSA.json")));
    for (const QString& a : arquivos) {
        QFile x(destinoCli + QLatin1Char('/') + a), y(inst.destino() + QLatin1Char('/') + a);
        ASSERT_TRUE(x.open(QIODevice::ReadOnly) && y.open(QIODevice::ReadOnly));
        EXPECT_EQ(x.readAll(), y.readAll()) << a.toStdString();
    }
    EXPECT_EQ(g->modeloArquivos()->rowCount(), arquivos.size());
    EXPECT_TRUE(g->painelSelecao()->isEnabled());
    EXPECT_TRUE(p.barraLateral()->isEnabled());
}

TEST_F(Janelas, ListaDeArquivosELogDepoisDeUmaGeracaoComErros)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    g->definirConstrutores(busca({{"EMPENHO", construtorComErro}, {"LIQUIDACAO", construtorVazio}}));
    gerar(g);

    ASSERT_EQ(g->modeloArquivos()->rowCount(), 2);
    EXPECT_EQ(texto(g, 0, 0), QStringLiteral("empenho.rem"));
    EXPECT_EQ(texto(g, 0, 1), QStringLiteral("Concluído!"));
    EXPECT_EQ(texto(g, 0, 2), QStringLiteral("EXECUÇÃO ORÇAMENTÁRIA"));
    EXPECT_EQ(texto(g, 0, 3), QStringLiteral("3"));
    EXPECT_EQ(texto(g, 0, 5), QStringLiteral("0 Kb"));
    EXPECT_EQ(texto(g, 0, 6), QStringLiteral("1 REGISTROS COM ERROS!"));
    EXPECT_EQ(celula(g, 0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 230, 230));
    EXPECT_EQ(texto(g, 1, 3), QStringLiteral("0"));
    EXPECT_TRUE(texto(g, 1, 6).isEmpty());
    EXPECT_EQ(g->arquivos()->indexWidget(celula(g, 0, 2)), nullptr); // barra de progresso retirada

    ASSERT_FALSE(ui->caixas.isEmpty());
    EXPECT_EQ(ui->caixas.last().titulo, QStringLiteral("ERRO"));
    EXPECT_EQ(ui->caixas.last().texto, QStringLiteral("Existem Arquivos Gerados com Erro!"));
    EXPECT_EQ(g->abas()->currentIndex(), 1);
    EXPECT_TRUE(g->abas()->isTabVisible(1));
    EXPECT_EQ(g->contaErros()->text(), QStringLiteral("1 Erro Encontrado."));
    EXPECT_TRUE(g->contaErros()->isVisibleTo(g)); // abaixo das abas, visível também no log
    EXPECT_EQ(g->filtroArquivo()->count(), 2); // TODOS e EMPENHO.REM
    ASSERT_EQ(g->filtroLog()->rowCount(), 1);
    EXPECT_EQ(g->filtroLog()->index(0, ModeloLog::Registro).data().toString(), QStringLiteral("2"));

    // A entrada inteira no painel de baixo, e a linha dela no visor de campos, destacada.
    g->gradeLog()->setCurrentIndex(g->filtroLog()->index(0, ModeloLog::Msg));
    EXPECT_TRUE(g->memoLog()->toPlainText().contains(QStringLiteral("Como resolver: Corrija no módulo Despesa")))
        << g->memoLog()->toPlainText().toStdString();
    EXPECT_TRUE(g->memoLog()->toPlainText().contains(QStringLiteral("linha 2"))) << g->memoLog()->toPlainText().toStdString();
    VisorCampos* visor = g->abrirLogNoVisor();
    ASSERT_NE(visor, nullptr);
    EXPECT_EQ(visor->grade()->currentIndex().row(), 1);
    const auto doLog = [visor](int linha) {
        for (const Achado& a : visor->modelo()->achados(linha, -1))
            if (a.descricao.contains(QStringLiteral("NÚMERO DO EMPENHO NÃO PODE SER VAZIO")))
                return true;
        return false;
    };
    EXPECT_TRUE(doLog(2));
    EXPECT_FALSE(doLog(1));
    EXPECT_TRUE(visor->modelo()->index(1, 0).data(Qt::BackgroundRole).isValid());
    visor->parentWidget() ? visor->parentWidget()->close() : visor->close();

    // Filtros: só advertências esconde o erro; de volta a todos, ele reaparece.
    g->filtroTipo()->setCurrentIndex(1);
    EXPECT_EQ(g->filtroLog()->rowCount(), 0);
    g->filtroTipo()->setCurrentIndex(2);
    g->filtroArquivo()->setCurrentText(QStringLiteral("LIQUIDACAO.REM"));
    g->filtroArquivo()->setCurrentIndex(1);
    EXPECT_EQ(g->filtroLog()->rowCount(), 1);

    g->imprimirLog();
    EXPECT_EQ(ui->previas, 1);
    EXPECT_EQ(ui->paginasImpressas, 1);
    // O PDF é proposto na pasta da remessa, com a entidade e o mês no nome.
    EXPECT_EQ(QDir::cleanPath(ui->pdfSugerido), QDir::cleanPath(inst.destino() + QStringLiteral("/Log de Erros - 001 - 01-2016.pdf")));

    // Ordem, filtro e rolagem da grade não passam para a geração seguinte: o erro dela aparece,
    // com as colunas da mensagem à vista.
    ORDENA_GRID(*g->filtroLog(), ModeloLog::Registro);
    g->filtroTipo()->setCurrentIndex(1);
    QScrollBar* rolagem = g->gradeLog()->horizontalScrollBar();
    ASSERT_GT(rolagem->maximum(), 0);
    rolagem->setValue(rolagem->maximum());
    gerar(g);
    EXPECT_EQ(g->filtroTipo()->currentIndex(), 2);
    EXPECT_EQ(g->filtroLog()->sortColumn(), -1);
    EXPECT_EQ(g->filtroLog()->rowCount(), 1);
    EXPECT_EQ(rolagem->value(), 0);
}

TEST_F(Janelas, CancelarDuranteUmaConsultaLongaVoltaAoRepousoEMarcaOArquivo)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    gerarAteAConsultaLonga(g);

    // Com a geração presa no banco, a janela segue atendendo: o relógio dela bate e o que é
    // postado na fila é entregue. A escolha e os grupos ficam fora de alcance.
    int batidas = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    relogio.start(10);
    ASSERT_TRUE(esperar([&] { return batidas >= 5; }));
    EXPECT_TRUE(g->gerando());
    EXPECT_FALSE(g->painelSelecao()->isEnabled());
    EXPECT_FALSE(g->botaoGerar()->isEnabled());
    EXPECT_FALSE(p.barraLateral()->isEnabled());
    // Progresso geral: o segundo dos dois arquivos da escolha.
    EXPECT_TRUE(g->rotuloGeral()->text().startsWith(QStringLiteral("Arquivo 2 de 2"))) << g->rotuloGeral()->text().toStdString();
    EXPECT_EQ(g->barraGeral()->maximum(), 2);
    // A barra geral recebe o valor no máximo a cada 50 ms.
    EXPECT_TRUE(esperar([g] { return g->barraGeral()->value() == 1; })) << g->barraGeral()->value();
    // A barra do arquivo corre enquanto o banco trabalha, antes do primeiro registro.
    ASSERT_TRUE(esperar([g] { return g->arquivos()->indexWidget(celula(g, 1, 2)) != nullptr; }));
    {
        // A barra inteira dentro da sua linha: nada cortado em cima nem embaixo.
        p.show();
        QCoreApplication::processEvents();
        auto* barra = g->arquivos()->indexWidget(celula(g, 1, 2))->findChild<QProgressBar*>();
        ASSERT_NE(barra, nullptr);
        const QRect linha = g->arquivos()->visualRect(celula(g, 1, 2));
        const QRect r(barra->mapTo(g->arquivos()->viewport(), QPoint(0, 0)), barra->size());
        EXPECT_TRUE(linha.contains(r)) << "linha " << linha.top() << "-" << linha.bottom() << ", barra " << r.top() << "-" << r.bottom();
    }

    g->botaoCancelar()->click();
    ASSERT_TRUE(esperar([g] { return !g->gerando(); }));

    // O arquivo parado fica como parcial e a lista diz que está incompleto; o anterior, inteiro.
    EXPECT_FALSE(QFile::exists(inst.destino() + QStringLiteral("/liquidacao.rem")));
    EXPECT_EQ(inst.linhas(QStringLiteral("liquidacao.rem.parcial")), QStringList{"LINHA GRAVADA ANTES DA CONSULTA"});
    EXPECT_TRUE(QFile::exists(inst.destino() + QStringLiteral("/empenho.rem")));
    ASSERT_EQ(g->modeloArquivos()->rowCount(), 2);
    EXPECT_EQ(texto(g, 1, 1), textoEstado(EstadoArquivo::Parado));
    EXPECT_EQ(texto(g, 1, 6), QStringLiteral("PARADO: INCOMPLETO, GRAVADO COMO .PARCIAL"));
    EXPECT_EQ(texto(g, 1, 3), QStringLiteral("1"));
    EXPECT_EQ(g->arquivos()->indexWidget(celula(g, 1, 2)), nullptr);
    EXPECT_EQ(texto(g, 0, 1), QStringLiteral("Concluído!"));
    EXPECT_EQ(textos().count(QStringLiteral("Progresso Cancelado")), 1);
    // O erro do primeiro arquivo está no log, e a aba do log aparece depois da parada.
    EXPECT_TRUE(g->abas()->isTabVisible(1));
    EXPECT_EQ(g->filtroLog()->rowCount(), 1);
    EXPECT_TRUE(g->painelSelecao()->isEnabled());
    EXPECT_TRUE(g->botaoGerar()->isEnabled());
    EXPECT_TRUE(p.barraLateral()->isEnabled());
}

TEST_F(Janelas, ArquivoInterrompidoPorErroMostraOEstadoEOErro)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    FuncaoConstrutor quebra = [](Geracao& ge) {
        ge.ctx.ArqREM = QStringLiteral("EMPENHO.REM");
        if (!ge.Cria_Arquivo())
            return;
        ge.GravaLinha(QStringLiteral("PRIMEIRA"));
        ge.SQL(QStringLiteral("SELECT * FROM TABELA_QUE_NAO_EXISTE"), true);
    };
    g->definirConstrutores(busca({{"EMPENHO", quebra}, {"LIQUIDACAO", construtorVazio}}));
    gerar(g);
    ASSERT_EQ(g->modeloArquivos()->rowCount(), 1);
    EXPECT_EQ(texto(g, 0, 1), textoEstado(EstadoArquivo::NaoGerado));
    EXPECT_EQ(inst.linhas(QStringLiteral("empenho.rem.parcial")), QStringList{"PRIMEIRA"});
    ASSERT_EQ(ui->caixas.size(), 1);
    EXPECT_TRUE(ui->caixas[0].texto.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"))) << ui->caixas[0].texto.toStdString();
    EXPECT_TRUE(g->botaoGerar()->isEnabled());
    EXPECT_TRUE(p.barraLateral()->isEnabled());
}

// EMPENHO.REM que espera o teste mexer na janela antes de seguir.
std::atomic<bool> g_esperando{false};
std::atomic<bool> g_seguir{false};
void construtorQueEspera(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("EMPENHO.REM");
    if (!g.Cria_Arquivo())
        return;
    g_esperando = true;
    while (!g_seguir)
        QThread::msleep(5);
    g.Fechar_Arquivo();
}

// Começa uma geração cujo primeiro arquivo espera o teste (g_seguir) e espera ela chegar lá.
void gerarAteOPrimeiroArquivo(FrmGerar* g)
{
    g_esperando = false;
    g_seguir = false;
    g->definirConstrutores(busca({{"EMPENHO", construtorQueEspera}, {"LIQUIDACAO", construtorVazio}}));
    g->BtnOkClick();
    ASSERT_TRUE(esperar([] { return g_esperando.load(); }));
}

TEST_F(Janelas, EscolhaMexidaDuranteAGeracaoNaoMudaAGeracao)
{
    // A lista de escolha é copiada na partida: desmarcar tudo no meio não tira o arquivo seguinte.
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    gerarAteOPrimeiroArquivo(g);
    g->marcarTodos()->setChecked(false);
    g_seguir = true;
    ASSERT_TRUE(esperar([g] { return !g->gerando(); }));
    EXPECT_EQ(g->modeloArquivos()->rowCount(), 2);
    EXPECT_TRUE(QFile::exists(inst.destino() + QStringLiteral("/liquidacao.rem")));
}

TEST_F(Janelas, FecharOuEscDuranteAGeracaoPerguntaAntes)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    p.show();
    FrmGerar* g = abrirGeracao(p, inst);
    gerarAteAConsultaLonga(g);
    const QString pergunta = QStringLiteral("Deseja cancelar a geração em andamento?");

    // "Não": nem o Esc, nem o fechar da janela filha, nem o da principal param a geração.
    ui->respostaPergunta = false;
    Q_EMIT g->findChild<QShortcut*>()->activated();
    g->parentWidget()->close();
    p.close();
    QCoreApplication::processEvents();
    EXPECT_EQ(textos(), QStringList(3, pergunta));
    EXPECT_TRUE(g->gerando());
    EXPECT_EQ(p.janelaGeracao(), g);
    EXPECT_TRUE(p.isVisible());

    // "Sim" ao fechar a principal: a geração para e então tudo fecha, sem mais caixas.
    ui->caixas.clear();
    ui->respostaPergunta = true;
    p.close();
    ASSERT_TRUE(esperar([&] { return !p.isVisible(); }));
    EXPECT_EQ(textos(), QStringList{pergunta});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.janelaGeracao(), nullptr);
    EXPECT_TRUE(QFile::exists(inst.destino() + QStringLiteral("/liquidacao.rem.parcial")));
}

TEST_F(Janelas, SimTardioDepoisDoFimDaGeracaoNaoFechaAJanela)
{
    // A geração termina enquanto "Deseja cancelar...?" está aberta: a pergunta é retirada, o
    // desfecho aparece, e o "Sim" que chega depois não fecha a janela (nem perde a lista e o log).
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    gerarAteOPrimeiroArquivo(g);
    ui->respostaPergunta = true;
    ui->aoPerguntar = [g] {
        g_seguir = true;
        esperar([g] { return !g->gerando(); });
    };
    Q_EMIT g->findChild<QShortcut*>()->activated();
    ui->aoPerguntar = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.janelaGeracao(), g);
    EXPECT_EQ(ui->desistencias, 1);
    ASSERT_EQ(ui->caixas.size(), 2);
    EXPECT_EQ(ui->caixas[0].texto, QStringLiteral("Deseja cancelar a geração em andamento?"));
    EXPECT_TRUE(ui->caixas[1].texto.startsWith(QStringLiteral("Arquivos Gerados com Sucesso!"))) << ui->caixas[1].texto.toStdString();
    EXPECT_EQ(g->modeloArquivos()->rowCount(), 2);

    // O mesmo pelo fechar da principal: ela fica aberta, agora e no fim da geração seguinte.
    p.show();
    gerarAteOPrimeiroArquivo(g);
    ui->aoPerguntar = [g] {
        g_seguir = true;
        esperar([g] { return !g->gerando(); });
    };
    p.close();
    ui->aoPerguntar = nullptr;
    EXPECT_TRUE(p.isVisible());
    g_seguir = true;
    gerar(g);
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.janelaGeracao(), g);
}

TEST_F(Janelas, EscFechaSoAJanelaDaFrente)
{
    // Geração, conferência e visor abertos: o Esc de cada uma fecha só ela, pela tecla de verdade.
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    p.show();
    QApplication::setActiveWindow(&p);
    FrmGerar* g = abrirGeracao(p, inst);
    g->definirConstrutores(busca({{"EMPENHO", construtorComErro}, {"LIQUIDACAO", construtorVazio}}));
    gerar(g);
    FrmConferir* f = abrirConferencia(g, inst.destino());
    ASSERT_TRUE(f->esperarConferencia());
    VisorCampos* v = abrirVisorCampos(f, inst.destino() + QStringLiteral("/empenho.rem"));
    QPointer<QWidget> conferencia(f), visor(v);
    for (QWidget* w : {static_cast<QWidget*>(v), static_cast<QWidget*>(f)}) {
        QWidget* alvo = w->focusWidget() ? w->focusWidget() : w;
        alvo->setFocus();
        QTest::keyClick(alvo, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(p.janelaGeracao(), g);
    }
    EXPECT_TRUE(visor.isNull());
    EXPECT_TRUE(conferencia.isNull());
    g->arquivos()->setFocus();
    QTest::keyClick(g->arquivos(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.janelaGeracao(), nullptr);
}

TEST_F(Janelas, CancelarEEscSemGeracaoFecham)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    // "Cancelar" e Esc, sem geração em andamento, fecham a janela inteira, moldura incluída.
    for (const bool porEsc : {false, true}) {
        FrmGerar* g = abrirGeracao(p, inst);
        ASSERT_EQ(p.janelaGeracao(), g);
        if (porEsc) {
            auto* esc = g->findChild<QShortcut*>();
            ASSERT_NE(esc, nullptr);
            EXPECT_EQ(esc->key(), QKeySequence(Qt::Key_Escape));
            Q_EMIT esc->activated();
        } else {
            g->BtnCancelClick();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(p.janelaGeracao(), nullptr) << (porEsc ? "Esc" : "Cancelar");
    }
}

TEST_F(Janelas, TelaPequenaDeixaGerarECancelarAVista)
{
    // 1024x600: a janela de geração cabe na área da principal (o que não cabe rola dentro das
    // abas) e os dois botões ficam inteiros à vista.
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    p.resize(1024, 600);
    p.show();
    FrmGerar* g = abrirGeracao(p, inst);
    QCoreApplication::processEvents();
    for (QWidget* w : {static_cast<QWidget*>(g->botaoGerar()), static_cast<QWidget*>(g->botaoCancelar())}) {
        EXPECT_TRUE(w->isVisible());
        const QRect r(w->mapTo(&p, QPoint(0, 0)), w->size());
        EXPECT_TRUE(p.rect().contains(r)) << w->objectName().toStdString() << " " << r.x() << "," << r.y();
    }
    EXPECT_LE(g->parentWidget()->frameGeometry().right(), p.centralWidget()->width());

    // No log, a descrição, o "Como Resolver" e a linha cabem na largura, sem rolar para o lado.
    g->definirConstrutores(busca({{"EMPENHO", construtorComErro}}));
    gerar(g);
    g->abas()->setCurrentWidget(g->gradeLog()->parentWidget()->parentWidget());
    QCoreApplication::processEvents();
    ASSERT_TRUE(g->gradeLog()->isVisible());
    QTableView* grade = g->gradeLog();
    for (const int c : {int(ModeloLog::Descricao), int(ModeloLog::Resolver), int(ModeloLog::Registro)})
        EXPECT_LE(grade->columnViewportPosition(c) + grade->columnWidth(c), grade->viewport()->width()) << c;
}

TEST_F(Janelas, DialogosDoQtEmPortugues)
{
    // Os botões e caixas do próprio Qt (seletor de pasta, prévia de impressão) falam português.
    ASSERT_TRUE(carregarTraducoesQt());
    QDialogButtonBox caixa(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(caixa.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
}

TEST_F(Janelas, SemNavegadorOuProgramaQueAbraAvisa)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    ui->abreFunciona = false;
    p.BtnSiteClick();
    ASSERT_EQ(ui->caixas.size(), 1);
    EXPECT_EQ(ui->caixas[0].icone, Icone::Aviso);
    EXPECT_TRUE(ui->caixas[0].texto.contains(QStringLiteral("/eContas/login.jsf"))) << ui->caixas[0].texto.toStdString();

    FrmGerar* g = abrirGeracao(p, inst);
    g->definirConstrutores(busca({{"LIQUIDACAO", construtorVazio}}));
    gerar(g);
    ui->caixas.clear();
    Q_EMIT g->arquivos()->doubleClicked(celula(g, 0, 0));
    ASSERT_EQ(ui->caixas.size(), 1);
    EXPECT_TRUE(ui->caixas[0].texto.contains(QStringLiteral("liquidacao.rem"))) << ui->caixas[0].texto.toStdString();
}

TEST_F(Janelas, ParametrosDaJanela)
{
    Instalacao inst;
    {
        FrmPrincipal p;
        p.definirModulo(&inst.dm());
        FrmGerar* g = abrirGeracao(p, inst);
        // Sem XANTOPARAM.INI: primeira entidade, janeiro, grupos marcados.
        EXPECT_EQ(g->entidades()->currentIndex(), 0);
        EXPECT_EQ(g->entidades()->currentText(), QStringLiteral("001 - PREFEITURA MUNICIPAL DE TESTE"));
        EXPECT_EQ(g->meses()->currentIndex(), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(g->grupo(i)->isChecked());
        g->pasta()->setText(inst.destino() + QLatin1Char('/'));
        g->entidades()->setCurrentIndex(1);
        g->meses()->setCurrentIndex(2);
        g->grupo(1)->setChecked(false);
        g->definirConstrutores(busca({}));
        gerar(g);
        const ArquivoIni ini = ArquivoIni::ler(g->caminhoParametros());
        EXPECT_EQ(ini.valor(QStringLiteral("XANTO"), QStringLiteral("ENTIDADE")), QStringLiteral("1"));
        EXPECT_EQ(ini.valor(QStringLiteral("XANTO"), QStringLiteral("REFERENCIA")), QStringLiteral("2"));
        EXPECT_EQ(ini.valor(QStringLiteral("XANTO"), QStringLiteral("CKCONT")), QStringLiteral("0"));
        EXPECT_EQ(ini.valor(QStringLiteral("XANTO"), QStringLiteral("CKORCA")), QStringLiteral("1"));
    }
    {
        FrmPrincipal p;
        p.definirModulo(&inst.dm());
        FrmGerar* g = p.BtnGerarClick();
        EXPECT_EQ(g->entidades()->currentIndex(), 1);
        EXPECT_EQ(g->meses()->currentIndex(), 2);
        EXPECT_FALSE(g->grupo(1)->isChecked());
        EXPECT_EQ(g->pasta()->text(), inst.destino() + QLatin1Char('/'));
    }
    {
        // Entidade além da lista: fica sem seleção e a geração pede uma; mês -1 vira janeiro.
        ArquivoIni ini = ArquivoIni::ler(QStringLiteral("/nao/existe"));
        ini.gravar(QStringLiteral("XANTO"), QStringLiteral("ENTIDADE"), QStringLiteral("9"));
        ini.gravar(QStringLiteral("XANTO"), QStringLiteral("REFERENCIA"), QStringLiteral("-1"));
        FrmPrincipal p;
        p.definirModulo(&inst.dm());
        FrmGerar* g0 = p.BtnGerarClick();
        ASSERT_TRUE(ini.salvar(g0->caminhoParametros()));
        FrmGerar* g = p.BtnGerarClick();
        EXPECT_EQ(g->entidades()->currentIndex(), -1);
        EXPECT_EQ(g->meses()->currentIndex(), 0);
        ui->caixas.clear();
        g->BtnOkClick();
        EXPECT_EQ(textos(), QStringList{"Selecione uma Entidade."});
    }
}

// "Todas as entidades" é o último item (as posições guardadas continuam valendo); o ensaio vem
// desmarcado. O lote pela janela: uma linha por entidade com os seus arquivos abaixo, o log e o
// filtro com a entidade, cada entidade na sua pasta, e com o ensaio nenhum diário travado.
TEST_F(Janelas, TodasAsEntidadesEEnsaio)
{
    Instalacao inst;
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2016-01-31'"));
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    ASSERT_EQ(g->entidades()->count(), 3);
    EXPECT_EQ(g->entidades()->itemText(0), QStringLiteral("001 - PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_EQ(g->entidades()->itemText(1), QStringLiteral("002 - CÂMARA MUNICIPAL DE TESTE"));
    EXPECT_EQ(g->entidades()->itemText(2), QStringLiteral("Todas as entidades"));
    EXPECT_EQ(g->ensaio()->text(), QStringLiteral("Ensaio (não travar o diário)"));
    EXPECT_FALSE(g->ensaio()->isChecked());
    EXPECT_TRUE(g->painelSelecao()->isAncestorOf(g->ensaio())); // presa durante a geração, como a entidade

    g->entidades()->setCurrentIndex(2);
    g->ensaio()->setChecked(true);
    g->meses()->setCurrentIndex(2);
    g->definirConstrutores(busca({{"EMPENHO", construtorComErro}, {"LIQUIDACAO", construtorVazio}}));
    gerar(g);

    // A entidade 1 tem o erro do construtor; a 2 sai limpa, mas no ensaio não trava.
    ASSERT_EQ(g->modeloArquivos()->rowCount(), 2);
    const QModelIndex entidades[] = {celula(g, 0, 0), celula(g, 1, 0)};
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(entidades[i].data().toString().startsWith(i == 0 ? QStringLiteral("Entidade 001") : QStringLiteral("Entidade 002")));
        ASSERT_EQ(g->modeloArquivos()->rowCount(entidades[i]), 2);
        EXPECT_EQ(texto(g, 0, 0, entidades[i]), QStringLiteral("empenho.rem"));
    }
    EXPECT_EQ(texto(g, 0, 6, entidades[0]), QStringLiteral("1 REGISTROS COM ERROS!"));
    EXPECT_TRUE(texto(g, 0, 6, entidades[1]).isEmpty());
    // O duplo clique abre o arquivo na pasta da entidade.
    ui->abertos.clear();
    Q_EMIT g->arquivos()->doubleClicked(celula(g, 0, 0, entidades[1]));
    EXPECT_EQ(ui->abertos, QStringList{inst.destino() + QStringLiteral("/entidade-002/empenho.rem")});
    // A remessa a conferir é a da entidade da linha selecionada (cada entidade é uma remessa).
    g->arquivos()->setCurrentIndex({});
    EXPECT_TRUE(g->pastaRemessa().isEmpty());
    g->arquivos()->setCurrentIndex(celula(g, 1, 0, entidades[1]));
    EXPECT_EQ(g->pastaRemessa(), inst.destino() + QStringLiteral("/entidade-002"));

    QStringList filtro;
    for (int i = 0; i < g->filtroArquivo()->count(); ++i)
        filtro.append(g->filtroArquivo()->itemText(i));
    EXPECT_EQ(filtro, (QStringList{"TODOS", "001 - EMPENHO.REM"}));
    ASSERT_EQ(g->filtroLog()->rowCount(), 1);
    EXPECT_EQ(g->filtroLog()->index(0, ModeloLog::Arquivo).data().toString(), QStringLiteral("001 - EMPENHO.REM"));
    g->filtroArquivo()->setCurrentIndex(1);
    EXPECT_EQ(g->filtroLog()->rowCount(), 1);
    // O relatório impresso agrupa pelo arquivo com a entidade.
    ASSERT_EQ(g->filtroLog()->entradasVisiveis().size(), 1);
    EXPECT_EQ(g->filtroLog()->entradasVisiveis()[0].ARQUIVO, QStringLiteral("001 - EMPENHO.REM"));

    ASSERT_FALSE(ui->caixas.isEmpty());
    EXPECT_EQ(ui->caixas.last().titulo, QStringLiteral("ERRO"));
    EXPECT_TRUE(ui->caixas.last().texto.contains(MensagemEnsaio)) << ui->caixas.last().texto.toStdString();
    // O resumo do lote em letra de largura fixa, uma linha por entidade.
    EXPECT_TRUE(ui->caixas.last().texto.contains(QStringLiteral("<pre>Entidade"))) << ui->caixas.last().texto.toStdString();
    EXPECT_TRUE(ui->caixas.last().texto.contains(QStringLiteral("\n002"))) << ui->caixas.last().texto.toStdString();
    for (const QString& pasta : {QStringLiteral("/entidade-001"), QStringLiteral("/entidade-002")}) {
        const ManifestoRemessa m = ManifestoRemessa::ler(inst.destino() + pasta + QStringLiteral("/REMESSA.json"));
        EXPECT_TRUE(m.ensaio) << pasta.toStdString();
        EXPECT_EQ(m.mes, QStringLiteral("03"));
        EXPECT_TRUE(QFile::exists(inst.destino() + pasta + QStringLiteral("/LOG_ERROS.XML")));
    }
    EXPECT_TRUE(QFile::exists(inst.destino() + QStringLiteral("/RESUMO.json")));
    auto c = inst.base().consultar(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA WHERE TRAVADIARIO IS NOT NULL"));
    ASSERT_TRUE(c.proximo());
    EXPECT_EQ(c.texto(0).trimmed(), QStringLiteral("0"));
    // A posição de "Todas" fica guardada como qualquer outra.
    EXPECT_EQ(ArquivoIni::ler(g->caminhoParametros()).valor(QStringLiteral("XANTO"), QStringLiteral("ENTIDADE")), QStringLiteral("2"));

    // "Cancelar" com a primeira entidade presa no banco para o lote inteiro: a segunda nem começa.
    const QString outra = inst.destino() + QStringLiteral("/parado");
    ASSERT_TRUE(QDir().mkpath(outra));
    g->pasta()->setText(outra + QLatin1Char('/'));
    g->ensaio()->setChecked(false);
    ui->caixas.clear();
    gerarAteAConsultaLonga(g);
    g->botaoCancelar()->click();
    ASSERT_TRUE(esperar([g] { return !g->gerando(); }));
    EXPECT_EQ(g->modeloArquivos()->rowCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(outra + QStringLiteral("/entidade-002")));
    EXPECT_TRUE(QFile::exists(outra + QStringLiteral("/entidade-001/liquidacao.rem.parcial")));
    ASSERT_EQ(ui->caixas.size(), 1);
    EXPECT_TRUE(ui->caixas.last().texto.startsWith(QStringLiteral("Progresso Cancelado")));
    EXPECT_TRUE(g->painelSelecao()->isEnabled());
}

TEST_F(Janelas, PastaInexistenteAbreOSeletor)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = p.BtnGerarClick();
    g->pasta()->setText(inst.destino() + QStringLiteral("/nao_existe"));
    ui->pastaEscolhida = inst.destino();
    g->BtnOkClick();
    EXPECT_EQ(textos(), QStringList{"Local onde o Arquivo será gerado Inexistente!"});
    EXPECT_EQ(g->pasta()->text(), QDir::toNativeSeparators(inst.destino()) + QDir::separator());
    EXPECT_TRUE(QDir(inst.destino()).entryList(QDir::Files).isEmpty());
}

TEST_F(Janelas, SemArquivoEscolhidoNaoGeraNemTrava)
{
    // Nada escolhido, pelos grupos ou pela lista: recusada antes de começar, com o diário como
    // estava e os arquivos da geração anterior intocados.
    Instalacao inst;
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2016-01-31' WHERE EMPRESA = 1"));
    inst.gravarNoDestino(QStringLiteral("empenho.rem"), "DO MES ANTERIOR\r\n");
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    g->meses()->setCurrentIndex(2); // março: uma geração limpa travaria o diário
    g->definirConstrutores(busca({{"EMPENHO", construtorComErro}, {"LIQUIDACAO", construtorVazio}}));
    for (const bool pelosGrupos : {true, false}) {
        for (int i = 0; i < 4; ++i)
            g->grupo(i)->setChecked(!pelosGrupos);
        if (!pelosGrupos)
            g->marcarTodos()->setChecked(false);
        ui->caixas.clear();
        g->BtnOkClick();
        EXPECT_FALSE(g->gerando());
        ASSERT_EQ(ui->caixas.size(), 1);
        EXPECT_EQ(ui->caixas[0].icone, Icone::Aviso);
        EXPECT_EQ(ui->caixas[0].texto, MensagemNadaEscolhido);
    }
    EXPECT_EQ(inst.bytes(QStringLiteral("empenho.rem")), QByteArray("DO MES ANTERIOR\r\n"));
    EXPECT_FALSE(QFile::exists(inst.destino() + QStringLiteral("/REMESSA.json")));
    EXPECT_FALSE(inst.diarioTravado());
}

TEST_F(Janelas, TecladoEAbrirPasta)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    p.show();
    QApplication::setActiveWindow(&p);
    FrmGerar* g = abrirGeracao(p, inst);
    g->arquivos()->setFocus();
    const struct {
        Qt::Key tecla;
        QWidget* campo;
    } casos[] = {{Qt::Key_M, g->meses()}, {Qt::Key_E, g->entidades()}, {Qt::Key_P, g->pasta()}};
    for (const auto& c : casos) {
        QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : g->arquivos();
        QTest::keyClick(alvo, c.tecla, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.campo) << QKeySequence(c.tecla).toString().toStdString();
    }
    // "Abrir pasta": a pasta de destino no gerenciador de arquivos; uma que não existe, avisada.
    auto* abrir = g->findChild<QPushButton*>(QStringLiteral("botaoAbrirPasta"));
    ASSERT_NE(abrir, nullptr);
    abrir->click();
    ASSERT_EQ(ui->abertos.size(), 1);
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(ui->abertos[0])), QDir::cleanPath(inst.destino()));
    g->pasta()->setText(inst.destino() + QStringLiteral("/nao_existe"));
    abrir->click();
    EXPECT_EQ(ui->abertos.size(), 1);
    ASSERT_EQ(ui->caixas.size(), 1);
    EXPECT_TRUE(ui->caixas[0].texto.contains(QStringLiteral("nao_existe"))) << ui->caixas[0].texto.toStdString();
}

TEST_F(Janelas, ListaDeEscolha)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    for (int i : {0, 2, 3})
        g->grupo(i)->setChecked(false);
    QStringList itens;
    for (int i = 0; i < g->escolha()->count(); ++i)
        itens.append(g->escolha()->item(i)->text());
    EXPECT_EQ(itens, (QStringList{"CONTAS", "MOVCONINICIAL", "MOVCONMENSAL", "MOVCONFINAL", "MOVCONDETALHE"}));

    g->grupo(2)->setChecked(true);
    g->marcarTodos()->setChecked(false);
    for (int i = 0; i < g->escolha()->count(); ++i)
        EXPECT_EQ(g->escolha()->item(i)->checkState(), Qt::Unchecked);
    g->marcarTodos()->setChecked(true);
    for (int i = 0; i < g->escolha()->count(); ++i) {
        QListWidgetItem* it = g->escolha()->item(i);
        const bool vetado = it->text().endsWith(QLatin1String("(Vetado)"));
        EXPECT_EQ(it->checkState(), vetado ? Qt::Unchecked : Qt::Checked) << it->text().toStdString();
        EXPECT_EQ(bool(it->flags() & Qt::ItemIsEnabled), !vetado);
    }
    // Arquivo desmarcado à mão: sem linha na lista e sem arquivo na pasta.
    for (int i = 0; i < g->escolha()->count(); ++i)
        if (g->escolha()->item(i)->text() == QLatin1String("EMPENHO"))
            g->escolha()->item(i)->setCheckState(Qt::Unchecked);
    g->definirConstrutores(busca({{"EMPENHO", construtorComErro}, {"LIQUIDACAO", construtorVazio}}));
    gerar(g);
    ASSERT_EQ(g->modeloArquivos()->rowCount(), 1);
    EXPECT_EQ(texto(g, 0, 0), QStringLiteral("liquidacao.rem"));
    EXPECT_FALSE(QFile::exists(inst.destino() + QStringLiteral("/empenho.rem")));
}

TEST_F(Janelas, OrdenacaoDoLogPeloTitulo)
{
    ModeloLog m;
    FiltroLog f;
    f.setSourceModel(&m);
    auto e = [](const char* arq, int reg) {
        EntradaLog x;
        x.STATUS = QStringLiteral("ERRO");
        x.ARQUIVO = QString::fromLatin1(arq);
        x.REGISTRO = reg;
        return x;
    };
    m.definir({e("B.REM", 10), e("A.REM", 2), e("C.REM", 7)});
    auto coluna = [&](int c) {
        QStringList l;
        for (int r = 0; r < f.rowCount(); ++r)
            l.append(f.index(r, c).data().toString());
        return l;
    };
    ORDENA_GRID(f, ModeloLog::Registro);
    EXPECT_EQ(coluna(ModeloLog::Registro), (QStringList{"2", "7", "10"})); // número, não texto
    ORDENA_GRID(f, ModeloLog::Registro);
    EXPECT_EQ(coluna(ModeloLog::Registro), (QStringList{"10", "7", "2"}));
    ORDENA_GRID(f, ModeloLog::Registro);
    EXPECT_EQ(coluna(ModeloLog::Registro), (QStringList{"2", "7", "10"}));
    ORDENA_GRID(f, ModeloLog::Arquivo);
    EXPECT_EQ(coluna(ModeloLog::Arquivo), (QStringList{"A.REM", "B.REM", "C.REM"}));
}

TEST_F(Janelas, LogVazioNaoImprimeEBotoesDaJanelaPrincipal)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    g->imprimirLog();
    EXPECT_EQ(textos(), QStringList{"Não há registros para Imprimir!!!"});
    EXPECT_EQ(ui->previas, 0);

    ui->caixas.clear();
    p.BtnErrosClick(); // ainda não há LOG_ERROS.XML
    ASSERT_EQ(ui->caixas.size(), 1);
    EXPECT_EQ(ui->caixas[0].texto, QStringLiteral("Arquivo de Log não Econtrado!"));

    g->definirConstrutores(busca({}));
    gerar(g); // geração limpa: log salvo vazio
    ui->caixas.clear();
    p.BtnErrosClick();
    ASSERT_EQ(ui->caixas.size(), 1);
    EXPECT_EQ(ui->caixas[0].titulo, QStringLiteral("Aviso"));

    p.BtnSiteClick();
    ASSERT_FALSE(ui->abertos.isEmpty());
    EXPECT_TRUE(ui->abertos.last().endsWith(QStringLiteral("/eContas/login.jsf")));

    // "Sair" com a geração aberta fecha a janela filha; sem janela, pergunta (e o "Não" fica).
    ui->caixas.clear();
    p.SbSairClick();
    EXPECT_TRUE(ui->caixas.isEmpty());
    QCoreApplication::processEvents();
    p.SbSairClick();
    ASSERT_EQ(ui->caixas.size(), 1);
    EXPECT_EQ(ui->caixas[0].texto, QStringLiteral("Deseja sair do Sistema?"));
    EXPECT_EQ(ui->encerramentos, 0);
}

TEST_F(Janelas, ErrosTraduzidosNoTratadorUnico)
{
    struct Caso {
        std::function<void()> lancar;
        const char* inicio;
        int encerramentos;
    };
    const Caso casos[] = {
        {[] { throw ErroConversao(QStringLiteral("'2016-12-31' não é uma data válida")); }, "Data ou Número Inválido.", 0},
        {[] { throw ErroBanco(QStringLiteral("lock conflict"), {335544345}, -901); }, "O seguinte erro ocorreu...", 0},
        {[] { throw ErroBanco(QStringLiteral("x"), {335544451}, -913); }, "A atualização atual conflita", 0},
        {[] { throw ErroInicializacao(QStringLiteral("Erro na Base de Dados"), QStringLiteral("Base ausente")); }, "Base ausente", 1},
        // A pasta que não aceita gravação: o texto do sistema em inglês não chega à tela.
        {[] { throw Erro(QStringLiteral("Não foi possível usar a pasta /dados/remessa para a geração (Operation not permitted).")); },
         "O seguinte erro ocorreu...", 0},
    };
    for (const Caso& c : casos) {
        ui->caixas.clear();
        ui->encerramentos = 0;
        protegido(nullptr, c.lancar);
        ASSERT_EQ(ui->caixas.size(), 1);
        EXPECT_TRUE(ui->caixas[0].texto.startsWith(QString::fromUtf8(c.inicio))) << ui->caixas[0].texto.toStdString();
        EXPECT_EQ(ui->caixas[0].icone, Icone::Erro) << c.inicio;
        EXPECT_EQ(ui->encerramentos, c.encerramentos);
    }
    EXPECT_FALSE(ui->caixas[0].texto.contains(QStringLiteral("Operation"))) << ui->caixas[0].texto.toStdString();
    EXPECT_TRUE(ui->caixas[0].texto.contains(QStringLiteral("a pasta não aceita gravação por este usuário: escolha outra pasta")))
        << ui->caixas[0].texto.toStdString();
    // O impasse encerra o programa depois da mensagem.
    ui->caixas.clear();
    ui->encerramentos = 0;
    Traducao t = Tratar_Erro(QStringLiteral("deadlock; update conflicts with concurrent update"), nullptr);
    EXPECT_TRUE(t.encerrarPrograma);
}

} // namespace
