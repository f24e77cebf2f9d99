/*
 * Feeds the "Conferir Remessa" grid from a flat list of findings and filters it by severity and
 * file. ModeloAchados gives each column a display value and, through PapelOrdem, a separate sort
 * key, so blank cells still sort by number. FiltroAchados reads the rows straight from the source
 * model, and visiveis returns them in the grid's current order.
 */
#include "app/gui/ModeloAchados.h"

#include "ui/Icones.h"

namespace xanto::gui {

namespace {

// The return after the switch covers values outside the enum, which get the error icon.
IconeArquivo iconeGravidade(Gravidade g)
{
    switch (g) {
    case Gravidade::Erro:
        return IconeArquivo::ComErros;
    case Gravidade::Advertencia:
        return IconeArquivo::Advertencias;
    case Gravidade::Nota:
        return IconeArquivo::SemRegistros;
    }
    return IconeArquivo::ComErros;
}

} // namespace

void ModeloAchados::definir(const QList<Achado>& achados)
{
    beginResetModel();
    m_achados = achados;
    endResetModel();
}

// Flat table: only the invalid root has rows or columns.
int ModeloAchados::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : int(m_achados.size()); }
int ModeloAchados::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : Colunas; }

QVariant ModeloAchados::data(const QModelIndex& i, int papel) const
{
    if (!i.isValid() || i.row() >= m_achados.size())
        return {};
    const Achado& a = m_achados[i.row()];
    // The Msg column shows only an icon and a tooltip; its display text is empty.
    if (papel == Qt::DecorationRole && i.column() == Msg)
        return iconeArquivo(iconeGravidade(a.gravidade));
    if (papel == Qt::ToolTipRole && (i.column() == Msg || i.column() == Descricao))
        return i.column() == Msg ? textoGravidade(a.gravidade) : a.descricao;
    if (papel == Qt::TextAlignmentRole && (i.column() == Linha || i.column() == Posicao))
        return int(Qt::AlignCenter);
    if (papel != Qt::DisplayRole && papel != PapelOrdem)
        return {};
    const bool ordem = papel == PapelOrdem;
    switch (i.column()) {
    case Msg:
        return ordem ? QVariant(int(a.gravidade)) : QVariant();
    case Origem:
        return textoOrigem(a.origem);
    case Arquivo:
        return a.arquivo;
    case Linha:
        return ordem ? QVariant(a.linha) : (a.linha > 0 ? QVariant(QString::number(a.linha)) : QVariant(QString()));
    case Campo:
        return a.campo;
    case Posicao:
        return ordem ? QVariant(a.posicao) : (a.posicao > 0 ? QVariant(QString::number(a.posicao)) : QVariant(QString()));
    case Descricao:
        return a.descricao;
    case Trecho:
        return a.texto;
    }
    return {};
}

QVariant ModeloAchados::headerData(int secao, Qt::Orientation o, int papel) const
{
    return tituloColuna(secao, o, papel, {"MSG", "Conferência", "Arquivo REM", "N.º da Linha", "Campo", "Posição", "O que foi encontrado", "Trecho"});
}

void FiltroAchados::definirTipo(Tipo t)
{
    m_tipo = t;
    invalidateFilter();
}

// Rows it cannot inspect (no ModeloAchados source, a child index or a row beyond the list) are
// accepted. A row that passes the severity test still has to pass the file filter.
bool FiltroAchados::filterAcceptsRow(int linha, const QModelIndex& pai) const
{
    const auto* m = qobject_cast<const ModeloAchados*>(sourceModel());
    if (!m || pai.isValid() || linha >= m->achados().size())
        return true;
    const Achado& a = m->achados()[linha];
    switch (m_tipo) {
    // Default type: everything except notes.
    case Tipo::ErrosEAdvertencias:
        if (a.gravidade == Gravidade::Nota)
            return false;
        break;
    case Tipo::Erros:
        if (a.gravidade != Gravidade::Erro)
            return false;
        break;
    case Tipo::Advertencias:
        if (a.gravidade != Gravidade::Advertencia)
            return false;
        break;
    case Tipo::Todos:
        break;
    }
    return arquivoAceito(a.arquivo);
}

QList<Achado> FiltroAchados::visiveis() const
{
    QList<Achado> l;
    const auto* m = qobject_cast<const ModeloAchados*>(sourceModel());
    if (!m)
        return l;
    // Walks the proxy rows in order and maps each back to its source row, so sorting and filtering
    // apply to the result.
    for (int r = 0; r < rowCount(); ++r)
        l.append(m->achados()[mapToSource(index(r, 0)).row()]);
    return l;
}

} // namespace xanto::gui
