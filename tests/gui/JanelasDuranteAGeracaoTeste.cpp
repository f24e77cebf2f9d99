// A janela de geração enquanto uma geração corre: cancelar no meio de uma consulta longa, mexer na
// escolha, fechar ou Esc (pergunta antes; um "Sim" tardio não fecha nada), Esc só na janela da
// frente, e cancelar ou Esc sem geração.
#include "JanelasApoio.h"

using namespace xanto;
using namespace xanto::gui;
using namespace xanto::teste::janelas;
using teste::Instalacao;

namespace {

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

} // namespace
