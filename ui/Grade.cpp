#include "ui/Grade.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>

namespace xanto::gui {

BarraFiltro barraFiltro(const QStringList& tipos)
{
    // The layout and combos are created without a parent, so they belong to whatever layout or
    // widget the caller puts them in.
    BarraFiltro b{new QHBoxLayout, new QComboBox, new QComboBox};
    b.barra->addWidget(new QLabel(QStringLiteral("Filtrar por: ")));
    b.tipo->addItems(tipos);
    b.barra->addWidget(b.tipo);
    b.barra->addSpacing(20);
    b.barra->addWidget(new QLabel(QStringLiteral("Arquivo:")));
    b.arquivo->setMinimumWidth(260);
    b.arquivo->addItem(QStringLiteral("TODOS"));
    b.barra->addWidget(b.arquivo);
    b.barra->addStretch(1);
    return b;
}

GradeComDetalhe gradeComDetalhe(QAbstractItemModel* modelo)
{
    GradeComDetalhe g{new QSplitter(Qt::Vertical), new QTableView, new QPlainTextEdit};
    g.grade->setModel(modelo);
    g.grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    g.grade->setSelectionMode(QAbstractItemView::SingleSelection);
    g.grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g.grade->verticalHeader()->setVisible(false);
    g.grade->setWordWrap(false);
    g.detalhe->setReadOnly(true);
    g.divisor->addWidget(g.grade);
    g.divisor->addWidget(g.detalhe);
    g.divisor->setStretchFactor(0, 4);
    g.divisor->setStretchFactor(1, 1);
    return g;
}

} // namespace xanto::gui
