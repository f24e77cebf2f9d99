/*
 * Holds the validation log entries and, for each entry, the code of the lot entity it came from,
 * and shows them as an eight-column table. The file column joins entity and file name through
 * arquivoDaEntidade. The grid, the file filter and the printed list all read that same text, so
 * they group rows the same way. FiltroLog first keeps or drops a row by its ERRO status and then
 * leaves the decision to the file filter of its base. ORDENA_GRID sorts any proxy by PapelOrdem,
 * which gives raw numbers, dates and times instead of formatted text.
 */
#include "app/gui/ModeloLog.h"

#include "ui/Icones.h"

namespace xanto::gui {

void ModeloLog::definir(const QList<EntradaLog>& entradas)
{
    beginResetModel();
    m_entradas = entradas;
    // Each entry gets an empty entity, so m_entidades keeps one item per entry and the file column
    // shows the bare name.
    m_entidades = QStringList(entradas.size());
    endResetModel();
}

void ModeloLog::acrescentar(const EntradaLog& e, const QString& entidade)
{
    // The new entry is announced as one row at the end, so views and proxies update without a
    // reset.
    beginInsertRows({}, int(m_entradas.size()), int(m_entradas.size()));
    m_entradas.append(e);
    m_entidades.append(entidade);
    endInsertRows();
}

QString ModeloLog::arquivoDaEntidade(const QString& entidade, const QString& arquivo)
{
    // Example: "001" and "EMPENHO.REM" give "001 - EMPENHO.REM"; an empty entity gives just
    // "EMPENHO.REM".
    return entidade.isEmpty() ? arquivo : entidade + QStringLiteral(" - ") + arquivo;
}

QString ModeloLog::arquivo(int linha) const
{
    if (linha < 0 || linha >= m_entradas.size())
        return {};
    return arquivoDaEntidade(m_entidades.value(linha), m_entradas[linha].ARQUIVO);
}

int ModeloLog::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : int(m_entradas.size()); }
int ModeloLog::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : Colunas; }

QVariant ModeloLog::data(const QModelIndex& i, int papel) const
{
    if (!i.isValid() || i.row() >= m_entradas.size())
        return {};
    const EntradaLog& e = m_entradas[i.row()];
    // The MSG column shows only an icon: an ERRO status gets the error icon, and any other status
    // gets the warning one.
    if (papel == Qt::DecorationRole && i.column() == Msg)
        return iconeArquivo(e.STATUS == QLatin1String("ERRO") ? IconeArquivo::ComErros : IconeArquivo::Advertencias);
    if (papel == Qt::ToolTipRole && (i.column() == Descricao || i.column() == Resolver || i.column() == Msg))
        return i.column() == Msg ? e.STATUS : data(i, Qt::DisplayRole);
    if (papel == Qt::TextAlignmentRole && (i.column() == Registro || i.column() == Data || i.column() == Hora))
        return int(Qt::AlignCenter);
    // PapelOrdem takes the same branches as the display text but returns raw values, so records
    // sort as numbers (2 before 10) and dates by calendar rather than by the dd/MM/yyyy text.
    if (papel != Qt::DisplayRole && papel != PapelOrdem)
        return {};
    switch (i.column()) {
    case Msg:
        // The icon column has no display text; it sorts by the status string.
        return papel == PapelOrdem ? QVariant(e.STATUS) : QVariant();
    case Arquivo:
        return arquivo(i.row());
    case Descricao:
        return e.DESCRICAO;
    case Resolver:
        return e.RESOLVER;
    case Registro:
        return papel == PapelOrdem ? QVariant(e.REGISTRO) : QVariant(QString::number(e.REGISTRO));
    case TipoArquivo:
        return e.TIPOARQUIVO;
    case Data:
        return papel == PapelOrdem ? QVariant(e.DATA) : QVariant(e.DATA.toString(QStringLiteral("dd/MM/yyyy")));
    case Hora:
        return papel == PapelOrdem ? QVariant(e.HORA) : QVariant(e.HORA.toString(QStringLiteral("hh:mm:ss")));
    }
    return {};
}

QVariant ModeloLog::headerData(int secao, Qt::Orientation o, int papel) const
{
    return tituloColuna(secao, o, papel,
                        {"MSG", "Arquivo REM", "Descrição do Erro / Advertência", "Como Resolver", "N.º da Linha", "Tipo de Arquivo",
                         "Data de Geração", "Hora"});
}

void FiltroLog::definirTipo(Tipo t)
{
    m_tipo = t;
    invalidateFilter();
}

bool FiltroLog::filterAcceptsRow(int linha, const QModelIndex& pai) const
{
    const auto* m = qobject_cast<const ModeloLog*>(sourceModel());
    // A row this filter cannot judge is kept: another source model, a child index, or a row past
    // the entries.
    if (!m || pai.isValid() || linha >= m->entradas().size())
        return true;
    const EntradaLog& e = m->entradas()[linha];
    const bool erro = e.STATUS == QLatin1String("ERRO");
    switch (m_tipo) {
    case Tipo::Erros:
        if (!erro)
            return false;
        break;
    case Tipo::Advertencias:
        if (erro)
            return false;
        break;
    case Tipo::Todos:
    case Tipo::Nenhum:
        break;
    }
    return arquivoAceito(m->arquivo(linha));
}

QList<EntradaLog> FiltroLog::entradasVisiveis() const
{
    QList<EntradaLog> l;
    const auto* m = qobject_cast<const ModeloLog*>(sourceModel());
    if (!m)
        return l;
    for (int r = 0; r < rowCount(); ++r) {
        // Each proxy row is mapped back to the source, so the list follows the grid's current sort
        // and filter.
        const int linha = mapToSource(index(r, 0)).row();
        EntradaLog e = m->entradas()[linha];
        e.ARQUIVO = m->arquivo(linha); // no lote, o relatório agrupa por entidade e arquivo
        l.append(e);
    }
    return l;
}

void ORDENA_GRID(QSortFilterProxyModel& modelo, int coluna)
{
    modelo.setSortRole(ModeloLog::PapelOrdem);
    Qt::SortOrder ordem = Qt::AscendingOrder;
    // sortColumn() is -1 before any sort, so the first click on any column sorts ascending. A
    // second click on the same column sorts descending, and a third sorts ascending again.
    if (modelo.sortColumn() == coluna && modelo.sortOrder() == Qt::AscendingOrder)
        ordem = Qt::DescendingOrder;
    modelo.sort(coluna, ordem);
}

} // namespace xanto::gui
