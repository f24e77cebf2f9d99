// A janela "Configurar conexão": na primeira vez de quem instalou pelo pacote (sem ZORP.INI na
// pasta do programa do usuário) ela abre no lugar da mensagem que encerra o programa; uma pasta
// errada diz o que falta e não grava nada; a certa grava o ZORP.INI que a linha de comando lê.
// Numa instalação com o ZORP.INI ao lado do executável, a mensagem de sempre.
#include "apoio/Instalacao.h"
#include "apoio/Processos.h"
#include "apoio/VariavelTemporaria.h"
#include "app/gui/FrmPrincipal.h"
#include "config/Caminhos.h"
#include "config/TrataErros.h"
#include "screens/FrmConexao.h"
#include "ui/Interacao.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace xanto;
using namespace xanto::telas;

namespace {

class InteracaoTeste : public gui::Interacao {
public:
    QStringList textos;
    QString pastaEscolhida;
    int perguntas = 0;
    void mensagem(QWidget*, const QString&, gui::Icone, const QString& texto) override { textos.append(texto); }
    bool pergunta(QWidget*, const QString&, const QString&, bool) override
    {
        ++perguntas;
        return true;
    }
    QString escolherPasta(QWidget*, const QString&) override { return pastaEscolhida; }
    void visualizarImpressao(QWidget*, const QString&, const std::function<void(QPrinter*)>&, const QString&) override {}
    bool abrirEndereco(const QString&) override { return true; }
    bool abrirArquivo(const QString&) override { return true; }
    bool iniciarPrograma(const QString&, const QStringList&) override { return true; }
    void encerrarPrograma() override {}
};

// Quando a janela modal aparecer, `agir` a conduz (e a fecha); devolve quantas vezes apareceu.
class NaJanela {
public:
    explicit NaJanela(std::function<void(FrmConexao&)> agir) : m_agir(std::move(agir))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* j = qobject_cast<FrmConexao*>(QApplication::activeModalWidget());
            if (!j || !j->isVisible() || m_vista == j)
                return;
            m_vista = j;
            ++aberturas;
            m_agir(*j);
            if (j->isVisible())
                j->reject();
        });
        m_timer.start(20);
    }
    int aberturas = 0;

private:
    std::function<void(FrmConexao&)> m_agir;
    QTimer m_timer;
    FrmConexao* m_vista = nullptr;
};

class ConexaoJanela : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto nova = std::make_unique<InteracaoTeste>();
        ui = nova.get();
        gui::definirInteracao(std::move(nova));
    }
    void TearDown() override
    {
        gui::definirInteracao(nullptr);
        definirPastaPrograma(QString());
    }
    InteracaoTeste* ui = nullptr;
};

TEST_F(ConexaoJanela, PrimeiraVezGravaOZorpIniQueALinhaDeComandoLe)
{
    teste::Instalacao inst;
    inst.desconectar();
    const QString cidade = QDir::cleanPath(QFileInfo(inst.bancoExercicio()).absolutePath() + QStringLiteral("/.."));
    QTemporaryDir usuario, vazia;
    teste::VariavelTemporaria pastaUsuario("XANTO_PASTA_PROGRAMA", usuario.path());
    definirPastaPrograma(usuario.path());
    const QString pastaIni = camIniUsuario();
    ASSERT_TRUE(acharArquivo(pastaIni, QStringLiteral("ZORP.INI")).isEmpty());

    QString achadoRuim, achadoBom;
    bool abertaDepoisDaRecusa = false;
    {
        NaJanela janela([&](FrmConexao& j) {
            EXPECT_EQ(j.windowTitle(), QStringLiteral("Configurar conexão"));
            EXPECT_TRUE(j.opcaoLocal()->isChecked());
            j.campoAno()->setValue(2016);
            // Pasta sem as bases: diz o que falta e não grava nem fecha.
            j.campoPasta()->setText(vazia.path());
            j.botaoSalvar()->click();
            achadoRuim = j.resultado()->text();
            abertaDepoisDaRecusa = j.isVisible() && !QFileInfo::exists(juntar(usuario.path(), QStringLiteral("ZORP.INI")));
            // A pasta certa, pelo seletor.
            ui->pastaEscolhida = cidade;
            j.botaoEscolher()->click();
            j.botaoTestar()->click();
            achadoBom = j.resultado()->text();
            j.botaoSalvar()->click();
        });
        EXPECT_TRUE(primeiraConfiguracao(pastaIni));
        EXPECT_EQ(janela.aberturas, 1);
    }
    EXPECT_TRUE(abertaDepoisDaRecusa);
    EXPECT_TRUE(achadoRuim.startsWith(QStringLiteral("Base de dados do exercício não encontrada: ") + vazia.path()))
        << achadoRuim.toStdString();
    ASSERT_FALSE(ui->textos.isEmpty());
    EXPECT_TRUE(ui->textos.first().startsWith(QStringLiteral("O ZORP.INI não foi gravado"))) << ui->textos.first().toStdString();
    EXPECT_TRUE(achadoBom.contains(QStringLiteral("Base do exercício aberta"))) << achadoBom.toStdString();
    EXPECT_TRUE(achadoBom.contains(QStringLiteral("AM_RECEITAS_2015.xml encontrado")));

    const ArquivoIni gravado = ArquivoIni::ler(juntar(usuario.path(), QStringLiteral("ZORP.INI")));
    EXPECT_EQ(gravado.valor(QStringLiteral("ZORP"), QStringLiteral("Ano")), QStringLiteral("2016"));
    EXPECT_EQ(gravado.valor(QStringLiteral("ZORP"), QStringLiteral("Caminho_Base_Dados")), cidade + u'/');

    // A linha de comando, sem --pasta-programa, acha o ZORP.INI do usuário e gera.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("XANTO_PASTA_PROGRAMA"), usuario.path());
    const teste::Execucao e = teste::rodarGerar(
        {QStringLiteral("--entidade"), QStringLiteral("1"), QStringLiteral("--mes"), QStringLiteral("01"), QStringLiteral("--destino"), inst.destino()},
        ambiente);
    EXPECT_TRUE(e.codigo == 0 || e.codigo == 1) << e.codigo << e.erros.toStdString();

    // Pela barra lateral, a mesma janela, com o que foi gravado.
    gui::FrmPrincipal principal;
    principal.definirTelaConexao([](QWidget* pai) { abrirTelaConexao(pai); });
    QString pastaMostrada;
    NaJanela deNovo([&](FrmConexao& j) { pastaMostrada = j.campoPasta()->text(); });
    QPushButton* botao = nullptr;
    for (QPushButton* b : principal.barraLateral()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Configurar conexão"))
            botao = b;
    ASSERT_NE(botao, nullptr);
    botao->click();
    EXPECT_EQ(deNovo.aberturas, 1);
    EXPECT_EQ(pastaMostrada, QDir::toNativeSeparators(cidade + u'/'));
}

// Um ZORP.INI do usuário que aponta para a pasta errada: depois da mensagem, a janela para
// corrigir, já com o que estava gravado; gravada a pasta certa, a partida tenta de novo.
TEST_F(ConexaoJanela, BaseQueNaoAbreOfereceAJanela)
{
    teste::Instalacao inst;
    inst.desconectar();
    const QString cidade = QDir::cleanPath(QFileInfo(inst.bancoExercicio()).absolutePath() + QStringLiteral("/.."));
    QTemporaryDir usuario;
    teste::VariavelTemporaria pastaUsuario("XANTO_PASTA_PROGRAMA", usuario.path());
    definirPastaPrograma(usuario.path());
    ArquivoIni errado;
    errado.gravar(QStringLiteral("ZORP"), QStringLiteral("Ano"), QStringLiteral("2016"));
    errado.gravar(QStringLiteral("ZORP"), QStringLiteral("Caminho_Base_Dados"), QStringLiteral("/nao/existe/"));
    errado.gravar(QStringLiteral("XANTO"), QStringLiteral("TempoEsperaBloqueio"), QStringLiteral("5"));
    ASSERT_TRUE(errado.salvar(juntar(usuario.path(), QStringLiteral("ZORP.INI"))));

    QString mostrada;
    NaJanela janela([&](FrmConexao& j) {
        mostrada = j.campoPasta()->text();
        j.campoPasta()->setText(cidade);
        j.botaoSalvar()->click();
    });
    EXPECT_TRUE(corrigirConexao());
    EXPECT_EQ(ui->perguntas, 1);
    EXPECT_EQ(mostrada, QStringLiteral("/nao/existe/"));
    const ArquivoIni gravado = ArquivoIni::ler(juntar(usuario.path(), QStringLiteral("ZORP.INI")));
    EXPECT_EQ(gravado.valor(QStringLiteral("ZORP"), QStringLiteral("Caminho_Base_Dados")), cidade + u'/');
    EXPECT_EQ(gravado.valor(QStringLiteral("XANTO"), QStringLiteral("TempoEsperaBloqueio")), QStringLiteral("5"));
}

// A instalação do sistema contábil (ZORP.INI esperado ao lado do executável): sem janela, a
// mensagem que encerra o programa; a base que não abre não oferece janela nenhuma.
TEST_F(ConexaoJanela, InstalacaoDoSistemaContabilMantemAMensagem)
{
    QTemporaryDir programa, usuario;
    teste::VariavelTemporaria pastaUsuario("XANTO_PASTA_PROGRAMA", usuario.path());
    definirPastaPrograma(programa.path());
    {
        NaJanela janela([](FrmConexao&) {});
        EXPECT_FALSE(primeiraConfiguracao(camIniUsuario()));
        EXPECT_EQ(janela.aberturas, 0);
    }
    EXPECT_EQ(ui->textos, QStringList{QStringLiteral("Arquivo de configuração ZORP.INI não encontrado em ") +
                                      QDir::toNativeSeparators(programa.path() + u'/') + QChar(13) +
                                      QStringLiteral("O Sistema será finalizado.")});
    EXPECT_FALSE(corrigirConexao());
    EXPECT_EQ(ui->perguntas, 0);

    // Pela barra lateral, o ZORP.INI da suíte é só consultado: "Salvar" fica desligado.
    ArquivoIni suite;
    suite.gravar(QStringLiteral("ZORP"), QStringLiteral("Servidor"), QStringLiteral("contab"));
    ASSERT_TRUE(suite.salvar(juntar(programa.path(), QStringLiteral("ZORP.INI"))));
    bool salvarLigado = true;
    NaJanela consulta([&](FrmConexao& j) { salvarLigado = j.botaoSalvar()->isEnabled(); });
    abrirTelaConexao(nullptr);
    EXPECT_EQ(consulta.aberturas, 1);
    EXPECT_FALSE(salvarLigado);
}

} // namespace
