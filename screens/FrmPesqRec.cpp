/*
 * Lets the user pick a TCE revenue code from a list that can be filtered. ModeloReceitasTce holds
 * the list read-only, and FiltroReceitasTce narrows and sorts it for the grid. Typing in the
 * search box refilters the grid, while arrow, page and Enter keys are forwarded or acted on.
 * escolher maps the current row back to the source list and hands that revenue to aoEscolher.
 */
#include "screens/FrmPesqRec.h"

#include "ui/Icones.h"
#include "ui/Interacao.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QVBoxLayout>

namespace xanto::telas {

void ModeloReceitasTce::definir(QList<ReceitaTce> receitas)
{
    beginResetModel();
    m_receitas = std::move(receitas);
    endResetModel();
}

int ModeloReceitasTce::rowCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : int(m_receitas.size());
}

int ModeloReceitasTce::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : Colunas;
}

QVariant ModeloReceitasTce::data(const QModelIndex& i, int papel) const
{
    // Display and sort roles both return the raw field values, so clicking a header sorts by the
    // plain code, name, level or parent code.
    if (!i.isValid() || (papel != Qt::DisplayRole && papel != PapelOrdem))
        return {};
    const ReceitaTce& r = m_receitas[i.row()];
    switch (i.column()) {
    case Receita:
        return r.RECEITA;
    case Nome:
        return r.NOME;
    case Nivel:
        return r.NIVEL;
    case Superior:
        return r.REC_SUPERIOR;
    default:
        return {};
    }
}

QVariant ModeloReceitasTce::headerData(int secao, Qt::Orientation o, int papel) const
{
    if (o != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractTableModel::headerData(secao, o, papel);
    switch (secao) {
    case Receita:
        return QStringLiteral("Receita TCE");
    case Nome:
        return QStringLiteral("Descrição");
    case Nivel:
        return QStringLiteral("Nível");
    case Superior:
        return QStringLiteral("Receita Superior");
    default:
        return {};
    }
}

FiltroReceitasTce::FiltroReceitasTce(QObject* pai) : OrdemZebrada(corImparReceitas(), corParReceitas(), pai) {}

void FiltroReceitasTce::definirTexto(const QString& texto)
{
    // A text made only of spaces clears the filter. Any other text is kept untrimmed, so leading
    // or trailing spaces must also appear in the match.
    m_texto = texto.trimmed().isEmpty() ? QString() : texto;
    invalidateRowsFilter();
}

bool FiltroReceitasTce::filterAcceptsRow(int linha, const QModelIndex& pai) const
{
    if (m_texto.isEmpty())
        return true;
    // The cast assumes the source model is always a ModeloReceitasTce, as the dialog's constructor
    // sets it.
    const auto* m = static_cast<const ModeloReceitasTce*>(sourceModel());
    if (pai.isValid() || !m)
        return false;
    const ReceitaTce& r = m->receita(linha);
    // A case-insensitive substring match anywhere: "1112" matches a code such as "11120000" and
    // also any description containing it.
    return r.RECEITA.contains(m_texto, Qt::CaseInsensitive) || r.NOME.contains(m_texto, Qt::CaseInsensitive);
}

Tfrm_pesq_rec::Tfrm_pesq_rec(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frm_pesq_rec"));
    setWindowTitle(QStringLiteral("Pesquisa da Receita do TCE"));
    resize(760, 480);

    auto* v = new QVBoxLayout(this);
    v->addWidget(gui::rotuloTitulo(QStringLiteral("Selecione uma Rúbricas de Receita do TCE."), 1.2));

    v->addWidget(new QLabel(QStringLiteral("Localizar pelo código da Rúbrica ou Descrição")));
    m_localizar = new QLineEdit;
    m_localizar->setMaxLength(150);
    // The dialog filters the search box's keys, so the user can keep typing while moving through
    // or confirming the grid.
    m_localizar->installEventFilter(this);
    v->addWidget(m_localizar);

    m_modelo = new ModeloReceitasTce(this);
    m_filtro = new FiltroReceitasTce(this);
    m_filtro->setSourceModel(m_modelo);
    m_grade = new GradeDados(corSelecaoReceitas());
    m_grade->setModel(m_filtro);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->ordenarPeloTitulo(m_filtro);
    m_grade->horizontalHeader()->setSectionResizeMode(ModeloReceitasTce::Nome, QHeaderView::Stretch);
    v->addWidget(m_grade, 1);

    v->addWidget(new QLabel(QStringLiteral("Selecione a grade e tecle: ESC - Sair / ENTER ou DUPLO CLICK - Confirmar.")));

    connect(m_localizar, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_filtro->definirTexto(t);
        // When the filter hides the current row, the first remaining row becomes current, so Enter
        // still has a row to confirm.
        if (!m_grade->currentIndex().isValid() && m_filtro->rowCount() > 0)
            m_grade->setCurrentIndex(m_filtro->index(0, 0));
    });
    connect(m_grade, &QAbstractItemView::doubleClicked, this, [this] { gui::protegido(this, [this] { escolher(); }); });
    // Returning true consumes Enter in the grid. Every other key falls through to the normal table
    // handling.
    m_grade->aoTeclar = [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        gui::protegido(this, [this] { escolher(); });
        return true;
    };
}

bool Tfrm_pesq_rec::eventFilter(QObject* alvo, QEvent* e)
{
    if (alvo == m_localizar && e->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(e);
        switch (tecla->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // A fresh event with the same key and modifiers goes to the grid. Returning true keeps
            // the line edit from also handling the key.
            QKeyEvent copia(QEvent::KeyPress, tecla->key(), tecla->modifiers());
            QCoreApplication::sendEvent(m_grade, &copia);
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            gui::protegido(this, [this] { escolher(); });
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(alvo, e);
}

void Tfrm_pesq_rec::carregar()
{
    carregar(ListaReceitasTce::carregar());
}

void Tfrm_pesq_rec::carregar(const ListaReceitasTce& lista)
{
    m_modelo->definir(lista.receitas()); // já em ordem de RECEITA
    // The first row is made current so Enter works at once. An empty list leaves no current row,
    // and then escolher does nothing.
    if (m_filtro->rowCount() > 0)
        m_grade->setCurrentIndex(m_filtro->index(0, 0));
}

void Tfrm_pesq_rec::escolher()
{
    const QModelIndex atual = m_grade->currentIndex();
    if (!atual.isValid())
        return;
    // The proxy row is mapped back to the source row, because filtering and sorting move rows
    // around. The revenue is copied before the callback runs.
    const ReceitaTce r = m_modelo->receita(m_filtro->mapToSource(atual).row());
    if (aoEscolher)
        aoEscolher(r);
}

} // namespace xanto::telas
