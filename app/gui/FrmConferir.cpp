/*
 * Builds the remittance review window: the user gives the remittance folder and optionally the
 * previous one, conferir() runs conferirRemessa on a worker thread, and the result returns through
 * the window's event queue into a findings grid, a comparison tab and a summary label. A request
 * counter, m_pedido, ties each finished thread to the latest request, so a cancel or a newer run
 * only bumps the counter and the late result is dropped. Free functions open this window or the
 * field viewer inside the main window's MDI area, print the findings as paginated HTML, and add
 * review and field-view actions to the generation window's footer and file list.
 */
#include "app/gui/FrmConferir.h"

#include "app/gui/FrmGerar.h"
#include "ui/Grade.h"
#include "ui/Icones.h"
#include "ui/Interacao.h"
#include "app/gui/VisorCampos.h"
#include "config/Caminhos.h"
#include "config/Ini.h"
#include "config/TrataErros.h"
#include "util/Relogio.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <memory>
#include <QFileInfo>
#include <QThread>
#include <QProgressBar>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTreeView>
#include <QVBoxLayout>

namespace xanto::gui {
namespace {

const QString kAzulTitulo = QStringLiteral("#0D47A1");

// Mostra a janela na área de janelas da janela principal, quando há uma; sozinha, senão.
template <typename Janela>
void mostrarNaArea(QWidget* dono, Janela* janela)
{
    // Esc fecha esta janela quando ela está à frente (o foco dentro dela), nunca a que está atrás.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), janela);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(esc, &QShortcut::activated, janela, [janela] {
        // Inside the MDI area the parent is the QMdiSubWindow frame, and closing the frame removes
        // the whole sub-window rather than leaving an empty frame.
        if (auto* moldura = qobject_cast<QMdiSubWindow*>(janela->parentWidget()))
            moldura->close();
        else
            janela->close();
    });
    // Takes the first QMdiArea found under the owner's top-level window; with no owner or no area
    // the window opens standalone at 1100x700.
    QMdiArea* area = dono ? dono->window()->findChild<QMdiArea*>() : nullptr;
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(janela);
        // The frame is deleted on close, and the hosted window goes with it as its child.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
    } else {
        janela->resize(1100, 700);
        janela->show();
    }
}

} // namespace

FrmConferir::FrmConferir(QWidget* pai) : QWidget(pai)
{
    // The form deletes itself on close, so pointers returned by abrirConferencia dangle after the
    // user closes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Conferir Remessa"));
    setWindowIcon(iconePrograma());
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(rotuloTitulo(QStringLiteral("Conferência da Remessa antes do envio ao E-Contas"), 1.35, kAzulTitulo));

    auto* form = new QFormLayout;
    // linhaPasta creates the edit and writes it into the referenced member, so m_pasta and
    // m_anterior are set before the connects below use them.
    auto linhaPasta = [this](QLineEdit*& campo, const QString& dica) {
        auto* h = new QHBoxLayout;
        campo = new QLineEdit;
        campo->setPlaceholderText(dica);
        auto* abre = new QPushButton(QStringLiteral("..."));
        abre->setFixedWidth(36);
        abre->setToolTip(QStringLiteral("Escolher a pasta"));
        h->addWidget(campo, 1);
        h->addWidget(abre);
        QLineEdit* alvo = campo;
        connect(abre, &QPushButton::clicked, this, [this, alvo] { escolherPasta(alvo); });
        return h;
    };
    form->addRow(QStringLiteral("Pasta da remessa"), linhaPasta(m_pasta, QStringLiteral("a pasta com os arquivos .rem e o REMESSA.json")));
    form->addRow(QStringLiteral("Remessa anterior (opcional)"),
                 linhaPasta(m_anterior, QStringLiteral("a remessa do mês anterior da mesma entidade, para comparar")));
    auto* topo = new QHBoxLayout;
    topo->addLayout(form, 1);
    auto* botaoConferir = new QPushButton(iconeArquivo(IconeArquivo::Sucesso), QStringLiteral("&Conferir"));
    botaoConferir->setDefault(true);
    m_botaoConferir = botaoConferir;
    topo->addWidget(botaoConferir, 0, Qt::AlignBottom);
    raiz->addLayout(topo);

    // Enquanto a conferência corre: a barra sem fim (o tamanho só se sabe lendo) e o "Cancelar".
    auto* andamento = new QHBoxLayout;
    m_barra = new QProgressBar;
    m_barra->setRange(0, 0);
    m_barra->setMaximumHeight(18);
    m_barra->setVisible(false);
    m_cancelar = new QPushButton(QStringLiteral("Cancela&r"));
    m_cancelar->setVisible(false);
    andamento->addWidget(m_barra, 1);
    andamento->addWidget(m_cancelar);
    raiz->addLayout(andamento);
    connect(m_cancelar, &QPushButton::clicked, this, [this] { cancelarConferencia(); });

    m_resumo = new QLabel;
    m_resumo->setWordWrap(true);
    m_resumo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    raiz->addWidget(m_resumo);

    m_abas = new QTabWidget;
    auto* abaAchados = new QWidget;
    auto* la = new QVBoxLayout(abaAchados);
    // The order of these four captions must match the tipos array in aplicarFiltro, which turns
    // the combo index into a filter type.
    const BarraFiltro filtro = barraFiltro({QStringLiteral("Erros e Advertências"), QStringLiteral("Erros"),
                                            QStringLiteral("Advertências"), QStringLiteral("Todos (com as notas)")});
    m_filtroTipo = filtro.tipo;
    m_filtroArquivo = filtro.arquivo;
    la->addLayout(filtro.barra);

    m_modelo = new ModeloAchados(this);
    m_filtro = new FiltroAchados(this);
    m_filtro->setSourceModel(m_modelo);
    // Sorting compares the model's PapelOrdem role, not the displayed text.
    m_filtro->setSortRole(ModeloAchados::PapelOrdem);
    const GradeComDetalhe grade = gradeComDetalhe(m_filtro);
    m_grade = grade.grade;
    m_memo = grade.detalhe;
    m_grade->setSortingEnabled(true);
    m_grade->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); // na ordem da conferência até o primeiro clique
    // "O que foi encontrado" fica com o que sobra da largura: numa tela de 1024x600 ela aparece
    // sem rolar para o lado (o texto inteiro também está no painel de baixo).
    const int larguras[] = {56, 90, 150, 80, 110, 64, 300, 140};
    for (int c = 0; c < ModeloAchados::Colunas; ++c)
        m_grade->setColumnWidth(c, larguras[c]);
    m_grade->horizontalHeader()->setSectionResizeMode(ModeloAchados::Descricao, QHeaderView::Stretch);
    la->addWidget(grade.divisor, 1);
    m_abas->addTab(abaAchados, QStringLiteral("Achados"));

    m_comparacao = new QTableWidget;
    m_comparacao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_comparacao->verticalHeader()->setVisible(false);
    m_abas->addTab(m_comparacao, QStringLiteral("Comparação com a remessa anterior"));
    // Tab 1 is the comparison tab; mostrarComparacao shows it only when a result carries a
    // comparison.
    m_abas->setTabVisible(1, false);
    raiz->addWidget(m_abas, 1);

    auto* baixo = new QHBoxLayout;
    baixo->addStretch(1);
    auto* campos = new QPushButton(QStringLiteral("Visualizar Campos"));
    campos->setToolTip(QStringLiteral("Mostra o arquivo do achado selecionado campo a campo"));
    auto* imprimirBotao = new QPushButton(QStringLiteral("Imprimir"));
    auto* fechar = new QPushButton(iconeArquivo(IconeArquivo::ComErros), QStringLiteral("Fechar"));
    baixo->addWidget(campos);
    baixo->addWidget(imprimirBotao);
    baixo->addWidget(fechar);
    raiz->addLayout(baixo);

    connect(botaoConferir, &QPushButton::clicked, this, [this] { protegido(this, [this] { conferir(); }); });
    // Enter in the remittance folder field starts the review like the button; the
    // previous-remittance field has no such binding.
    connect(m_pasta, &QLineEdit::returnPressed, this, [this] { protegido(this, [this] { conferir(); }); });
    connect(campos, &QPushButton::clicked, this, [this] { protegido(this, [this] { visualizarCampos(); }); });
    connect(imprimirBotao, &QPushButton::clicked, this, [this] { protegido(this, [this] { imprimir(); }); });
    // Same frame-or-window choice as the Esc shortcut.
    connect(fechar, &QPushButton::clicked, this, [this] {
        if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget()))
            moldura->close();
        else
            close();
    });
    connect(m_filtroTipo, &QComboBox::currentIndexChanged, this, [this] { aplicarFiltro(); });
    connect(m_filtroArquivo, &QComboBox::currentIndexChanged, this, [this] { aplicarFiltro(); });
    // The view row is a proxy row after filtering and sorting, so it is mapped back to the source
    // row before indexing achados(); an invalid index leaves the detail pane empty.
    auto mostrarCelula = [this](const QModelIndex& i) {
        m_memo->clear();
        if (!i.isValid())
            return;
        const Achado& a = m_modelo->achados()[m_filtro->mapToSource(i).row()];
        QString t = a.descricao;
        if (!a.texto.isEmpty())
            t += QStringLiteral("\n\nTrecho: \"%1\"").arg(a.texto);
        m_memo->setPlainText(t);
    };
    connect(m_grade, &QTableView::clicked, this, mostrarCelula);
    // Arrow keys move the current index without a click, so the detail pane also follows the
    // keyboard.
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [mostrarCelula](const QModelIndex& atual, const QModelIndex&) { mostrarCelula(atual); });
    connect(m_grade, &QTableView::doubleClicked, this, [this] { protegido(this, [this] { visualizarCampos(); }); });
}

void FrmConferir::escolherPasta(QLineEdit* campo)
{
    // The current text is the starting folder; an empty choice leaves the field as it was.
    const QString escolhida = interacao().escolherPasta(this, campo->text().trimmed());
    if (!escolhida.isEmpty())
        campo->setText(QDir::toNativeSeparators(escolhida));
}

void FrmConferir::conferir()
{
    OpcoesConferencia o;
    o.pasta = m_pasta->text().trimmed();
    o.anterior = m_anterior->text().trimmed();
    // The empty-folder check comes first, so the warning appears even while a review is running.
    if (o.pasta.isEmpty()) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Aviso, QStringLiteral("Informe a pasta da remessa."));
        return;
    }
    // While a review runs, further calls return here without starting another thread.
    if (m_conferindo)
        return;
    // Uma remessa de um mês grande leva segundos para ser lida: a leitura vai numa thread à parte e
    // a janela segue atendendo, com a barra correndo e o "Cancelar" à mão. O resultado volta pela
    // fila da janela; um pedido cancelado (ou substituído) tem o seu resultado descartado.
    auto resultado = std::make_shared<ResultadoConferencia>();
    // Result and exception live in shared_ptrs held by both the worker and the finished handler,
    // so they outlive this call; the options are copied into the worker, so later edits to the
    // fields do not reach it.
    auto erro = std::make_shared<std::exception_ptr>();
    // The exception is caught inside the worker and stored, because it cannot propagate out of the
    // thread; it is rethrown later on the GUI thread.
    QThread* trabalho = QThread::create([o, resultado, erro] {
        try {
            *resultado = conferirRemessa(o);
        } catch (...) {
            *erro = std::current_exception();
        }
    });
    // Each run gets a new number. Example: run 3 starts, a cancel raises m_pedido to 4, and when
    // run 3 finishes its handler returns early and its result is dropped.
    const int pedido = ++m_pedido;
    // The thread object deletes itself once it finishes, whether or not its result is used.
    connect(trabalho, &QThread::finished, trabalho, &QObject::deleteLater);
    // With this as the context, the handler runs on the window's thread through the event queue,
    // and the connection is dropped if the window is destroyed first.
    connect(trabalho, &QThread::finished, this, [this, pedido, resultado, erro] {
        if (pedido != m_pedido)
            return;
        mostrarConferindo(false);
        // On failure the previous m_resultado and the grids stay as they were; only the busy state
        // is cleared.
        if (*erro) {
            protegido(this, [erro] { std::rethrow_exception(*erro); });
            return;
        }
        m_resultado = std::move(*resultado);
        mostrarResultado();
    });
    // The busy state is set before start, so esperarConferencia called right after already sees a
    // review running.
    mostrarConferindo(true);
    m_resumo->setText(QStringLiteral("Conferindo a remessa em %1...").arg(QDir::toNativeSeparators(o.pasta)));
    trabalho->start();
}

void FrmConferir::mostrarConferindo(bool sim)
{
    // m_conferindo gates conferir, cancelarConferencia and esperarConferencia; while it is true
    // the folder fields are read-only, so the shown folders stay those of the running request.
    m_conferindo = sim;
    m_barra->setVisible(sim);
    m_cancelar->setVisible(sim);
    m_botaoConferir->setEnabled(!sim);
    m_pasta->setReadOnly(sim);
    m_anterior->setReadOnly(sim);
}

void FrmConferir::cancelarConferencia()
{
    if (!m_conferindo)
        return;
    // The worker is not stopped: it runs to the end and deletes itself, and only its result is
    // ignored.
    ++m_pedido; // o resultado que ainda vier é descartado
    mostrarConferindo(false);
    m_resumo->setText(QStringLiteral("Conferência cancelada: nada foi conferido. Clique em \"Conferir\" para começar de novo."));
}

// Spins the event loop in slices of up to 20 ms so the queued finished handler can run. It returns
// true once no review is running, which includes a cancelled one, and false if the time runs out
// first.
bool FrmConferir::esperarConferencia(int milissegundos)
{
    QElapsedTimer t;
    t.start();
    while (m_conferindo && t.elapsed() < milissegundos)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !m_conferindo;
}

void FrmConferir::mostrarResultado()
{
    m_modelo->definir(m_resultado.achados);
    m_memo->clear();
    {
        // Signals are blocked during the refill so aplicarFiltro is not triggered by each added
        // item; it is called once below.
        const QSignalBlocker b(m_filtroArquivo);
        m_filtroArquivo->clear();
        m_filtroArquivo->addItem(QStringLiteral("TODOS"));
        // Each file is listed once, in the order of its first finding; findings with no file add
        // no entry.
        for (const Achado& a : m_resultado.achados)
            if (!a.arquivo.isEmpty() && m_filtroArquivo->findText(a.arquivo) < 0)
                m_filtroArquivo->addItem(a.arquivo);
    }
    // sort(-1) returns the proxy to the order the review produced, and the header indicator is
    // cleared to match.
    m_filtro->sort(-1);
    m_grade->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Filter and comparison are refreshed before the readability check, so an unreadable
    // remittance still shows whatever findings it has.
    aplicarFiltro();
    mostrarComparacao();
    // For an unreadable remittance the summary holds only the error text, which a dialog repeats;
    // no counts are shown.
    if (!m_resultado.legivel) {
        m_resumo->setText(m_resultado.erro);
        mostrar(this, QStringLiteral("Atenção"), Icone::Erro, m_resultado.erro);
        return;
    }
    QString cabecalho;
    // Without a manifest the header is empty and the summary starts at the file count.
    if (const auto& m = m_resultado.manifesto)
        cabecalho = QStringLiteral("Entidade %1 - %2, exercício %3, mês %4, gerada em %5. ")
                        .arg(m->entidade, m->nomeEntidade, m->exercicio, m->mes, m->fim.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    const int e = m_resultado.quantos(Gravidade::Erro);
    const int a = m_resultado.quantos(Gravidade::Advertencia);
    m_resumo->setText(cabecalho + QStringLiteral("%1 arquivo(s) conferido(s): %2 erro(s), %3 advertência(s). %4")
                                      .arg(m_resultado.arquivos.size())
                                      .arg(e)
                                      .arg(a)
                                      .arg(conclusaoConferencia(m_resultado)));
    // The style is reset when there are no errors, so red from an earlier result does not remain.
    m_resumo->setStyleSheet(e > 0 ? QStringLiteral("color:#C62828; font-weight:bold;") : QString());
    // Selecting the first row fills the detail pane through currentChanged.
    if (m_filtro->rowCount() > 0)
        m_grade->selectRow(0);
}

void FrmConferir::aplicarFiltro()
{
    const FiltroAchados::Tipo tipos[] = {FiltroAchados::Tipo::ErrosEAdvertencias, FiltroAchados::Tipo::Erros, FiltroAchados::Tipo::Advertencias,
                                         FiltroAchados::Tipo::Todos};
    const int i = m_filtroTipo->currentIndex();
    // An index outside 0..3, such as -1 from an empty combo, falls back to errors and warnings.
    m_filtro->definirTipo(i >= 0 && i < 4 ? tipos[i] : FiltroAchados::Tipo::ErrosEAdvertencias);
    m_filtro->definirArquivo(m_filtroArquivo->currentText());
}

void FrmConferir::mostrarComparacao()
{
    // clear() removes the items and the header labels; the row count is reset separately.
    m_comparacao->clear();
    m_comparacao->setRowCount(0);
    const bool tem = m_resultado.comparacao.has_value();
    m_abas->setTabVisible(1, tem);
    if (!tem)
        return;
    const Comparacao& c = *m_resultado.comparacao;
    const QStringList titulos{QStringLiteral("Arquivo REM"), QStringLiteral("Medida"), QStringLiteral("Anterior"), QStringLiteral("Atual"),
                              QStringLiteral("Variação"), QStringLiteral("Observação")};
    m_comparacao->setColumnCount(int(titulos.size()));
    m_comparacao->setHorizontalHeaderLabels(titulos);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    auto item = [](const QString& t, bool direita = false) {
        auto* i = new QTableWidgetItem(t);
        if (direita)
            i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return i;
    };
    for (const ArquivoComparado& a : c.arquivos) {
        QStringList obs;
        if (!a.observacao.isEmpty())
            obs.append(a.observacao);
        if (!a.novas.isEmpty())
            obs.append(QStringLiteral("novos neste mês (%1): %2").arg(a.chave).arg(a.novas.size()));
        if (!a.sumidas.isEmpty())
            obs.append(QStringLiteral("só no mês anterior (%1): %2").arg(a.chave).arg(a.sumidas.size()));
        // A file that was not compared still gets one row with a default, empty measure, so its
        // name and notes appear while its value columns stay blank.
        const QList<MedidaComparada> medidas = a.comparado ? a.medidas : QList<MedidaComparada>{MedidaComparada{}};
        for (int k = 0; k < medidas.size(); ++k) {
            const MedidaComparada& m = medidas[k];
            const int r = m_comparacao->rowCount();
            m_comparacao->insertRow(r);
            // Only the first row of each file carries its name and notes; later rows leave those
            // cells empty.
            m_comparacao->setItem(r, 0, item(k == 0 ? a.arquivo : QString()));
            m_comparacao->setItem(r, 1, item(m.medida));
            if (a.comparado) {
                const bool linhas = m.medida == QLatin1String("linhas");
                // Decimal holds a scaled integer, divided here by Decimal::Escala. The linhas
                // measure is shown as a whole count (integer division drops any fraction); other
                // measures use the Brazilian format with two decimals.
                auto valor = [&](Decimal d) { return linhas ? QString::number(d.bruto() / Decimal::Escala) : br.toString(double(d.bruto()) / Decimal::Escala, 'f', 2); };
                m_comparacao->setItem(r, 2, item(valor(m.anterior), true));
                m_comparacao->setItem(r, 3, item(valor(m.atual), true));
                // A positive variation gets a leading plus sign. Example: 12.34 shows +12,3%. With
                // no variation, a zero current value shows - and any other shows novo.
                QString v = m.variacao ? (*m.variacao > 0 ? QStringLiteral("+") : QString()) + br.toString(*m.variacao, 'f', 1) + QLatin1Char('%')
                                       : (m.atual.zero() ? QStringLiteral("-") : QStringLiteral("novo"));
                // A marked measure gets a trailing asterisk, an amber background and a tooltip
                // naming the comparison limit.
                auto* iv = item(v + (m.marcada ? QStringLiteral(" *") : QString()), true);
                if (m.marcada) {
                    iv->setBackground(QColor(255, 236, 179));
                    iv->setToolTip(QStringLiteral("Variação acima de %1%").arg(c.limite));
                }
                m_comparacao->setItem(r, 4, iv);
            }
            auto* io = item(k == 0 ? obs.join(QStringLiteral("; ")) : QString());
            // The tooltip lists the keys behind the new and missing counts, comma-separated.
            if (k == 0 && (!a.novas.isEmpty() || !a.sumidas.isEmpty()))
                io->setToolTip(QStringLiteral("Novos neste mês: %1\nSó no mês anterior: %2").arg(a.novas.join(QStringLiteral(", ")), a.sumidas.join(QStringLiteral(", "))));
            m_comparacao->setItem(r, 5, io);
        }
    }
    m_comparacao->resizeColumnsToContents();
}

VisorCampos* FrmConferir::visualizarCampos()
{
    QString arquivo;
    QString campo;
    int linha = 0;
    const QModelIndex atual = m_grade->currentIndex();
    if (atual.isValid()) {
        const Achado& a = m_modelo->achados()[m_filtro->mapToSource(atual).row()];
        arquivo = a.arquivo;
        linha = a.linha;
        campo = a.campo;
    }
    if (arquivo.isEmpty() || arquivo == ManifestoRemessa::NomeArquivo) {
        for (const ArquivoConferido& a : m_resultado.arquivos)
            if (a.leiaute && !a.parcial) {
                arquivo = a.arquivo;
                linha = 0;
                break;
            }
    }
    if (arquivo.isEmpty()) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Informacao, QStringLiteral("Não há arquivo REM para visualizar. Confira uma pasta de remessa."));
        return nullptr;
    }
    // An empty path means the file was not found in the reviewed folder.
    const QString caminho = acharArquivo(m_resultado.pasta, arquivo);
    if (caminho.isEmpty()) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Aviso, QStringLiteral("O arquivo %1 não está na pasta.").arg(arquivo));
        return nullptr;
    }
    // Only findings whose origin is Leiaute, and only those for this file, are passed to the
    // viewer.
    QList<Achado> doArquivo;
    for (const Achado& a : m_resultado.achadosDe(arquivo))
        if (a.origem == Origem::Leiaute)
            doArquivo.append(a);
    return abrirVisorCampos(this, caminho, linha, campo, doArquivo);
}

void FrmConferir::imprimir()
{
    // The filter's visiveis() gives the findings to print; nothing is printed when it returns
    // none.
    const QList<Achado> achados = m_filtro->visiveis();
    if (achados.isEmpty()) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Informacao, QStringLiteral("Não há registros para Imprimir!!!"));
        return;
    }
    // The drawing lambda captures a copy of the result, so a new review run during the preview
    // does not change what is printed.
    const ResultadoConferencia r = m_resultado;
    // O PDF vai para a pasta da remessa, com a entidade e o mês no nome.
    QString pdf = QStringLiteral("Conferência da Remessa.pdf");
    // Example: entity 123, month 05, year 2024 gives Conferência da Remessa - 123 - 05-2024.pdf,
    // saved in the remittance folder.
    if (r.manifesto)
        pdf = QStringLiteral("Conferência da Remessa - %1 - %2-%3.pdf").arg(r.manifesto->entidade, r.manifesto->mes, r.manifesto->exercicio);
    interacao().visualizarImpressao(this, QStringLiteral("Conferência da Remessa"),
                                    [r, achados](QPrinter* p) { desenharConferencia(p, r, achados); }, juntar(r.pasta, pdf));
}

void desenharConferencia(QPrinter* impressora, const ResultadoConferencia& r, const QList<Achado>& achados)
{
    // Uma página HTML paginada pelo próprio Qt: cabeçalho da remessa e os achados por arquivo.
    const auto esc = [](const QString& t) { return t.toHtmlEscaped(); };
    QString h = QStringLiteral("<html><body style='font-family:DejaVu Sans; font-size:9pt'>");
    h += QStringLiteral("<h2 style='text-align:center'>CONFERÊNCIA DA REMESSA DO E-CONTAS</h2>");
    h += QStringLiteral("<p><b>Pasta:</b> %1<br>").arg(esc(QDir::toNativeSeparators(r.pasta)));
    if (const auto& m = r.manifesto)
        h += QStringLiteral("<b>Entidade:</b> %1 - %2 &nbsp; <b>Exercício:</b> %3 &nbsp; <b>Mês:</b> %4<br><b>Gerada em:</b> %5<br>")
                 .arg(esc(m->entidade), esc(m->nomeEntidade), esc(m->exercicio), esc(m->mes), m->fim.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    h += QStringLiteral("<b>Conferida em:</b> %1 &nbsp; %2 erro(s), %3 advertência(s)</p>")
             .arg(Relogio::agora().toString(QStringLiteral("dd/MM/yyyy hh:mm")))
             .arg(r.quantos(Gravidade::Erro))
             .arg(r.quantos(Gravidade::Advertencia));
    // The control character serves as a marker that no file name is expected to have, so the first
    // finding always opens a section, even one with an empty file name. A new section starts each
    // time the file changes, so findings are grouped only when they come in a row.
    QString arquivo = QStringLiteral("\x01");
    for (const Achado& a : achados) {
        if (a.arquivo != arquivo) {
            if (arquivo != QStringLiteral("\x01"))
                h += QStringLiteral("</table>");
            arquivo = a.arquivo;
            // Findings with no file are headed Remessa.
            h += QStringLiteral("<h3 style='background:#E3EBF6'>%1</h3>").arg(arquivo.isEmpty() ? QStringLiteral("Remessa") : esc(arquivo));
            h += QStringLiteral("<table border='1' cellspacing='0' cellpadding='3' width='100%'><tr><th>Tipo</th><th>Linha</th><th>Campo</th>"
                                "<th>Posição</th><th>O que foi encontrado</th></tr>");
        }
        // Line and position are shown only when positive; the excerpt, if any, goes in italics
        // under the description.
        h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5%6</td></tr>")
                 .arg(textoGravidade(a.gravidade), a.linha > 0 ? QString::number(a.linha) : QString(), esc(a.campo),
                      a.posicao > 0 ? QString::number(a.posicao) : QString(), esc(a.descricao),
                      a.texto.isEmpty() ? QString() : QStringLiteral("<br><i>\"%1\"</i>").arg(esc(a.texto)));
    }
    h += QStringLiteral("</table></body></html>");
    QTextDocument doc;
    doc.setHtml(h);
    // QTextDocument splits the HTML into pages for the printer.
    doc.print(impressora);
}

QString pastaUltimaGeracao()
{
    // Reads CAMINHO from the XANTO section of XANTOPARAM.INI in the folder CaminhoDB returns; a
    // missing file gives an empty string.
    try {
        const QString pasta = CaminhoDB(QStringLiteral("D"));
        const QString ini = acharArquivo(pasta, QStringLiteral("XANTOPARAM.INI"));
        return ini.isEmpty() ? QString() : ArquivoIni::ler(ini).valor(QStringLiteral("XANTO"), QStringLiteral("CAMINHO")).trimmed();
    } catch (...) {
        return {}; // sem configuração: o contador escolhe a pasta
    }
}

// Fills both fields and shows the form in the MDI area when one exists.
FrmConferir* abrirConferencia(QWidget* dono, const QString& pasta, const QString& anterior)
{
    auto* f = new FrmConferir;
    f->pasta()->setText(QDir::toNativeSeparators(pasta));
    f->anterior()->setText(anterior.isEmpty() ? QString() : QDir::toNativeSeparators(anterior));
    mostrarNaArea(dono, f);
    // The review starts at once only when the folder exists; otherwise the form opens with the
    // field filled in, ready to be corrected.
    if (!pasta.trimmed().isEmpty() && QFileInfo(pasta).isDir())
        protegido(f, [f] { f->conferir(); });
    return f;
}

VisorCampos* abrirVisorCampos(QWidget* dono, const QString& caminho, int linha, const QString& campo,
                              const std::optional<QList<Achado>>& achados)
{
    auto* v = new VisorCampos;
    // If opening the file throws, the viewer is deleted before the exception is rethrown, so no
    // hidden empty viewer is left; it is shown only after a successful open.
    try {
        v->abrir(caminho, achados);
    } catch (...) {
        delete v;
        throw;
    }
    mostrarNaArea(dono, v);
    if (linha > 0)
        v->irPara(linha, campo);
    return v;
}

void ligarConferencia(FrmGerar* janela, QBoxLayout* rodape)
{
    // A conferência da pasta da geração, no fim de cada geração (o botão aparece depois da primeira).
    auto* conferirBotao = new QPushButton(iconeArquivo(IconeArquivo::Sucesso), QStringLiteral("Conferir Remessa"));
    conferirBotao->setObjectName(QStringLiteral("botaoConferirRemessa"));
    conferirBotao->setToolTip(QStringLiteral("Confere os arquivos da pasta antes do envio ao E-Contas"));
    conferirBotao->setVisible(false);
    auto* camposBotao = new QPushButton(QStringLiteral("Visualizar Campos"));
    camposBotao->setObjectName(QStringLiteral("botaoVisualizarCampos"));
    camposBotao->setToolTip(QStringLiteral("Mostra o arquivo selecionado na lista campo a campo"));
    // The buttons go just before Gerar, or at the start if Gerar is not in the footer (indexOf
    // gives -1, clamped to 0). Both are inserted at the same index, so the final order is Conferir
    // Remessa, Visualizar Campos, Gerar.
    const int antesDoGerar = std::max(0, rodape->indexOf(janela->botaoGerar()));
    rodape->insertWidget(antesDoGerar, camposBotao);
    rodape->insertWidget(antesDoGerar, conferirBotao);
    // The button appears after the first finished generation and stays visible for later ones.
    QObject::connect(janela, &FrmGerar::geracaoTerminada, conferirBotao, [conferirBotao] { conferirBotao->setVisible(true); });
    // No lote, cada entidade é uma remessa: a da linha selecionada.
    auto conferir = [janela] {
        protegido(janela, [janela] {
            const QString pasta = janela->pastaRemessa();
            // An empty folder means no row is selected to identify the remittance.
            if (pasta.isEmpty()) {
                mostrar(janela, QStringLiteral("Atenção"), Icone::Informacao,
                        QStringLiteral("Selecione na lista a entidade (ou um arquivo dela) cuja remessa será conferida."));
                return;
            }
            abrirConferencia(janela, pasta);
        });
    };
    QObject::connect(conferirBotao, &QPushButton::clicked, janela, conferir);

    // O arquivo da lista (a linha selecionada), onde estiver: completo ou parcial.
    auto arquivoDaLista = [janela](const QModelIndex& linha) -> QString {
        const QModelIndex item = linha.siblingAtColumn(ModeloArquivos::Arquivo);
        const QString nome = item.data().toString();
        if (nome.trimmed().isEmpty())
            return {};
        // O caminho guardado no fechamento do arquivo (no lote, na pasta da entidade).
        const QString guardado = item.data(ModeloArquivos::PapelCaminho).toString();
        // The path stored when the file was closed wins if it still exists. Otherwise the name is
        // searched in the folder field, first as is, then with SufixoParcial for a partial file.
        if (!guardado.isEmpty() && QFileInfo::exists(guardado))
            return guardado;
        const QString pasta = janela->pasta()->text().trimmed();
        QString caminho = acharArquivo(pasta, nome);
        if (caminho.isEmpty())
            caminho = acharArquivo(pasta, nome + SufixoParcial);
        return caminho;
    };
    auto visualizar = [janela, arquivoDaLista](const QModelIndex& linha) {
        protegido(janela, [&] {
            const QString caminho = arquivoDaLista(linha);
            if (caminho.isEmpty()) {
                mostrar(janela, QStringLiteral("Atenção"), Icone::Informacao,
                        QStringLiteral("Selecione na lista um arquivo gerado para visualizar os seus campos."));
                return;
            }
            abrirVisorCampos(janela, caminho);
        });
    };
    QObject::connect(camposBotao, &QPushButton::clicked, janela, [janela, visualizar] { visualizar(janela->arquivos()->currentIndex()); });
    QTreeView* lista = janela->arquivos();
    lista->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(lista, &QTreeView::customContextMenuRequested, janela, [lista, visualizar, janela, conferir](const QPoint& ponto) {
        // A persistent index stays valid if the model changes while the menu is open, and the
        // Visualizar campos action uses this same row.
        const QPersistentModelIndex item = lista->indexAt(ponto);
        if (!item.isValid())
            return;
        lista->setCurrentIndex(item); // "Conferir remessa" vale para a entidade da linha clicada
        QMenu menu(lista);
        menu.setObjectName(QStringLiteral("menuArquivo"));
        QObject::connect(menu.addAction(QStringLiteral("Visualizar campos")), &QAction::triggered, janela, [item, visualizar] { visualizar(item); });
        QObject::connect(menu.addAction(QStringLiteral("Conferir remessa")), &QAction::triggered, janela, conferir);
        // exec() blocks until the menu closes; the menu is a local object and is destroyed when
        // the lambda returns.
        menu.exec(lista->viewport()->mapToGlobal(ponto));
    });
}

} // namespace xanto::gui
