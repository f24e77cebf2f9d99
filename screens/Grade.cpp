/*
 * Shared pieces for the data grids. ModeloTabela presents chosen TabelaPendente fields as Qt
 * columns, with a text value, a sort value and a length limit for each. OrdemZebrada sorts and
 * stripes on top of it, EditorTamanho enforces the length limit while typing, and GradeDados is
 * the row-selecting view.
 */
#include "screens/Grade.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

namespace xanto::telas {

ModeloTabela::ModeloTabela(TabelaPendente& tabela, QList<ColunaGrade> colunas, QObject* pai)
    : QAbstractTableModel(pai), m_tabela(tabela), m_colunas(std::move(colunas))
{
    // m_indices holds each column's field index in the table. It must be rebuilt whenever the
    // table contents are replaced, which redefinir does.
    localizarCampos();
}

void ModeloTabela::localizarCampos()
{
    m_indices.clear();
    for (const ColunaGrade& c : m_colunas)
        m_indices.append(m_tabela.indiceCampo(c.campo));
}

int ModeloTabela::rowCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : int(m_tabela.linhas());
}

int ModeloTabela::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : int(m_colunas.size());
}

int ModeloTabela::coluna(QStringView campo) const
{
    for (int c = 0; c < m_colunas.size(); ++c)
        if (QStringView(m_colunas[c].campo).compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void ModeloTabela::definirCorTitulo(int coluna, const QColor& cor)
{
    m_corTitulo.insert(coluna, cor);
    Q_EMIT headerDataChanged(Qt::Horizontal, coluna, coluna);
}

QVariant ModeloTabela::data(const QModelIndex& i, int papel) const
{
    if (!i.isValid() || i.column() >= m_colunas.size())
        return {};
    const ColunaGrade& c = m_colunas[i.column()];
    const QVariant v = m_tabela.valor(i.row(), m_indices[i.column()]);
    switch (papel) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return v.toString();
    case PapelOrdem:
        if (c.numerica)
            return v.toString().trimmed().toLongLong();
        return v.toString();
    case PapelTamanho:
        return c.tamanho;
    default:
        return {};
    }
}

QVariant ModeloTabela::headerData(int secao, Qt::Orientation o, int papel) const
{
    if (o != Qt::Horizontal || secao < 0 || secao >= m_colunas.size())
        return QAbstractTableModel::headerData(secao, o, papel);
    if (papel == Qt::DisplayRole)
        return m_colunas[secao].titulo;
    if (papel == Qt::BackgroundRole && m_corTitulo.contains(secao))
        return m_corTitulo.value(secao);
    return {};
}

Qt::ItemFlags ModeloTabela::flags(const QModelIndex& i) const
{
    if (!i.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_colunas[i.column()].editavel)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloTabela::setData(const QModelIndex& i, const QVariant& valor, int papel)
{
    if (!i.isValid() || papel != Qt::EditRole || !m_colunas[i.column()].editavel)
        return false;
    const QString texto = valor.toString();
    const int tamanho = m_colunas[i.column()].tamanho;
    // Text longer than the column limit is rejected without changing the table. A limit of 0 means
    // no limit.
    if (tamanho > 0 && texto.size() > tamanho)
        return false;
    // An empty text is stored as a null value. The whole row is refreshed only when definir
    // reports that something changed, yet the edit counts as accepted either way.
    if (m_tabela.definir(i.row(), m_indices[i.column()], texto.isEmpty() ? QVariant() : QVariant(texto)))
        Q_EMIT dataChanged(index(i.row(), 0), index(i.row(), columnCount() - 1));
    return true;
}

void ModeloTabela::redefinir(const std::function<void()>& mudanca)
{
    beginResetModel();
    mudanca();
    localizarCampos();
    endResetModel();
}

void ModeloTabela::linhaAlterada(qsizetype linha)
{
    // Rows outside the table are ignored.
    if (linha >= 0 && linha < m_tabela.linhas())
        Q_EMIT dataChanged(index(int(linha), 0), index(int(linha), columnCount() - 1));
}

OrdemZebrada::OrdemZebrada(const QColor& impar, const QColor& par, QObject* pai)
    : QSortFilterProxyModel(pai), m_impar(impar), m_par(par)
{
    setSortRole(PapelOrdem);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

QVariant OrdemZebrada::data(const QModelIndex& i, int papel) const
{
    if (i.isValid()) {
        if (papel == Qt::BackgroundRole)
            return (i.row() + 1) % 2 == 1 ? m_impar : m_par;
        if (papel == Qt::ForegroundRole)
            return QColor(Qt::black);
    }
    return QSortFilterProxyModel::data(i, papel);
}

QWidget* EditorTamanho::createEditor(QWidget* pai, const QStyleOptionViewItem& opcao, const QModelIndex& i) const
{
    QWidget* w = QStyledItemDelegate::createEditor(pai, opcao, i);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const int tamanho = i.data(PapelTamanho).toInt();
        // The same limit that setData checks is applied while typing, so the user cannot go past
        // it.
        if (tamanho > 0)
            e->setMaxLength(tamanho);
    }
    return w;
}

GradeDados::GradeDados(const QColor& selecionada, QWidget* pai) : QTableView(pai)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    setItemDelegate(new EditorTamanho(this));
    QPalette p = palette();
    // The highlight is set for both active and inactive states, so the selected row keeps its
    // colour when focus moves to another widget.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight, selecionada);
        p.setColor(g, QPalette::HighlightedText, Qt::black);
    }
    setPalette(p);
}

void GradeDados::ordenarPeloTitulo(QSortFilterProxyModel* ordem)
{
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this, ordem](int coluna) {
        // Sorting is always ascending. The current row is then scrolled back into view, since
        // sorting may have moved it.
        ordem->sort(coluna, Qt::AscendingOrder);
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(coluna, Qt::AscendingOrder);
        if (currentIndex().isValid())
            scrollTo(currentIndex());
    });
}

void GradeDados::gravarEdicao()
{
    // Does nothing when no cell is being edited. Otherwise the editor's text goes through setData
    // before the editor closes.
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GradeDados::keyPressEvent(QKeyEvent* e)
{
    // The aoTeclar hook sees every key first, and a true result stops the normal table handling.
    if (aoTeclar && aoTeclar(e)) {
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

} // namespace xanto::telas
