#include "app/gui/FrmGerar.h"

#include "app/gui/ExecucaoGeracao.h"
#include "ui/Icones.h"
#include "ui/Interacao.h"
#include "app/gui/FrmConferir.h"
#include "app/gui/RelLog.h"
#include "app/gui/VisorCampos.h"
#include "config/Caminhos.h"
#include "config/Ini.h"
#include "config/TrataErros.h"
#include "db/ModuloDados.h"
#include "engine/Partida.h"
#include "layouts/contabil/MOVCONDETALHE.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace xanto::gui {
namespace {

const QStringList& listaMeses()
{
    static const QStringList m{QStringLiteral("01 - Janeiro "),  QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março "),
                               QStringLiteral("04 - Abril"),     QStringLiteral("05 - Maio "),     QStringLiteral("06 - Junho"),
                               QStringLiteral("07 - Julho "),    QStringLiteral("08 -  Agosto"),   QStringLiteral("09 - Setembro "),
                               QStringLiteral("10 - Outubro "),  QStringLiteral("11 - Novembro "), QStringLiteral("12 - Dezembro")};
    return m;
}

const QColor kVermelhoClaro(255, 230, 230);
const QString kAzulTitulo = QStringLiteral("#0D47A1");

// Barra de um arquivo em preenchimento: o total de registros só se sabe no fim, então a barra
// corre sem fim e o texto diz quantos registros já foram lidos.
class BarraRegistros : public QProgressBar {
public:
    BarraRegistros()
    {
        setRange(0, 0);
        setMaximumHeight(16);
        setTextVisible(true);
        definir(0);
    }
    void definir(qint64 lidos)
    {
        m_texto = QLocale().toString(lidos) + (lidos == 1 ? QStringLiteral(" registro lido") : QStringLiteral(" registros lidos"));
        update();
    }
    QString text() const override { return m_texto; }

private:
    QString m_texto;
};

// Aba que rola quando a janela é menor que o seu conteúdo (telas de 1024x600).
QScrollArea* rolavel(QWidget* conteudo)
{
    auto* area = new QScrollArea;
    area->setWidget(conteudo);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

} // namespace

FrmGerar::FrmGerar(TDM& dm, QWidget* pai) : QWidget(pai), m_dm(dm)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Gerador de Arquivos E-CONTAS"));
    setWindowIcon(iconePrograma());
    montar();
}

FrmGerar::~FrmGerar()
{
    // Fechar o programa no meio de uma geração: o destrutor da execução para e espera a thread.
    delete m_execucao;
}

void FrmGerar::montar()
{
    auto* raiz = new QVBoxLayout(this);
    // Contadores do log.
    m_contaErros = new QLabel(QStringLiteral("..."));
    m_contaErros->setMinimumWidth(0);
    m_contaErros->setStyleSheet(QStringLiteral("color:#C62828; font-weight:bold;"));
    m_errosIgnorados = new QLabel(QStringLiteral("..."));
    m_errosIgnorados->setVisible(false);
    m_abas = new QTabWidget;
    m_abaGeracao = montarAbaGeracao();
    m_abaLog = montarAbaLog();
    m_abaEscolha = montarAbaEscolha();
    m_abaSql = new QWidget;
    {
        auto* l = new QVBoxLayout(m_abaSql);
        m_sql = new QPlainTextEdit;
        m_sql->setReadOnly(true);
        m_sql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        l->addWidget(m_sql);
    }
    // A geração e a escolha rolam numa tela pequena; o log e o SQL já têm as suas barras.
    m_abas->addTab(rolavel(m_abaGeracao), QStringLiteral("Gerador de Arquivos E-CONTAS"));
    m_abas->addTab(m_abaLog, QStringLiteral("LOG de Erros"));
    m_abas->addTab(rolavel(m_abaEscolha), QStringLiteral("Escolha os Arquivos"));
    m_abas->addTab(m_abaSql, QStringLiteral("SQL dos Arquivos"));
    m_abas->setUsesScrollButtons(true);
    raiz->addWidget(m_abas, 1);

    // Progresso geral: "arquivo n de N" sobre os arquivos da escolha, à vista em qualquer aba.
    m_painelGeral = new QWidget;
    {
        auto* l = new QHBoxLayout(m_painelGeral);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(QStringLiteral("Progresso Geral")));
        m_barraGeral = new QProgressBar;
        m_barraGeral->setMaximumHeight(18);
        m_barraGeral->setFormat(QStringLiteral("%p%"));
        l->addWidget(m_barraGeral, 1);
        // A barra do Qt se repinta na hora a cada valor novo: numa sequência de arquivos rápidos,
        // o valor vai para a barra no máximo a cada 50 ms.
        m_relogioGeral = new QTimer(this);
        m_relogioGeral->setSingleShot(true);
        m_relogioGeral->setInterval(50);
        connect(m_relogioGeral, &QTimer::timeout, this, [this] { m_barraGeral->setValue(m_valorGeral); });
        m_relogioBarra = new QTimer(this);
        m_relogioBarra->setSingleShot(true);
        m_relogioBarra->setInterval(50);
        connect(m_relogioBarra, &QTimer::timeout, this, [this] { mostrarBarraAtual(); });
        m_rotuloGeral = new QLabel;
        m_rotuloGeral->setMinimumWidth(0);
        l->addWidget(m_rotuloGeral, 1);
    }
    m_painelGeral->setVisible(false);
    raiz->addWidget(m_painelGeral);

    // Abaixo das abas, à vista tanto na geração quanto no log: os contadores e os botões.
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(m_contaErros);
    rodape->addWidget(m_errosIgnorados);
    rodape->addSpacing(20);
    m_contasFora = new QLabel;
    m_contasFora->setStyleSheet(QStringLiteral("color:#8D6E00;"));
    m_contasFora->setWordWrap(true); // numa tela estreita quebra a linha em vez de empurrar os botões
    m_contasFora->setVisible(false);
    m_ok = new QPushButton(QStringLiteral("&Gerar Arquivos"));
    m_ok->setIcon(iconeArquivo(IconeArquivo::Sucesso));
    m_ok->setDefault(true);
    m_cancelar = new QPushButton(QStringLiteral("Cancela&r"));
    m_cancelar->setIcon(iconeArquivo(IconeArquivo::ComErros));
    rodape->addWidget(m_contasFora, 1);
    rodape->addStretch(0);
    rodape->addWidget(m_ok);
    rodape->addWidget(m_cancelar);
    raiz->addLayout(rodape);
    ligarConferencia(this, rodape); // "Conferir Remessa", "Visualizar Campos" e o menu da lista de arquivos

    connect(m_ok, &QPushButton::clicked, this, [this] { protegido(this, [this] { BtnOkClick(); }); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { protegido(this, [this] { BtnCancelClick(); }); });
    // Esc é o botão de cancelar: fecha a janela parada e, durante a geração, pergunta se para.
    // Só com o foco nesta janela: o Esc de uma janela à frente (a conferência, o visor) é dela.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        if (m_execucao)
            perguntarCancelamento(false);
        else
            BtnCancelClick();
    });
}

QWidget* FrmGerar::montarAbaGeracao()
{
    auto* aba = new QWidget;
    auto* l = new QVBoxLayout(aba);
    l->addWidget(rotuloTitulo(QStringLiteral("E-CONTAS 2015"), 1.35, kAzulTitulo));

    m_selecao = new QWidget;
    auto* sel = new QHBoxLayout(m_selecao);
    sel->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    m_entidades = new QComboBox;
    // Larga o bastante para o nome de uma entidade, sem obrigar a janela a passar da tela.
    m_entidades->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_entidades->setMinimumContentsLength(24);
    m_entidades->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_meses = new QComboBox;
    m_meses->addItems(listaMeses());
    auto* linhaPasta = new QHBoxLayout;
    m_pasta = new QLineEdit(QStringLiteral("C:\\TEMP\\E-CONTAS\\"));
    m_abre = new QPushButton(QStringLiteral("..."));
    m_abre->setToolTip(QStringLiteral("Escolher a pasta"));
    m_abre->setFixedWidth(36);
    auto* abrirPasta = new QPushButton(QStringLiteral("A&brir pasta"));
    abrirPasta->setObjectName(QStringLiteral("botaoAbrirPasta"));
    abrirPasta->setToolTip(QStringLiteral("Abre a pasta da remessa no gerenciador de arquivos (no lote, a da entidade selecionada na "
                                          "lista)"));
    linhaPasta->addWidget(m_pasta, 1);
    linhaPasta->addWidget(m_abre);
    linhaPasta->addWidget(abrirPasta);
    // Alt+E, Alt+M e Alt+P levam o foco a cada campo.
    auto* rotuloPasta = new QLabel(QStringLiteral("&Pasta onde os arquivos serão salvos"));
    rotuloPasta->setBuddy(m_pasta);
    form->addRow(QStringLiteral("&Entidade"), m_entidades);
    form->addRow(QStringLiteral("&Mês de Referência"), m_meses);
    form->addRow(rotuloPasta, linhaPasta);
    connect(abrirPasta, &QPushButton::clicked, this, [this] {
        protegido(this, [this] {
            QString pasta = pastaRemessa();
            if (pasta.isEmpty())
                pasta = m_pasta->text().trimmed();
            if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
                mostrar(this, QStringLiteral("Atenção"), Icone::Aviso,
                        QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(pasta)) + QChar(13) +
                            QStringLiteral("Escolha a pasta da remessa no botão \"...\"."));
                return;
            }
            if (!interacao().abrirArquivo(pasta))
                mostrar(this, QStringLiteral("Atenção"), Icone::Aviso,
                        QStringLiteral("Não foi possível abrir a pasta %1: este computador não tem um gerenciador de arquivos que a "
                                       "abra.")
                            .arg(QDir::toNativeSeparators(pasta)));
        });
    });
    // Ensaio: a remessa sai inteira para conferência, e o diário fica aberto. Desmarcado sempre que
    // a janela abre: travar o diário depois de uma geração limpa é o normal.
    m_ensaio = new QCheckBox(QStringLiteral("Ensaio (não travar o diário)"));
    m_ensaio->setChecked(false);
    form->addRow(QString(), m_ensaio);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows); // rótulo acima do campo quando falta largura
    sel->addLayout(form, 3);

    auto* caixaGrupos = new QGroupBox(QStringLiteral("Selecione o que será gerado"));
    auto* g = new QVBoxLayout(caixaGrupos);
    const char* nomes[] = {"ORÇAMENTO", "CONTÁBIL", "EXECUÇÃO ORÇAMENTÁRIA", "ATOS JURÍDICOS"};
    for (int i = 0; i < 4; ++i) {
        m_grupos[i] = new QCheckBox(QString::fromUtf8(nomes[i]));
        m_grupos[i]->setChecked(true);
        g->addWidget(m_grupos[i]);
        connect(m_grupos[i], &QCheckBox::toggled, this, [this] { CkOrcamClick(); });
    }
    m_vazio = new QCheckBox(QStringLiteral("Gerar Arquivos sem Registros"));
    m_vazio->setVisible(false);
    g->addWidget(m_vazio);
    sel->addWidget(caixaGrupos, 2);
    l->addWidget(m_selecao);

    m_arquivos = new QTreeWidget;
    m_arquivos->setRootIsDecorated(false);
    m_arquivos->setUniformRowHeights(true);
    m_arquivos->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_arquivos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_arquivos->setAlternatingRowColors(false);
    m_arquivos->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Status"), QStringLiteral("Tipo de Arquivo"),
                                 QStringLiteral("Linhas"), QStringLiteral("Data"), QStringLiteral("Tamanho"), QStringLiteral("Status")});
    // Colunas do tamanho do conteúdo (nome inteiro, grupo inteiro) e a última com o resto. As
    // larguras crescem com cada arquivo (alargarColunas): recalcular a coluna inteira a cada
    // mudança, como o ajuste automático do cabeçalho faz, pesa numa sequência de arquivos rápidos.
    m_arquivos->header()->setStretchLastSection(true);
    for (int c = 0; c < 6; ++c)
        m_arquivos->setColumnWidth(c, m_arquivos->header()->sectionSizeHint(c));
    m_arquivos->setMinimumHeight(110);
    m_arquivos->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    l->addWidget(m_arquivos, 1);
    connect(m_arquivos, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // LstArqsDblClick: abre o arquivo no editor do sistema contábil (ZORP.INI) ou no programa
        // que o computador associa a ele. Quando não há como abrir, o contador fica sabendo.
        protegido(this, [this, item] {
            if (!item || item->text(0).trimmed().isEmpty())
                return;
            // O caminho guardado no fechamento (no lote, o arquivo está na pasta da entidade).
            QString arquivo = item->data(0, Qt::UserRole).toString();
            if (arquivo.isEmpty())
                arquivo = juntar(m_pasta->text(), item->text(0));
            if (!QFileInfo::exists(arquivo) && QFileInfo::exists(arquivo + SufixoParcial))
                arquivo += SufixoParcial; // o parado fica como .rem.parcial, com o que foi gravado
            if (!QFileInfo::exists(arquivo))
                return;
            const QString editor = lerZorpIni().valor(QStringLiteral("MIRDA2013"), QStringLiteral("BLOCO_NOTAS")).trimmed();
            bool aberto = false;
            if (editor.isEmpty())
                aberto = interacao().abrirArquivo(arquivo);
            else
                aberto = QFileInfo::exists(editor) && interacao().iniciarPrograma(editor, {arquivo});
            if (!aberto)
                mostrar(this, QStringLiteral("Atenção"), Icone::Aviso,
                        QStringLiteral("Não foi possível abrir o arquivo %1.").arg(QDir::toNativeSeparators(arquivo)) + QChar(13) +
                            (editor.isEmpty()
                                 ? QStringLiteral("Nenhum programa deste computador abre arquivos .rem. Abra-o pelo Bloco de Notas, "
                                                  "ou informe o editor no ZORP.INI (seção MIRDA2013, chave BLOCO_NOTAS).")
                                 : QStringLiteral("Confira o editor informado no ZORP.INI (seção MIRDA2013, chave BLOCO_NOTAS): %1")
                                       .arg(QDir::toNativeSeparators(editor))));
        });
    });

    // Legenda dos ícones: 1, 0, 4, 3 e 2.
    auto* legenda = new QHBoxLayout;
    const std::pair<IconeArquivo, const char*> itens[] = {{IconeArquivo::Sucesso, "Gerado com Sucesso"},
                                                          {IconeArquivo::ComErros, "Criado com Erros"},
                                                          {IconeArquivo::Advertencias, "Com Advertências"},
                                                          {IconeArquivo::SendoPreenchido, "Sendo Preenchido"},
                                                          {IconeArquivo::SemRegistros, "Sem Registros"}};
    for (const auto& [icone, texto] : itens) {
        auto* img = new QLabel;
        img->setPixmap(pixmapArquivo(icone, 16));
        legenda->addWidget(img);
        legenda->addWidget(new QLabel(QString::fromUtf8(texto)));
        legenda->addSpacing(10);
    }
    legenda->addStretch(1);
    l->addLayout(legenda);

    connect(m_abre, &QPushButton::clicked, this, [this] { protegido(this, [this] { BtnAbreClick(); }); });
    return aba;
}

QWidget* FrmGerar::montarAbaLog()
{
    auto* aba = new QWidget;
    auto* l = new QVBoxLayout(aba);
    l->addWidget(rotuloTitulo(QStringLiteral("Log de Erros"), 1.35, kAzulTitulo));
    auto* barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("Filtrar por: ")));
    m_filtroTipo = new QComboBox;
    m_filtroTipo->addItems({QStringLiteral("Erros"), QStringLiteral("Advertências"), QStringLiteral("Erros e Advertências"), QString()});
    m_filtroTipo->setCurrentIndex(2);
    barra->addWidget(m_filtroTipo);
    barra->addSpacing(20);
    barra->addWidget(new QLabel(QStringLiteral("Arquivo:")));
    m_filtroArquivo = new QComboBox;
    m_filtroArquivo->setMinimumWidth(260);
    m_filtroArquivo->addItem(QStringLiteral("TODOS"));
    barra->addWidget(m_filtroArquivo);
    barra->addStretch(1);
    l->addLayout(barra);

    m_modeloLog = new ModeloLog(this);
    m_filtro = new FiltroLog(this);
    m_filtro->setSourceModel(m_modeloLog);
    m_grade = new QTableView;
    m_grade->setModel(m_filtro);
    m_grade->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->setVisible(false);
    m_grade->setWordWrap(false);
    m_grade->horizontalHeader()->setSectionsClickable(true);
    m_grade->horizontalHeader()->setSortIndicatorShown(true);
    m_grade->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); // na ordem do registro até o primeiro clique
    m_grade->setColumnWidth(ModeloLog::Msg, 56);
    m_grade->setColumnWidth(ModeloLog::Arquivo, 190);
    m_grade->setColumnWidth(ModeloLog::Descricao, 380);
    m_grade->setColumnWidth(ModeloLog::Resolver, 380);
    m_grade->setColumnWidth(ModeloLog::Registro, 95);
    m_grade->setColumnWidth(ModeloLog::TipoArquivo, 200);
    m_grade->setColumnWidth(ModeloLog::Data, 120);
    m_grade->setColumnWidth(ModeloLog::Hora, 80);
    m_grade->viewport()->installEventFilter(this); // as duas colunas de texto acompanham a largura
    connect(m_grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        ORDENA_GRID(*m_filtro, coluna);
        m_grade->horizontalHeader()->setSortIndicator(m_filtro->sortColumn(), m_filtro->sortOrder());
        m_grade->scrollToTop();
        if (m_filtro->rowCount() > 0)
            m_grade->selectRow(0);
    });
    // O painel de baixo mostra a entrada inteira, qualquer que seja a célula: numa tela estreita as
    // colunas da direita ("Como Resolver", a linha) ficam à vista sem rolar para o lado.
    auto mostrarCelula = [this](const QModelIndex& i) {
        m_memo->clear();
        if (!i.isValid())
            return;
        const int linha = m_filtro->mapToSource(i).row();
        const EntradaLog& e = m_modeloLog->entradas()[linha];
        m_memo->setPlainText(QStringLiteral("%1 em %2, linha %3 (%4)\nDescrição: %5\nComo resolver: %6\nGerado em %7 às %8")
                                 .arg(e.STATUS == QLatin1String("ERRO") ? QStringLiteral("Erro") : QStringLiteral("Advertência"),
                                      m_modeloLog->arquivo(linha), e.REGISTRO > 0 ? QString::number(e.REGISTRO) : QStringLiteral("-"),
                                      e.TIPOARQUIVO, e.DESCRICAO, e.RESOLVER, e.DATA.toString(QStringLiteral("dd/MM/yyyy")),
                                      e.HORA.toString(QStringLiteral("HH:mm:ss"))));
    };
    connect(m_grade, &QTableView::clicked, this, mostrarCelula);
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [mostrarCelula](const QModelIndex& atual, const QModelIndex&) { mostrarCelula(atual); });

    auto* divisor = new QSplitter(Qt::Vertical);
    divisor->addWidget(m_grade);
    m_memo = new QPlainTextEdit;
    m_memo->setReadOnly(true);
    divisor->addWidget(m_memo);
    divisor->setStretchFactor(0, 4);
    divisor->setStretchFactor(1, 1);
    l->addWidget(divisor, 1);

    auto* baixo = new QHBoxLayout;
    baixo->addStretch(1);
    auto* verNoArquivo = new QPushButton(QStringLiteral("&Ver no Arquivo"));
    verNoArquivo->setObjectName(QStringLiteral("botaoVerNoArquivo"));
    verNoArquivo->setToolTip(QStringLiteral("Abre o arquivo da entrada selecionada no visor de campos, na linha dela (duplo clique na "
                                            "grade faz o mesmo)"));
    baixo->addWidget(verNoArquivo);
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"));
    baixo->addWidget(imprimir);
    l->addLayout(baixo);
    connect(verNoArquivo, &QPushButton::clicked, this, [this] { protegido(this, [this] { abrirLogNoVisor(); }); });
    connect(m_grade, &QTableView::doubleClicked, this, [this] { protegido(this, [this] { abrirLogNoVisor(); }); });
    connect(imprimir, &QPushButton::clicked, this, [this] { protegido(this, [this] { imprimirLog(); }); });
    connect(m_filtroTipo, &QComboBox::currentIndexChanged, this, [this] { aplicarFiltroLog(); });
    connect(m_filtroArquivo, &QComboBox::currentIndexChanged, this, [this] { aplicarFiltroLog(); });
    return aba;
}

QWidget* FrmGerar::montarAbaEscolha()
{
    auto* aba = new QWidget;
    auto* l = new QVBoxLayout(aba);
    l->addWidget(rotuloTitulo(QStringLiteral("Escolha de Arquivos REM (E-Contas) a serem gerados."), 1.35, kAzulTitulo));
    m_lista = new QListWidget;
    m_lista->setFlow(QListView::TopToBottom);
    m_lista->setWrapping(true);
    m_lista->setResizeMode(QListView::Adjust);
    m_lista->setUniformItemSizes(true);
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont fonteLista = m_lista->font();
    fonteLista.setPointSizeF(fonteLista.pointSizeF() * 0.92);
    m_lista->setFont(fonteLista);
    m_lista->viewport()->installEventFilter(this);
    l->addWidget(m_lista);
    m_marcarTodos = new QCheckBox(QStringLiteral("Marcar/Desmarcar Todos."));
    m_marcarTodos->setChecked(true);
    l->addWidget(m_marcarTodos);
    l->addWidget(new QLabel(
        QStringLiteral("  Mesmo marcando todos os Arquivos o sistema só irá gerar os que forem referentes ao Tipo escolhido.")));
    l->addStretch(1);
    connect(m_marcarTodos, &QCheckBox::toggled, this, [this] { CheckBoxREMClick(); });
    connect(m_lista, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_sincronizando || !item)
            return;
        m_escolhaArquivos.marcar(m_lista->row(item), item->checkState() == Qt::Checked);
    });
    return aba;
}

void FrmGerar::sincronizarEscolha()
{
    m_sincronizando = true;
    m_lista->clear();
    int larguraMax = 0;
    const QFontMetrics fm(m_lista->font());
    for (const EntradaEscolha& e : m_escolhaArquivos.entradas()) {
        auto* item = new QListWidgetItem(e.texto, m_lista);
        Qt::ItemFlags f = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        if (e.habilitada)
            f |= Qt::ItemIsEnabled;
        item->setFlags(f);
        item->setCheckState(e.marcada ? Qt::Checked : Qt::Unchecked);
        larguraMax = std::max(larguraMax, fm.horizontalAdvance(e.texto) + 30);
    }
    m_larguraTextoEscolha = larguraMax;
    m_alturaItemEscolha = fm.height() + 8;
    ajustarColunasEscolha();
    m_sincronizando = false;
}

void FrmGerar::ajustarColunasEscolha()
{
    // Quatro colunas, preenchidas de cima para baixo, cada uma com um quarto da largura; numa tela
    // estreita, tantas colunas quantas cabem com o nome mais longo inteiro, e a aba rola.
    const int largura = m_lista->viewport()->width();
    const int colunas = std::clamp(largura / std::max(1, m_larguraTextoEscolha), 1, 4);
    const int linhas = std::max<int>(1, int((m_lista->count() + colunas - 1) / colunas));
    m_lista->setGridSize(QSize(std::max(m_larguraTextoEscolha, largura / colunas), m_alturaItemEscolha));
    m_lista->setFixedHeight(linhas * m_alturaItemEscolha + 2 * m_lista->frameWidth() + 6);
}

void FrmGerar::CkOrcamClick()
{
    GruposEscolhidos g;
    g.orcamento = m_grupos[0]->isChecked();
    g.contabil = m_grupos[1]->isChecked();
    g.execucao = m_grupos[2]->isChecked();
    g.juridico = m_grupos[3]->isChecked();
    m_escolhaArquivos.PreencheEscolheArq(g, m_marcarTodos->isChecked());
    sincronizarEscolha();
}

void FrmGerar::CheckBoxREMClick()
{
    m_escolhaArquivos.CheckBoxREMClick(m_marcarTodos->isChecked());
    sincronizarEscolha();
}

QString FrmGerar::caminhoParametros() const
{
    const QString pasta = CaminhoDB(QStringLiteral("D"));
    const QString achado = acharArquivo(pasta, QStringLiteral("XANTOPARAM.INI"));
    return achado.isEmpty() ? juntar(pasta, QStringLiteral("XANTOPARAM.INI")) : achado;
}

void FrmGerar::lerParametros()
{
    const ArquivoIni ini = ArquivoIni::ler(caminhoParametros());
    const QString s = QStringLiteral("XANTO");
    auto inteiro = [&](const char* chave, int padrao) {
        bool ok = false;
        const int v = ini.valor(s, QString::fromLatin1(chave)).trimmed().toInt(&ok);
        return ok ? v : padrao;
    };
    auto booleano = [&](const char* chave, bool padrao) {
        const QString v = ini.valor(s, QString::fromLatin1(chave)).trimmed();
        if (v.isEmpty())
            return padrao;
        return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    };
    m_pasta->setText(ini.valor(s, QStringLiteral("CAMINHO")));
    const int entidade = inteiro("ENTIDADE", 0);
    m_entidades->setCurrentIndex(entidade >= 0 && entidade < m_entidades->count() ? entidade : -1);
    const int mes = inteiro("REFERENCIA", -1);
    m_meses->setCurrentIndex(mes >= 0 && mes < m_meses->count() ? mes : 0);
    m_vazio->setChecked(booleano("VAZIO", false));
    const char* chaves[] = {"CKORCA", "CKCONT", "CKEXEC", "CKJURI"};
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker b(m_grupos[i]);
        m_grupos[i]->setChecked(booleano(chaves[i], true));
    }
}

void FrmGerar::gravarParametros()
{
    const QString caminho = caminhoParametros();
    ArquivoIni ini = ArquivoIni::ler(caminho);
    const QString s = QStringLiteral("XANTO");
    auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    ini.gravar(s, QStringLiteral("CAMINHO"), m_pasta->text());
    ini.gravar(s, QStringLiteral("ENTIDADE"), QString::number(m_entidades->currentIndex()));
    ini.gravar(s, QStringLiteral("REFERENCIA"), QString::number(m_meses->currentIndex()));
    ini.gravar(s, QStringLiteral("VAZIO"), b(m_vazio->isChecked()));
    ini.gravar(s, QStringLiteral("CKORCA"), b(m_grupos[0]->isChecked()));
    ini.gravar(s, QStringLiteral("CKCONT"), b(m_grupos[1]->isChecked()));
    ini.gravar(s, QStringLiteral("CKJURI"), b(m_grupos[3]->isChecked()));
    ini.gravar(s, QStringLiteral("CKEXEC"), b(m_grupos[2]->isChecked()));
    ini.salvar(caminho); // as escolhas são conveniência: uma pasta só de leitura não impede a geração
}

void FrmGerar::FormShow()
{
    mostrarAbaLog(false);
    m_abas->setTabVisible(m_abas->indexOf(m_abaSql), false);
    m_abas->setCurrentIndex(0);
    if (QFileInfo::exists(juntar(pastaPrograma(), QStringLiteral("tce_debug.config"))) ||
        QFileInfo::exists(QStringLiteral("C:\\QUORVANE\\ZORP_8\\tce_debug.config")))
        m_abas->setTabVisible(m_abas->indexOf(m_abaSql), true);

    m_dm.reabrirCliente();
    m_entidades->clear();
    {
        auto cur = m_dm.Conexao().consultar(QStringLiteral("SELECT * FROM TABEMPRESA"));
        while (cur.proximo()) {
            const QString codigo = cur.texto(u"EMPRESA").trimmed();
            m_entidades->addItem(QStringLiteral("%1 - %2").arg(codigo.toLongLong(), 3, 10, QLatin1Char('0')).arg(cur.texto(u"nome").toUpper()),
                                 codigo);
        }
    }
    // Por último: as posições guardadas no XANTOPARAM.INI continuam apontando as mesmas entidades.
    if (m_entidades->count() > 0)
        m_entidades->addItem(QStringLiteral("Todas as entidades"), QStringLiteral("todas"));
    m_entidades->setCurrentIndex(m_entidades->count() > 0 ? 0 : -1);
    m_meses->setCurrentIndex(0);
    lerParametros();
    try {
        limparCodigosTceVazios(m_dm);
    } catch (const ErroBloqueio& e) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Aviso, e.mensagem());
    }
    CkOrcamClick();
}

void FrmGerar::mostrarAbaLog(bool mostrar)
{
    m_abas->setTabVisible(m_abas->indexOf(m_abaLog), mostrar);
}

void FrmGerar::BtnAbreClick()
{
    const QString escolhida = interacao().escolherPasta(this, m_pasta->text().trimmed());
    if (escolhida.isEmpty())
        return;
    QString p = QDir::toNativeSeparators(escolhida);
    if (!p.endsWith(separadorLocal()))
        p += separadorLocal();
    m_pasta->setText(p);
}

void FrmGerar::fecharMoldura()
{
    if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget()))
        moldura->close();
    else
        close();
}

void FrmGerar::BtnCancelClick()
{
    if (!m_execucao) {
        // Sem geração, "Cancelar" fecha a janela inteira: a moldura do MDI não fica vazia.
        fecharMoldura();
        return;
    }
    // Durante a geração o botão para: o comando em andamento no banco é cancelado e a janela
    // volta ao repouso quando a thread da geração termina (aoTerminar).
    m_execucao->parar();
    m_cancelar->setEnabled(false);
    m_rotuloGeral->setText(QStringLiteral("Parando a geração..."));
}

bool FrmGerar::perguntarCancelamento(bool fecharDepois)
{
    if (!m_execucao)
        return true;
    if (!m_execucao->paradaPedida() &&
        !interacao().pergunta(this, QStringLiteral("Atenção"), QStringLiteral("Deseja cancelar a geração em andamento?"), true))
        return false;
    // A geração terminou enquanto a pergunta estava aberta: o "Sim" tardio não vale mais (nem
    // para fechar a janela, que é o que o cancelar faz sem geração, nem para fechar a principal
    // no fim de uma geração que já acabou).
    if (!m_execucao)
        return false;
    if (fecharDepois)
        m_fecharAoTerminar = true;
    BtnCancelClick();
    return true;
}

bool FrmGerar::eventFilter(QObject* alvo, QEvent* e)
{
    // A descrição e o "Como Resolver" dividem a largura da grade, com o número da linha logo
    // depois: numa tela de 1024x600 o que importa fica à vista sem rolar para o lado (o grupo, a
    // data e a hora ficam à direita; a entrada inteira está no painel de baixo).
    if (alvo == m_grade->viewport() && e->type() == QEvent::Resize) {
        const int antes = m_grade->columnWidth(ModeloLog::Msg) + m_grade->columnWidth(ModeloLog::Arquivo) +
                          m_grade->columnWidth(ModeloLog::Registro);
        const int texto = std::clamp((m_grade->viewport()->width() - antes) / 2, 200, 480);
        m_grade->setColumnWidth(ModeloLog::Descricao, texto);
        m_grade->setColumnWidth(ModeloLog::Resolver, texto);
    }
    // A altura da lista muda com o número de colunas: fora do próprio evento de tamanho, para a
    // aba que rola acompanhar a altura nova.
    if (alvo == m_lista->viewport() && e->type() == QEvent::Resize && !m_ajustePendente) {
        m_ajustePendente = true;
        QTimer::singleShot(0, this, [this] {
            m_ajustePendente = false;
            ajustarColunasEscolha();
        });
    }
    return QWidget::eventFilter(alvo, e);
}

void FrmGerar::closeEvent(QCloseEvent* e)
{
    if (m_execucao) {
        // A janela não fecha no meio de uma geração: pergunta; no "Sim" a geração para e a janela
        // fecha quando ela terminar de parar.
        e->ignore();
        perguntarCancelamento(true);
        return;
    }
    QWidget::closeEvent(e);
}

int FrmGerar::arquivosPrevistos(const EscolhaArquivos& escolha, const GruposEscolhidos& grupos, const QString& exercicio) const
{
    // Os arquivos que a geração vai criar: os da sequência dos grupos marcados que estão marcados
    // na escolha e têm quem os construa.
    int n = 0;
    for (const PassoGeracao& p : sequenciaConstrutores(grupos, exercicio)) {
        const FuncaoConstrutor f = m_busca ? m_busca(p.construtor) : construtorRegistrado(p.construtor);
        if (f && escolha.VerificaSeFazREM(p.construtor + QStringLiteral(".REM")))
            ++n;
    }
    return n;
}

void FrmGerar::BtnOkClick()
{
    if (m_execucao)
        return; // uma geração por vez
    m_dm.reabrirCliente();
    m_abas->setCurrentIndex(0);
    mostrarAbaLog(false);
    m_contaErros->setText(QStringLiteral("..."));
    m_errosIgnorados->setText(QStringLiteral("..."));
    m_modeloLog->definir({});
    m_memo->clear();
    {
        const QSignalBlocker b(m_filtroArquivo);
        m_filtroArquivo->clear();
        m_filtroArquivo->addItem(QStringLiteral("TODOS"));
        // O log de uma geração nova começa como foi registrado: sem ordem nem filtro da anterior.
        const QSignalBlocker bt(m_filtroTipo);
        m_filtroTipo->setCurrentIndex(2);
    }
    aplicarFiltroLog();
    m_filtro->sort(-1);
    m_grade->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // A grade volta ao começo: as colunas da mensagem à vista, não as da geração anterior.
    m_grade->horizontalScrollBar()->setValue(0);
    m_grade->scrollToTop();

    if (m_entidades->currentIndex() < 0) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Informacao, QStringLiteral("Selecione uma Entidade."));
        return;
    }
    if (m_pasta->text().trimmed().isEmpty() || !QFileInfo(m_pasta->text()).isDir()) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Aviso, QStringLiteral("Local onde o Arquivo será gerado Inexistente!"));
        BtnAbreClick();
        return;
    }
    const GruposEscolhidos grupos{m_grupos[0]->isChecked(), m_grupos[1]->isChecked(), m_grupos[2]->isChecked(), m_grupos[3]->isChecked()};
    if (arquivosEscolhidos(m_escolhaArquivos, grupos, m_dm.cliente().mexer.trimmed()).isEmpty()) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Aviso, MensagemNadaEscolhido);
        return;
    }
    gravarParametros();

    // Tudo o que a geração usa é copiado agora: mexer na escolha durante a geração não muda nada,
    // e a thread da geração não toca na conexão do módulo de dados.
    OpcoesGeracao opcoes;
    opcoes.empresa = m_entidades->currentData().toString();
    opcoes.mes = m_meses->currentText().left(2);
    opcoes.destino = m_pasta->text();
    opcoes.grupos = grupos;
    opcoes.ensaio = m_ensaio->isChecked();
    opcoes.exercicio = m_dm.cliente().mexer;
    opcoes.conexao = m_dm.Conexao().parametros();
    const EscolhaArquivos escolha(m_escolhaArquivos);
    // "Todas as entidades": as da lista, na ordem da lista, cada uma na sua subpasta.
    const bool lote = opcoes.empresa == QLatin1String("todas");
    OpcoesLote opcoesLote;
    if (lote) {
        for (int i = 0; i < m_entidades->count(); ++i) {
            const QString codigo = m_entidades->itemData(i).toString();
            if (codigo == QLatin1String("todas"))
                continue;
            const QString texto = m_entidades->itemText(i);
            opcoesLote.entidades.append({QString::number(codigo.toLongLong()), texto.mid(texto.indexOf(QStringLiteral(" - ")) + 3)});
        }
        opcoesLote.mes = opcoes.mes;
        opcoesLote.destino = opcoes.destino;
        opcoesLote.grupos = opcoes.grupos;
        opcoesLote.ensaio = opcoes.ensaio;
        opcoesLote.exercicio = opcoes.exercicio;
        opcoesLote.conexao = opcoes.conexao;
    }

    m_remessaLog.pasta = opcoes.destino;
    m_remessaLog.mes = QStringLiteral("%1-%2").arg(opcoes.mes, opcoes.exercicio->trimmed());
    m_remessaLog.entidade = lote ? QStringLiteral("todas") : m_entidades->currentText().left(3);
    m_remessaLog.texto = (lote ? QStringLiteral("Todas as entidades") : QStringLiteral("Entidade ") + m_entidades->currentText()) +
                         QStringLiteral(", mês de referência %1/%2").arg(opcoes.mes, opcoes.exercicio->trimmed());
    m_selecao->setEnabled(false);
    m_ok->setEnabled(false);
    m_cancelar->setEnabled(true);
    m_arquivos->clear();
    m_arquivos->setRootIsDecorated(lote);
    m_linhaEntidade = nullptr;
    m_entidadeAtual.clear();
    m_contadoresEntidade = {};
    m_contadoresAnteriores = {};
    for (int c = 0; c < 6; ++c)
        m_arquivos->setColumnWidth(c, m_arquivos->header()->sectionSizeHint(c));
    m_sql->clear();
    m_contasFora->setVisible(false);
    m_arquivosFeitos = 0;
    m_arquivosPrevistos = arquivosPrevistos(escolha, opcoes.grupos, opcoes.exercicio->trimmed());
    if (lote)
        m_arquivosPrevistos *= int(opcoesLote.entidades.size());
    m_barraGeral->setRange(0, std::max(1, m_arquivosPrevistos));
    m_barraGeral->setValue(0);
    m_valorGeral = 0;
    m_rotuloGeral->setText(QStringLiteral("Arquivo 0 de %1").arg(m_arquivosPrevistos));
    m_painelGeral->setVisible(true);
    m_fecharAoTerminar = false;

    m_execucao = lote ? new ExecucaoGeracao(m_dm, escolha, std::move(opcoesLote), m_busca, this)
                      : new ExecucaoGeracao(m_dm, escolha, std::move(opcoes), m_busca, this);
    const auto fila = Qt::QueuedConnection;
    connect(m_execucao, &ExecucaoGeracao::iniciouEntidade, this, &FrmGerar::aoIniciarEntidade, fila);
    connect(m_execucao, &ExecucaoGeracao::terminouEntidade, this, &FrmGerar::aoTerminarEntidade, fila);
    connect(m_execucao, &ExecucaoGeracao::criouArquivo, this, &FrmGerar::aoCriarArquivo, fila);
    connect(m_execucao, &ExecucaoGeracao::leuRegistros, this, &FrmGerar::aoLerRegistros, fila);
    connect(m_execucao, &ExecucaoGeracao::fechouArquivo, this, &FrmGerar::aoFecharArquivo, fila);
    connect(m_execucao, &ExecucaoGeracao::registrouLog, this, &FrmGerar::aoRegistrarLog, fila);
    connect(m_execucao, &ExecucaoGeracao::executouSql, this, &FrmGerar::aoExecutarSql, fila);
    connect(m_execucao, &ExecucaoGeracao::terminada, this, [this] { protegido(this, [this] { aoTerminar(); }); }, fila);
    Q_EMIT geracaoIniciada();
    m_execucao->iniciar();
}

void FrmGerar::aoTerminar()
{
    if (!m_execucao)
        return;
    // A thread já terminou (o sinal é o último que ela manda): a execução sai de cena e a janela
    // volta ao repouso antes de qualquer caixa de mensagem.
    std::unique_ptr<ExecucaoGeracao> execucao(m_execucao);
    m_execucao = nullptr;
    const ResultadoGeracao r = execucao->resultado();
    const bool lote = execucao->ehLote();
    const ResultadoLote rl = execucao->resultadoLote();
    const std::exception_ptr erro = execucao->erro();
    execucao.reset();
    // "Deseja cancelar...?" ainda aberta: não se aplica mais, sai antes da caixa do desfecho.
    interacao().desistirPerguntas(this);

    if (m_barraAtual && m_linhaAtual)
        m_arquivos->removeItemWidget(m_linhaAtual, 2);
    m_barraAtual = nullptr;
    m_linhaAtual = nullptr;
    m_selecao->setEnabled(true);
    m_ok->setEnabled(true);
    m_cancelar->setEnabled(true);
    m_relogioGeral->stop();
    m_barraGeral->setValue(m_valorGeral);
    m_rotuloGeral->setText(QStringLiteral("%1 de %2 arquivo(s)").arg(m_arquivosFeitos).arg(m_arquivosPrevistos));
    Q_EMIT geracaoTerminada();

    if (m_fecharAoTerminar) {
        // O contador pediu para fechar: a geração parou, a janela fecha sem mais perguntas.
        fecharMoldura();
        return;
    }
    mostrarContasSemLeiaute();
    // Parada ou erro: o log que a geração chegou a registrar fica à vista.
    const bool temLog = m_modeloLog->rowCount() > 0;
    if (erro) {
        mostrarAbaLog(temLog);
        std::rethrow_exception(erro); // o tratador único mostra em português
    }
    if (lote) {
        aoTerminarLote(rl);
        return;
    }
    switch (r.desfecho) {
    case Desfecho::Erros:
        mostrar(this, r.titulo, Icone::Erro, r.mensagem);
        mostrarAbaLog(true);
        m_abas->setCurrentWidget(m_abaLog);
        if (m_filtro->rowCount() > 0) {
            m_grade->selectRow(0);
            m_grade->setCurrentIndex(m_filtro->index(0, ModeloLog::Descricao));
        }
        break;
    case Desfecho::Advertencias:
        mostrar(this, r.titulo, Icone::Aviso, r.mensagem);
        mostrarAbaLog(true);
        break;
    case Desfecho::Sucesso:
        mostrar(this, r.titulo, Icone::Informacao, r.mensagem);
        mostrarAbaLog(true);
        break;
    case Desfecho::Cancelado:
        mostrarAbaLog(temLog);
        mostrar(this, r.titulo, Icone::Informacao, r.mensagem);
        break;
    case Desfecho::SemTrava:
        mostrar(this, r.titulo, Icone::Aviso, r.mensagem);
        mostrarAbaLog(true);
        break;
    }
}

// ---------------------------------------------------------------- o que a geração conta

void FrmGerar::aoIniciarEntidade(const EntidadeLote& entidade, int indice, int total, const QString& pasta)
{
    // Os contadores do rodapé somam o lote: a geração de cada entidade conta do zero.
    m_contadoresAnteriores.ErrosGeral += m_contadoresEntidade.ErrosGeral;
    m_contadoresAnteriores.ErroIgnorado += m_contadoresEntidade.ErroIgnorado;
    m_contadoresEntidade = {};
    m_entidadeAtual = entidade.codigoTela();
    m_linhaEntidade = new QTreeWidgetItem(m_arquivos);
    m_linhaEntidade->setText(0, QStringLiteral("Entidade %1 - %2").arg(m_entidadeAtual, entidade.nome.toUpper()));
    m_linhaEntidade->setText(2, QStringLiteral("%1 de %2").arg(indice + 1).arg(total));
    m_linhaEntidade->setToolTip(0, QDir::toNativeSeparators(pasta));
    m_linhaEntidade->setData(0, PapelPastaEntidade, pasta);
    QFont negrito = m_linhaEntidade->font(0);
    negrito.setBold(true);
    for (int c = 0; c < 7; ++c)
        m_linhaEntidade->setFont(c, negrito);
    m_linhaEntidade->setExpanded(true);
    m_arquivos->scrollToItem(m_linhaEntidade);
}

void FrmGerar::aoTerminarEntidade(const ResumoEntidade& resumo)
{
    if (!m_linhaEntidade)
        return;
    const auto icone = [&] {
        if (resumo.desfecho == QLatin1String("sucesso"))
            return IconeArquivo::Sucesso;
        if (resumo.desfecho == QLatin1String("advertencias") || resumo.desfecho == QLatin1String("cancelado") ||
            resumo.desfecho == QLatin1String("sem_trava"))
            return IconeArquivo::Advertencias;
        return IconeArquivo::ComErros;
    }();
    m_linhaEntidade->setIcon(0, iconeArquivo(icone));
    m_linhaEntidade->setText(3, QString::number(resumo.arquivos) + QStringLiteral(" arq."));
    m_linhaEntidade->setText(6, resumo.mensagem);
    m_linhaEntidade->setToolTip(6, resumo.mensagem + (resumo.mensagemTrava.isEmpty() ? QString() : QChar(10) + resumo.mensagemTrava));
    if (resumo.desfecho == QLatin1String("erros") || resumo.desfecho == QLatin1String("falha"))
        for (int c = 0; c < 7; ++c)
            m_linhaEntidade->setBackground(c, QBrush(kVermelhoClaro));
    m_linhaEntidade = nullptr;
}

void FrmGerar::aoTerminarLote(const ResultadoLote& r)
{
    // Uma caixa com a tabela do lote; o log de todas as entidades fica na aba, cada entrada com a
    // sua entidade.
    // A tabela vai em letra de largura fixa (<pre>): as colunas alinhadas e nada cortado, qualquer
    // que seja o tamanho dos nomes.
    QString texto = r.parado ? QStringLiteral("Progresso Cancelado") : QStringLiteral("Geração das entidades concluída.");
    if (r.ensaio)
        texto += QStringLiteral("<br>") + MensagemEnsaio.toHtmlEscaped();
    texto += QStringLiteral("<pre>") + r.tabela().toHtmlEscaped() + QStringLiteral("</pre>");
    if (!r.problemaResumo.isEmpty())
        texto += r.problemaResumo.toHtmlEscaped();
    const bool temLog = m_modeloLog->rowCount() > 0;
    mostrarAbaLog(temLog || !r.parado);
    Icone icone = Icone::Informacao;
    QString titulo = QStringLiteral("OK");
    if (r.parado) {
        titulo = QStringLiteral("Atenção");
    } else if (r.codigoSaida == 2 || r.codigoSaida == 1) {
        icone = Icone::Erro;
        titulo = QStringLiteral("ERRO");
    } else if (r.codigoSaida == 4 || temLog) {
        icone = Icone::Aviso;
        titulo = QStringLiteral("Atenção");
    }
    mostrar(this, titulo, icone, texto);
    if (!r.parado && r.codigoSaida == 1) {
        m_abas->setCurrentWidget(m_abaLog);
        if (m_filtro->rowCount() > 0) {
            m_grade->selectRow(0);
            m_grade->setCurrentIndex(m_filtro->index(0, ModeloLog::Descricao));
        }
    }
}

void FrmGerar::aoCriarArquivo(const QString& arquivo, const QString& grupo)
{
    auto* item = m_linhaEntidade ? new QTreeWidgetItem(m_linhaEntidade) : new QTreeWidgetItem(m_arquivos);
    item->setText(0, arquivo);
    item->setIcon(0, iconeArquivo(IconeArquivo::SendoPreenchido));
    item->setText(1, QStringLiteral("Concluído!"));
    item->setTextAlignment(1, Qt::AlignCenter);
    item->setText(2, grupo);
    m_linhaAtual = item;
    alargarColunas(item);
    m_arquivos->scrollToItem(item);
    m_relogioBarra->start();
    ++m_arquivosFeitos;
    avancarGeral(m_arquivosFeitos - 1);
    const QString onde = m_entidadeAtual.isEmpty() ? arquivo : QStringLiteral("entidade %1, %2").arg(m_entidadeAtual, arquivo);
    m_rotuloGeral->setText(QStringLiteral("Arquivo %1 de %2: %3").arg(m_arquivosFeitos).arg(m_arquivosPrevistos).arg(onde));
}

void FrmGerar::mostrarBarraAtual()
{
    // A barra só aparece no arquivo que demora (mais de 50 ms): os arquivos pequenos, criados e
    // fechados em seguida, não criam e apagam um widget cada. Numa consulta longa ela corre
    // enquanto o banco trabalha, antes do primeiro registro.
    if (!m_linhaAtual || m_barraAtual)
        return;
    // A barra cabe na altura da linha (a do texto, que o estilo decide), centrada: nunca cortada
    // em cima e embaixo.
    auto* barra = new BarraRegistros;
    const int altura = m_arquivos->visualItemRect(m_linhaAtual).height();
    if (altura > 0)
        barra->setFixedHeight(std::clamp(altura - 4, 8, 16));
    auto* celula = new QWidget;
    auto* l = new QVBoxLayout(celula);
    l->setContentsMargins(2, 0, 2, 0);
    l->addWidget(barra, 0, Qt::AlignVCenter);
    m_barraAtual = barra;
    m_arquivos->setItemWidget(m_linhaAtual, 2, celula);
}

void FrmGerar::aoLerRegistros(qint64 lidos)
{
    if (!m_linhaAtual)
        return;
    mostrarBarraAtual();
    static_cast<BarraRegistros*>(m_barraAtual)->definir(lidos);
}

void FrmGerar::alargarColunas(const QTreeWidgetItem* item)
{
    const QFontMetrics fm(m_arquivos->font());
    const int folga = 2 * m_arquivos->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_arquivos) + 12;
    for (int c = 0; c < 6; ++c) {
        int largura = fm.horizontalAdvance(item->text(c)) + folga;
        if (c == 0)
            largura += m_arquivos->iconSize().isValid() ? m_arquivos->iconSize().width() + 8 : 24;
        if (largura > m_arquivos->columnWidth(c))
            m_arquivos->setColumnWidth(c, largura);
    }
}

void FrmGerar::avancarGeral(int valor)
{
    m_valorGeral = valor;
    if (!m_relogioGeral->isActive())
        m_relogioGeral->start();
}

void FrmGerar::aoFecharArquivo(const StatusArquivo& s)
{
    avancarGeral(m_arquivosFeitos);
    if (!m_linhaAtual)
        return;
    // A barra some já (a remoção da célula só a apaga quando o laço de eventos voltar).
    if (m_barraAtual) {
        m_barraAtual->hide();
        m_arquivos->removeItemWidget(m_linhaAtual, 2);
        m_barraAtual = nullptr;
    }
    QTreeWidgetItem* item = m_linhaAtual;
    // Um arquivo parado ou com erro não está "Concluído!": a coluna diz o que ele é (.rem.parcial).
    if (s.estado == EstadoArquivo::Parado || s.estado == EstadoArquivo::NaoGerado)
        item->setText(1, textoEstado(s.estado));
    item->setToolTip(0, QDir::toNativeSeparators(s.caminho));
    item->setData(0, Qt::UserRole, s.caminho);
    item->setToolTip(1, textoEstado(s.estado));
    item->setText(3, QString::number(s.linhas));
    item->setText(4, s.data.toString(QStringLiteral("dd/MM/yyyy")));
    item->setText(5, QString::number(s.tamanhoKb) + QStringLiteral(" Kb"));
    item->setText(6, s.status);
    item->setIcon(0, iconeArquivo(s.icone));
    for (int c = 3; c <= 5; ++c)
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    QBrush fundo;
    if (s.status.right(10) == QLatin1String("COM ERROS!"))
        fundo = QBrush(kVermelhoClaro);
    else if (s.status.right(16) == QLatin1String("COM ADVERTÊNCIA!") || s.estado == EstadoArquivo::Parado)
        fundo = palette().button();
    else if (s.estado == EstadoArquivo::NaoGerado)
        fundo = QBrush(kVermelhoClaro);
    if (fundo.style() != Qt::NoBrush)
        for (int c = 0; c < 7; ++c)
            item->setBackground(c, fundo);
    alargarColunas(item);
    m_linhaAtual = nullptr;
}

void FrmGerar::aoRegistrarLog(const QList<EntradaLog>& entradas, const ContadoresLog& c)
{
    for (const EntradaLog& e : entradas) {
        m_modeloLog->acrescentar(e, m_entidadeAtual);
        const QString arquivo = ModeloLog::arquivoDaEntidade(m_entidadeAtual, e.ARQUIVO);
        if (m_filtroArquivo->findText(arquivo) < 0)
            m_filtroArquivo->addItem(arquivo);
    }
    m_contadoresEntidade = c;
    ContadoresLog total = c;
    total.ErrosGeral += m_contadoresAnteriores.ErrosGeral;
    total.ErroIgnorado += m_contadoresAnteriores.ErroIgnorado;
    aoMostrarContadores(total);
}

void FrmGerar::aoMostrarContadores(const ContadoresLog& c)
{
    if (c.ErrosGeral > 0)
        m_contaErros->setText(QString::number(c.ErrosGeral) +
                              (c.ErrosGeral > 1 ? QStringLiteral(" Erros Encontrados.") : QStringLiteral(" Erro Encontrado.")));
    if (c.ErroIgnorado > 0)
        m_errosIgnorados->setText(QString::number(c.ErroIgnorado) + (c.ErroIgnorado > 1 ? QStringLiteral(" Erros Ignorados Duplicados.")
                                                                                          : QStringLiteral(" Erro Ignorados Duplicados.")));
}

void FrmGerar::aoExecutarSql(const QString& arquivo, const QString& sql)
{
    m_sql->appendPlainText(QStringLiteral("--********** ") + arquivo.toUpper() + QStringLiteral(" **********"));
    m_sql->appendPlainText(QStringLiteral(" "));
    m_sql->appendPlainText(sql);
    m_sql->appendPlainText(QStringLiteral(" \n \n "));
}

void FrmGerar::mostrarContasSemLeiaute()
{
    // Contas com conta corrente sem leiaute ficam sem linha no movcondetalhe.rem sem ser erro de
    // validação (não mudam o desfecho nem a trava do diário): o contador as vê aqui.
    m_contasFora->setVisible(false);
    const QList<QTreeWidgetItem*> linhas = m_arquivos->findItems(QStringLiteral("movcondetalhe.rem"), Qt::MatchExactly, 0);
    if (linhas.isEmpty())
        return;
    const QList<ContaSemLeiaute> fora = contasSemLeiauteUltimaGeracao();
    if (fora.isEmpty())
        return;
    QStringList lista;
    for (const ContaSemLeiaute& c : fora)
        lista.append(c.texto());
    m_contasFora->setText(QStringLiteral("%1 conta(s) sem leiaute de conta corrente fora do movcondetalhe.rem").arg(fora.size()));
    m_contasFora->setToolTip(lista.join(QLatin1Char('\n')));
    m_contasFora->setVisible(true);
    linhas.first()->setToolTip(6, lista.join(QLatin1Char('\n')));
}

QString FrmGerar::caminhoDoArquivo(const QString& arquivo, const QString& entidade) const
{
    // O caminho guardado no fechamento de cada arquivo; no lote, o da linha da entidade dele.
    for (int i = 0; i < m_arquivos->topLevelItemCount(); ++i) {
        QTreeWidgetItem* topo = m_arquivos->topLevelItem(i);
        QList<QTreeWidgetItem*> itens;
        if (topo->childCount() == 0)
            itens.append(topo);
        else if (topo->text(0).startsWith(QStringLiteral("Entidade %1 - ").arg(entidade)))
            for (int c = 0; c < topo->childCount(); ++c)
                itens.append(topo->child(c));
        for (QTreeWidgetItem* item : itens)
            if (item->text(0).compare(arquivo, Qt::CaseInsensitive) == 0 && !item->data(0, Qt::UserRole).toString().isEmpty())
                return item->data(0, Qt::UserRole).toString();
    }
    return juntar(m_pasta->text(), arquivo.toLower());
}

VisorCampos* FrmGerar::abrirLogNoVisor()
{
    const QModelIndex atual = m_grade->currentIndex();
    if (!atual.isValid()) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Aviso, QStringLiteral("Selecione uma entrada do log."));
        return nullptr;
    }
    const int linha = m_filtro->mapToSource(atual).row();
    const EntradaLog& e = m_modeloLog->entradas()[linha];
    const QString rotulo = m_modeloLog->arquivo(linha);
    const QString entidade = rotulo.size() > e.ARQUIVO.size() ? rotulo.left(rotulo.indexOf(QStringLiteral(" - "))) : QString();
    QString caminho = caminhoDoArquivo(e.ARQUIVO, entidade);
    if (!QFileInfo::exists(caminho) && QFileInfo::exists(caminho + SufixoParcial))
        caminho += SufixoParcial;
    if (!QFileInfo::exists(caminho)) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Aviso,
                QStringLiteral("O arquivo %1 não está mais na pasta %2.").arg(e.ARQUIVO.toLower(), QDir::toNativeSeparators(QFileInfo(caminho).path())) +
                    QChar(13) + QStringLiteral("Gere a remessa de novo para ver a linha apontada pelo log."));
        return nullptr;
    }
    // Todas as entradas do log deste arquivo ficam destacadas no visor, com as do leiaute.
    const Leiaute* leiaute = leiautePorArquivo(e.ARQUIVO);
    const auto campoDe = [leiaute](const QString& descricao) {
        if (leiaute)
            for (const CampoLeiaute& c : leiaute->campos)
                if (descricao.contains(QStringLiteral("CAMPO ") + c.nome))
                    return c.nome;
        return QString();
    };
    QList<Achado> achados = conferirLeiaute(caminho);
    for (int i = 0; i < m_modeloLog->entradas().size(); ++i) {
        const EntradaLog& o = m_modeloLog->entradas()[i];
        if (o.REGISTRO > 0 && m_modeloLog->arquivo(i) == rotulo)
            achados.append({o.STATUS == QLatin1String("ERRO") ? Gravidade::Erro : Gravidade::Advertencia, Origem::Leiaute,
                            QFileInfo(caminho).fileName(), o.REGISTRO, campoDe(o.DESCRICAO), 0, {},
                            QStringLiteral("Log: ") + o.DESCRICAO + QStringLiteral(" - ") + o.RESOLVER});
    }
    return abrirVisorCampos(this, caminho, std::max(1, e.REGISTRO), campoDe(e.DESCRICAO), achados);
}

void FrmGerar::aplicarFiltroLog()
{
    const FiltroLog::Tipo tipos[] = {FiltroLog::Tipo::Erros, FiltroLog::Tipo::Advertencias, FiltroLog::Tipo::Todos, FiltroLog::Tipo::Nenhum};
    const int i = m_filtroTipo->currentIndex();
    m_filtro->definirTipo(i >= 0 && i < 4 ? tipos[i] : FiltroLog::Tipo::Todos);
    m_filtro->definirArquivo(m_filtroArquivo->currentText());
}

QString FrmGerar::pastaRemessa() const
{
    bool lote = false;
    for (int i = 0; i < m_arquivos->topLevelItemCount() && !lote; ++i)
        lote = !m_arquivos->topLevelItem(i)->data(0, PapelPastaEntidade).toString().isEmpty();
    if (!lote)
        return m_pasta->text().trimmed();
    for (const QTreeWidgetItem* item = m_arquivos->currentItem(); item; item = item->parent()) {
        const QString pasta = item->data(0, PapelPastaEntidade).toString();
        if (!pasta.isEmpty())
            return pasta;
    }
    return {};
}

void FrmGerar::imprimirLog()
{
    const QList<EntradaLog> entradas = m_filtro->entradasVisiveis();
    if (entradas.isEmpty()) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Informacao, QStringLiteral("Não há registros para Imprimir!!!"));
        return;
    }
    DadosRelatorio dados = dadosRelatorio(m_dm, entradas);
    // A remessa da geração que fez o log (não a da tela, que o contador pode ter mudado depois).
    dados.remessa = m_remessaLog.texto;
    const QString pdf = m_remessaLog.pasta.isEmpty()
                            ? QString()
                            : juntar(m_remessaLog.pasta, QStringLiteral("Log de Erros - %1 - %2.pdf").arg(m_remessaLog.entidade, m_remessaLog.mes));
    interacao().visualizarImpressao(this, QStringLiteral("Log de Erros"), [dados](QPrinter* p) { desenharRelLog(p, dados); }, pdf);
}

} // namespace xanto::gui
