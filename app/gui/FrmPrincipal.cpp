/*
 * Builds and drives the main window: a header strip with the exit button, a collapsible sidebar
 * whose buttons open generation, the error-log report, the E-Contas site, the remittance check and
 * the configuration screens, an MDI area for child windows, and a status bar refreshed every
 * second. FormShow must run after definirModulo, because it fills the client panels and runs the
 * start-up checks through the data module. At most one FrmGerar is kept in the MDI area; its
 * geracaoIniciada and geracaoTerminada signals disable and re-enable the sidebar, and with
 * m_fecharAoTerminar let closeEvent postpone closing until a running generation stops.
 */
#include "app/gui/FrmPrincipal.h"

#include "app/gui/FrmAguarde.h"
#include "app/gui/FrmConferir.h"
#include "app/gui/FrmGerar.h"
#include "ui/Icones.h"
#include "ui/Interacao.h"
#include "app/gui/RelLog.h"
#include "config/Ajustes.h"
#include "config/Caminhos.h"
#include "db/ModuloDados.h"
#include "engine/Partida.h"
#include "util/Funcoes.h"
#include "util/Relogio.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace xanto::gui {

// Grupo recolhível da barra lateral: um título que abre e fecha a lista de botões.
class GrupoLateral : public QWidget {
public:
    // Starts expanded: the title button is checked and shows a down arrow.
    GrupoLateral(const QString& titulo, QWidget* pai = nullptr) : QWidget(pai)
    {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 6);
        l->setSpacing(2);
        m_titulo = new QToolButton;
        m_titulo->setText(titulo);
        m_titulo->setCheckable(true);
        m_titulo->setChecked(true);
        m_titulo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_titulo->setArrowType(Qt::DownArrow);
        m_titulo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_titulo->setObjectName(QStringLiteral("tituloGrupo"));
        l->addWidget(m_titulo);
        m_corpo = new QWidget;
        m_lista = new QVBoxLayout(m_corpo);
        m_lista->setContentsMargins(8, 2, 4, 2);
        l->addWidget(m_corpo);
        // abrir sets the same checked state again; since setChecked with an unchanged value emits
        // no toggled, this does not loop.
        connect(m_titulo, &QToolButton::toggled, this, [this](bool aberto) { abrir(aberto); });
    }
    // Buttons stack in the order they are added, so the sidebar order follows the call order in
    // montar.
    QPushButton* botao(const QString& texto, const QIcon& icone = {})
    {
        auto* b = new QPushButton(icone, texto);
        b->setObjectName(QStringLiteral("botaoLateral"));
        m_lista->addWidget(b);
        return b;
    }
    // Also called from outside (FormShow collapses both groups). Setting the checked state here
    // keeps the arrow, the body and the button in step, whichever side started the change.
    void abrir(bool aberto)
    {
        m_titulo->setChecked(aberto);
        m_titulo->setArrowType(aberto ? Qt::DownArrow : Qt::RightArrow);
        m_corpo->setVisible(aberto);
    }

private:
    QToolButton* m_titulo = nullptr;
    QWidget* m_corpo = nullptr;
    QVBoxLayout* m_lista = nullptr;
};

// Without that executable next to the program, the window keeps the default title.
FrmPrincipal::FrmPrincipal(QWidget* pai) : QMainWindow(pai)
{
    // Título com a versão quando o executável do módulo está na pasta do programa.
    if (QFileInfo::exists(juntar(pastaPrograma(), QStringLiteral("XANTO2015.exe"))))
        setWindowTitle(QStringLiteral("ZORP 8.0 - MÓDULO TCE-AM Versão : ") + GetBuildInfo());
    setWindowIcon(iconePrograma());
    montar();
}

FrmPrincipal::~FrmPrincipal() = default;

void FrmPrincipal::montar()
{
    // Object names set below (faixa, lateral, tituloGrupo, botaoLateral) are what these selectors
    // match, so renaming a widget drops its style.
    setStyleSheet(QStringLiteral(
        "#faixa{background:qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #0D47A1, stop:1 #1976D2);}"
        "#faixa QLabel{color:white;}"
        "#lateral{background:#ECEFF1; border-right:1px solid #B0BEC5;}"
        "#tituloGrupo{background:#CFD8DC; border:none; padding:6px; font-weight:bold; text-align:left;}"
        "#botaoLateral{text-align:left; padding:6px 8px;}"
        // Quem anda pelo teclado vê onde está: a folha de estilo tira o contorno de foco nativo.
        "#botaoLateral:focus, #tituloGrupo:focus{border:2px solid #1565C0;}"));

    auto* central = new QWidget;
    auto* vertical = new QVBoxLayout(central);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);

    auto* faixa = new QWidget;
    faixa->setObjectName(QStringLiteral("faixa"));
    faixa->setFixedHeight(56);
    auto* lf = new QHBoxLayout(faixa);
    auto* marca = new QLabel;
    marca->setPixmap(logotipo(40));
    lf->addWidget(marca);
    auto* nome = new QLabel(QStringLiteral("Xanto  ·  Gerador E-Contas  ·  TCE-AM"));
    QFont fn = nome->font();
    fn.setPointSizeF(fn.pointSizeF() * 1.5);
    fn.setBold(true);
    nome->setFont(fn);
    lf->addWidget(nome);
    lf->addStretch(1);
    auto* sair = new QPushButton(QStringLiteral("Sair"));
    sair->setIcon(iconeArquivo(IconeArquivo::ComErros));
    sair->setToolTip(QStringLiteral("Fecha a janela aberta ou sai do sistema"));
    lf->addWidget(sair);
    vertical->addWidget(faixa);

    auto* corpo = new QHBoxLayout;
    corpo->setSpacing(0);
    m_lateral = new QWidget;
    m_lateral->setObjectName(QStringLiteral("lateral"));
    m_lateral->setFixedWidth(220);
    auto* ll = new QVBoxLayout(m_lateral);
    m_grupoGerar = new GrupoLateral(QStringLiteral("Gerador E-Contas"));
    auto* bErros = m_grupoGerar->botao(QStringLiteral("Log de Erros"), iconeArquivo(IconeArquivo::Advertencias));
    auto* bSite = m_grupoGerar->botao(QStringLiteral(" Site E-Contas"), iconePrograma());
    auto* bGerar = m_grupoGerar->botao(QStringLiteral("Gerar Arquivos"), iconeArquivo(IconeArquivo::Sucesso));
    auto* bConferir = m_grupoGerar->botao(QStringLiteral("Conferir Remessa"), iconeArquivo(IconeArquivo::Sucesso));
    m_grupoConfig = new GrupoLateral(QStringLiteral("Configurações"));
    auto* bRec = m_grupoConfig->botao(QStringLiteral("Relacionar Receitas"), iconeArquivo(IconeArquivo::SemRegistros));
    // The trailing spaces in the label are part of the text shown.
    auto* bEnt = m_grupoConfig->botao(QStringLiteral("Entidades                    "), iconeArquivo(IconeArquivo::SemRegistros));
    auto* bConexao = m_grupoConfig->botao(QStringLiteral("Configurar conexão"), iconeArquivo(IconeArquivo::SemRegistros));
    m_grupoConfig->botao(QStringLiteral("Classif. das Contas"))->setVisible(false);
    m_grupoConfig->botao(QStringLiteral("Dotações"))->setVisible(false);
    ll->addWidget(m_grupoGerar);
    ll->addWidget(m_grupoConfig);
    ll->addStretch(1);
    corpo->addWidget(m_lateral);

    m_mdi = new QMdiArea;
    // stretch 1 gives the MDI area all width left over by the fixed 220-pixel sidebar.
    m_mdi->setBackground(QColor(0xF5, 0xF7, 0xFA));
    corpo->addWidget(m_mdi, 1);
    vertical->addLayout(corpo, 1);
    setCentralWidget(central);

    // Barra de status: letreiro, data por extenso, hora, exercício, entidade e versão.
    m_textoLetreiro = QStringLiteral("Tribunal de Contas do Estado do Amazonas          ");
    // The letreiro text must be set before the first atualizarRelogio call below, since the
    // position is taken modulo its length.
    m_letreiro = new QLabel;
    m_letreiro->setMinimumWidth(300);
    m_data = new QLabel;
    m_hora = new QLabel;
    m_exercicio = new QLabel(QStringLiteral("EXERC:"));
    m_cliente = new QLabel;
    m_versao = new QLabel(QStringLiteral("VRS: ") + GetBuildInfo());
    statusBar()->addWidget(m_letreiro);
    statusBar()->addWidget(m_data);
    statusBar()->addWidget(m_hora);
    statusBar()->addWidget(m_exercicio);
    // Numa tela estreita o nome da entidade é que encolhe, sem empurrar os outros painéis.
    m_cliente->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(m_cliente, 1);
    statusBar()->addWidget(m_versao);
    m_relogio = new QTimer(this);
    connect(m_relogio, &QTimer::timeout, this, [this] { atualizarRelogio(); });
    // Ticks every second; the direct call after it fills date, time and letreiro at once instead
    // of one second later.
    m_relogio->start(1000);
    atualizarRelogio();

    // Each handler runs inside protegido with this window as parent, so an error in one button's
    // action is handled there instead of escaping the event loop.
    connect(sair, &QPushButton::clicked, this, [this] { protegido(this, [this] { SbSairClick(); }); });
    connect(bErros, &QPushButton::clicked, this, [this] { protegido(this, [this] { BtnErrosClick(); }); });
    connect(bSite, &QPushButton::clicked, this, [this] { protegido(this, [this] { BtnSiteClick(); }); });
    connect(bGerar, &QPushButton::clicked, this, [this] { protegido(this, [this] { BtnGerarClick(); }); });
    // Opens the check on the folder of the last generation, as returned by pastaUltimaGeracao.
    connect(bConferir, &QPushButton::clicked, this, [this] { protegido(this, [this] { abrirConferencia(this, pastaUltimaGeracao()); }); });
    // As telas de configuração usam a conexão do módulo de dados: nunca abrem com uma geração em
    // andamento (a barra lateral já fica desabilitada; a conferência vale também para atalhos).
    connect(bRec, &QPushButton::clicked, this, [this] {
        protegido(this, [this] {
            if (m_telaReceitas && !emGeracao())
                m_telaReceitas(this);
        });
    });
    connect(bEnt, &QPushButton::clicked, this, [this] {
        protegido(this, [this] {
            if (m_telaEntidades && !emGeracao())
                m_telaEntidades(this);
        });
    });
    connect(bConexao, &QPushButton::clicked, this, [this] {
        protegido(this, [this] {
            if (m_telaConexao && !emGeracao())
                m_telaConexao(this);
        });
    });
}

// The 50-character letreiro rotates: at position 3 it shows mid(3) followed by left(3), so the
// first three letters move to the end; at 50 the modulo brings it back to 0.
void FrmPrincipal::atualizarRelogio()
{
    const QDateTime agora = Relogio::agora();
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    m_data->setText(br.toString(agora.date(), QLocale::LongFormat));
    m_hora->setText(agora.time().toString(QStringLiteral("h:mm:ss")));
    // O letreiro anda um caractere por segundo.
    m_posLetreiro = (m_posLetreiro + 1) % m_textoLetreiro.size();
    m_letreiro->setText(m_textoLetreiro.mid(m_posLetreiro) + m_textoLetreiro.left(m_posLetreiro));
}

// Without a data module the client and year panels stay as they are, the groups still collapse and
// the function returns true without any check.
bool FrmPrincipal::FormShow()
{
    if (m_dm) {
        m_dm->reabrirCliente();
        m_cliente->setText(m_dm->cliente().clnt1);
        m_exercicio->setText(QStringLiteral("EXERC:") + m_dm->cliente().mexer);
    }
    m_versao->setText(QStringLiteral("VRS: ") + GetBuildInfo());
    m_grupoGerar->abrir(false);
    m_grupoConfig->abrir(false);
    if (!m_dm)
        return true;
    try {
        verificarVersao(*m_dm);
        verificarArquivosAuxiliares();
    } catch (const ErroInicializacao& e) {
        // A "Importante" title shows a warning icon, any other title an error icon; both return
        // false so start-up stops.
        mostrar(this, e.titulo(), e.titulo() == QLatin1String("Importante") ? Icone::Aviso : Icone::Erro, e.mensagem());
        return false;
    }
    // Só as duas conferências acima encerram o programa; um erro de banco na numeração dos
    // aditivos ou na conferência das receitas vai para o tratador e a janela principal fica.
    protegido(this, [&] {
        // The wait window is created lazily on the first progress callback, since only then is the
        // total known; with no callback it never appears.
        std::unique_ptr<FrmAguarde> aguarde;
        QStringList semData;
        try {
            SEQTERMO_CONTRATOSADITAMENTO(
                *m_dm,
                [&](int feitos, int total) {
                    if (!aguarde) {
                        aguarde = std::make_unique<FrmAguarde>(QStringLiteral("Aguarde: Atualizando sequência de dados."),
                                                               QStringLiteral("Aditivos de Contratos"), total, this);
                        aguarde->show();
                    }
                    // feitos is the count done so far out of the total passed when the window was
                    // created.
                    aguarde->avancar(feitos);
                },
                &semData);
        } catch (const Erro& e) {
            // A numeração não impede o uso do programa: o aviso diz qual contrato.
            aguarde.reset();
            mostrar(this, QStringLiteral("Atenção"), Icone::Aviso, e.mensagem());
        }
        // Closes the wait window on the normal path too, before any message box is shown over it.
        aguarde.reset();
        if (!semData.isEmpty())
            mostrar(this, QStringLiteral("Aditivos de Contratos"), Icone::Aviso,
                    QStringLiteral("Aditivo(s) sem data de lançamento ficaram sem número de sequência:") + QChar(13) +
                        semData.join(QChar(13)) + QChar(13) + QStringLiteral("Informe a data do aditivo no módulo de Contratos."));
        // Runs even when the numbering failed, so the revenue warning is not lost.
        if (const auto aviso = avisoReceitasSemCodigo(*m_dm))
            mostrar(this, aviso->titulo, Icone::Aviso, aviso->texto);
    });
    return true;
}

// Returns the first subwindow whose widget is a FrmGerar, or null when none is open.
FrmGerar* FrmPrincipal::janelaGeracao() const
{
    for (QMdiSubWindow* s : m_mdi->subWindowList())
        if (auto* f = qobject_cast<FrmGerar*>(s->widget()))
            return f;
    return nullptr;
}

bool FrmPrincipal::emGeracao() const
{
    const FrmGerar* f = janelaGeracao();
    return f && f->gerando();
}

// Returns null without opening anything when no data module is set or a generation is running;
// otherwise returns the new window.
FrmGerar* FrmPrincipal::BtnGerarClick()
{
    if (!m_dm || emGeracao())
        return nullptr;
    // Uma janela de geração por vez: a nova substitui a aberta.
    for (QMdiSubWindow* s : m_mdi->subWindowList()) {
        // A child can refuse to close; only those that actually hid are deleted, so a refusing
        // window stays open alongside the new one.
        s->close();
        if (!s->isVisible())
            delete s;
    }
    // Painting is suspended while the subwindow is added and maximized and resumed right after.
    setUpdatesEnabled(false);
    auto* f = new FrmGerar(*m_dm);
    QMdiSubWindow* sub = m_mdi->addSubWindow(f);
    // Closing the subwindow later frees it and the FrmGerar inside it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(f, &FrmGerar::geracaoIniciada, this, [this] { m_lateral->setEnabled(false); });
    connect(f, &FrmGerar::geracaoTerminada, this, [this] {
        m_lateral->setEnabled(true);
        // Fechar pedido durante a geração: agora que ela parou, a janela fecha (depois da filha).
        if (m_fecharAoTerminar)
            QTimer::singleShot(0, this, [this] { close(); });
    });
    sub->showMaximized();
    setUpdatesEnabled(true);
    // FormShow of the new window runs after it is shown and maximized, with errors reported
    // against the child.
    protegido(f, [f] { f->FormShow(); });
    return f;
}

// Three outcomes: no log file gives an error, an empty log an information message, otherwise the
// report preview.
void FrmPrincipal::BtnErrosClick()
{
    const QString arquivo = acharArquivo(pastaPrograma(), QStringLiteral("LOG_ERROS.XML"));
    if (arquivo.isEmpty()) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Erro, QStringLiteral("Arquivo de Log não Econtrado!"));
        return;
    }
    const QList<EntradaLog> entradas = LogValidacao::carregar(arquivo);
    if (entradas.isEmpty()) {
        mostrar(this, QStringLiteral("Aviso"), Icone::Informacao,
                QStringLiteral("Não existe(m) erro(s) para a última geração de arquivos") + QChar(13) + QStringLiteral("do módulo Orçamento."));
        return;
    }
    // Without a data module the report still prints, holding the entries and the current time with
    // the other fields left empty.
    const DadosRelatorio dados = m_dm ? dadosRelatorio(*m_dm, entradas) : DadosRelatorio{entradas, {}, {}, Relogio::agora(), {}};
    // dados is captured by value, so the printing callback keeps its own copy for as long as the
    // preview needs it.
    interacao().visualizarImpressao(this, QStringLiteral("Log de Erros"), [dados](QPrinter* p) { desenharRelLog(p, dados); }, QString());
}

void FrmPrincipal::BtnSiteClick()
{
    const QString endereco = siteEContas() + QStringLiteral("/eContas/login.jsf");
    // On failure the message shows the full address so it can be typed by hand.
    if (!interacao().abrirEndereco(endereco))
        mostrar(this, QStringLiteral("Atenção"), Icone::Aviso,
                QStringLiteral("Não foi possível abrir o site do E-Contas no navegador:") + QChar(13) + endereco + QChar(13) +
                    QStringLiteral("Confira se há um navegador instalado e escolhido como padrão neste computador, ou digite o "
                                   "endereço no navegador."));
}

// Exit works in steps: first the active visible child closes, else the first child in the list,
// and only with no children left does it ask to quit the program.
void FrmPrincipal::SbSairClick()
{
    if (QMdiSubWindow* s = m_mdi->activeSubWindow(); s && s->isVisible()) {
        s->close();
        return;
    }
    if (!m_mdi->subWindowList().isEmpty()) {
        m_mdi->subWindowList().first()->close();
        return;
    }
    if (interacao().pergunta(this, QStringLiteral("Atenção"), QStringLiteral("Deseja sair do Sistema?"), true)) {
        m_saindo = true;
        close();
        interacao().encerrarPrograma();
    }
}

void FrmPrincipal::closeEvent(QCloseEvent* e)
{
    // Com uma geração em andamento a janela não fecha sem perguntar; no "Sim" a geração para e a
    // janela fecha quando ela terminar de parar.
    if (FrmGerar* f = janelaGeracao(); f && f->gerando()) {
        // Ignoring the event keeps the window open whatever the answer; on "Sim" the flag lets the
        // geracaoTerminada handler close it once the generation stops.
        e->ignore();
        if (f->perguntarCancelamento(true))
            m_fecharAoTerminar = true;
        return;
    }
    // With no generation running, the base class handles the close normally.
    QMainWindow::closeEvent(e);
}

} // namespace xanto::gui
