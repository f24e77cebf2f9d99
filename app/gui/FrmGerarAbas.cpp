// A montagem das abas da janela de geração: geração, log, escolha dos arquivos e SQL.
#include "app/gui/FrmGerar.h"

#include "app/gui/FrmConferir.h"
#include "config/Caminhos.h"
#include "config/TrataErros.h"
#include "ui/Grade.h"
#include "ui/Icones.h"
#include "ui/Interacao.h"

#include <QCheckBox>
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
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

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

const QString kAzulTitulo = QStringLiteral("#0D47A1");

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

    m_modeloArquivos = new ModeloArquivos(this);
    m_arquivos = new QTreeView;
    m_arquivos->setModel(m_modeloArquivos);
    m_arquivos->setRootIsDecorated(false);
    m_arquivos->setUniformRowHeights(true);
    m_arquivos->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_arquivos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_arquivos->setAlternatingRowColors(false);
    // Colunas do tamanho do conteúdo (nome inteiro, grupo inteiro) e a última com o resto. As
    // larguras crescem com cada arquivo (alargarColunas): recalcular a coluna inteira a cada
    // mudança, como o ajuste automático do cabeçalho faz, pesa numa sequência de arquivos rápidos.
    m_arquivos->header()->setStretchLastSection(true);
    for (int c = 0; c < 6; ++c)
        m_arquivos->setColumnWidth(c, m_arquivos->header()->sectionSizeHint(c));
    m_arquivos->setMinimumHeight(110);
    l->addWidget(m_arquivos, 1);
    connect(m_arquivos, &QTreeView::doubleClicked, this, [this](const QModelIndex& linha) {
        // LstArqsDblClick: abre o arquivo no editor do sistema contábil (ZORP.INI) ou no programa
        // que o computador associa a ele. Quando não há como abrir, o contador fica sabendo.
        protegido(this, [this, linha] {
            const QModelIndex nome = linha.siblingAtColumn(ModeloArquivos::Arquivo);
            if (nome.data().toString().trimmed().isEmpty())
                return;
            // O caminho guardado no fechamento (no lote, o arquivo está na pasta da entidade).
            QString arquivo = nome.data(ModeloArquivos::PapelCaminho).toString();
            if (arquivo.isEmpty())
                arquivo = juntar(m_pasta->text(), nome.data().toString());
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
    const BarraFiltro filtro =
        barraFiltro({QStringLiteral("Erros"), QStringLiteral("Advertências"), QStringLiteral("Erros e Advertências"), QString()});
    m_filtroTipo = filtro.tipo;
    m_filtroTipo->setCurrentIndex(2);
    m_filtroArquivo = filtro.arquivo;
    l->addLayout(filtro.barra);

    m_modeloLog = new ModeloLog(this);
    m_filtro = new FiltroLog(this);
    m_filtro->setSourceModel(m_modeloLog);
    const GradeComDetalhe grade = gradeComDetalhe(m_filtro);
    m_grade = grade.grade;
    m_memo = grade.detalhe;
    m_grade->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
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

    l->addWidget(grade.divisor, 1);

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

} // namespace xanto::gui
