// A janela principal do contador na plataforma offscreen, sobre uma instalação real: partida,
// diálogos do Qt em português, o que não abre, o log vazio e o tratador único de erros.
#include "JanelasApoio.h"

using namespace xanto;
using namespace xanto::gui;
using namespace xanto::teste::janelas;
using teste::Instalacao;

namespace {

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
