// As janelas do contador na plataforma offscreen, sobre uma instalação real: partida, geração
// pela janela, parada, XANTOPARAM.INI, lista de escolha, log (ordenação e impressão) e erros.
#include "apoio/Instalacao.h"
#include "app/gui/FrmGerar.h"
#include "app/gui/FrmPrincipal.h"
#include "app/gui/Interacao.h"
#include "app/gui/RelLog.h"
#include "config/Ini.h"
#include "config/TrataErros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace xanto;
using namespace xanto::gui;
using teste::Instalacao;

namespace {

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
    int paginasImpressas = 0;
    int encerramentos = 0;
    QString pastaEscolhida;
    QStringList abertos;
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
        return false;
    }
    QString escolherPasta(QWidget*, const QString&) override { return pastaEscolhida; }
    void visualizarImpressao(QWidget*, const QString&, const std::function<void(QPrinter*)>& desenhar) override
    {
        ++previas;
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
        return true;
    }
    bool abrirArquivo(const QString& caminho) override
    {
        abertos.append(caminho);
        return true;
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
    g->BtnOkClick();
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
    EXPECT_EQ(g->arquivos()->topLevelItemCount(), arquivos.size());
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
    g->BtnOkClick();

    ASSERT_EQ(g->arquivos()->topLevelItemCount(), 2);
    QTreeWidgetItem* empenho = g->arquivos()->topLevelItem(0);
    EXPECT_EQ(empenho->text(0), QStringLiteral("empenho.rem"));
    EXPECT_EQ(empenho->text(1), QStringLiteral("Concluído!"));
    EXPECT_EQ(empenho->text(2), QStringLiteral("EXECUÇÃO ORÇAMENTÁRIA"));
    EXPECT_EQ(empenho->text(3), QStringLiteral("3"));
    EXPECT_EQ(empenho->text(5), QStringLiteral("0 Kb"));
    EXPECT_EQ(empenho->text(6), QStringLiteral("1 REGISTROS COM ERROS!"));
    EXPECT_EQ(empenho->background(0).color(), QColor(255, 230, 230));
    QTreeWidgetItem* liquidacao = g->arquivos()->topLevelItem(1);
    EXPECT_EQ(liquidacao->text(3), QStringLiteral("0"));
    EXPECT_TRUE(liquidacao->text(6).isEmpty());
    EXPECT_EQ(g->arquivos()->itemWidget(empenho, 2), nullptr); // barra de progresso retirada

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

    // Ordem e filtro escolhidos não passam para a geração seguinte: o erro dela aparece.
    ORDENA_GRID(*g->filtroLog(), ModeloLog::Registro);
    g->filtroTipo()->setCurrentIndex(1);
    g->BtnOkClick();
    EXPECT_EQ(g->filtroTipo()->currentIndex(), 2);
    EXPECT_EQ(g->filtroLog()->sortColumn(), -1);
    EXPECT_EQ(g->filtroLog()->rowCount(), 1);
}

TEST_F(Janelas, CancelarNoMeioDaGeracao)
{
    Instalacao inst;
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = abrirGeracao(p, inst);
    static FrmGerar* janela = nullptr;
    janela = g;
    FuncaoConstrutor longo = [](Geracao& ge) {
        ge.ctx.ArqREM = QStringLiteral("EMPENHO.REM");
        if (!ge.Cria_Arquivo())
            return;
        Consulta& q = ge.SQL(QStringLiteral("WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 50) "
                                            "SELECT 1 AS EMPRESA, I FROM N"),
                             true);
        while (!q.Eof()) {
            ge.GravaLinha(q.texto(u"I"));
            if (q.RecNo() == 10)
                janela->BtnCancelClick(); // o usuário clica em "Cancelar" durante o arquivo
            ge.Incrementa();
        }
        ge.Fechar_Arquivo();
    };
    g->definirConstrutores(busca({{"EMPENHO", longo}, {"LIQUIDACAO", construtorVazio}}));
    g->BtnOkClick();
    // O arquivo parado fica como parcial, com o que foi gravado, e a lista diz que está incompleto.
    EXPECT_FALSE(QFile::exists(inst.destino() + QStringLiteral("/empenho.rem")));
    EXPECT_EQ(inst.linhas(QStringLiteral("empenho.rem.parcial")).size(), 10);
    EXPECT_FALSE(QFile::exists(inst.destino() + QStringLiteral("/liquidacao.rem")));
    ASSERT_EQ(g->arquivos()->topLevelItemCount(), 1);
    EXPECT_EQ(g->arquivos()->topLevelItem(0)->text(6), QStringLiteral("PARADO: INCOMPLETO, GRAVADO COMO .PARCIAL"));
    EXPECT_EQ(g->arquivos()->topLevelItem(0)->text(3), QStringLiteral("10"));
    EXPECT_EQ(textos().count(QStringLiteral("Progresso Cancelado")), 1);
    EXPECT_FALSE(g->gerando());
    EXPECT_TRUE(g->botaoGerar()->isEnabled());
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
        g->BtnOkClick();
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
    g->BtnOkClick();
    ASSERT_EQ(g->arquivos()->topLevelItemCount(), 1);
    EXPECT_EQ(g->arquivos()->topLevelItem(0)->text(0), QStringLiteral("liquidacao.rem"));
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
    g->BtnOkClick(); // geração limpa: log salvo vazio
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
    };
    for (const Caso& c : casos) {
        ui->caixas.clear();
        ui->encerramentos = 0;
        protegido(nullptr, c.lancar);
        ASSERT_EQ(ui->caixas.size(), 1);
        EXPECT_TRUE(ui->caixas[0].texto.startsWith(QString::fromUtf8(c.inicio))) << ui->caixas[0].texto.toStdString();
        EXPECT_EQ(ui->encerramentos, c.encerramentos);
    }
    // O impasse encerra o programa depois da mensagem.
    ui->caixas.clear();
    ui->encerramentos = 0;
    Traducao t = Tratar_Erro(QStringLiteral("deadlock; update conflicts with concurrent update"), nullptr);
    EXPECT_TRUE(t.encerrarPrograma);
}

} // namespace
