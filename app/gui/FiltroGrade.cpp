/*
 * Keeps the file filter used by the grids and builds centred horizontal column titles for
 * headerData() from a plain list of captions.
 */
#include "app/gui/FiltroGrade.h"

namespace xanto::gui {

void FiltroPorArquivo::definirArquivo(const QString& arquivo)
{
    m_arquivo = arquivo == QLatin1String("TODOS") ? QString() : arquivo;
    invalidateFilter();
}

QVariant tituloColuna(int secao, Qt::Orientation o, int papel, std::initializer_list<const char*> titulos)
{
    if (o != Qt::Horizontal)
        return {};
    if (papel == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (papel != Qt::DisplayRole || secao < 0 || secao >= int(titulos.size()))
        return {};
    return QString::fromUtf8(titulos.begin()[secao]);
}

} // namespace xanto::gui
