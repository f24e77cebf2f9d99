#pragma once
// Ícones do Xanto, desenhados aqui mesmo (sem arquivos de imagem de terceiros).
#include "engine/Observador.h"

#include <QIcon>
#include <QPixmap>

namespace xanto::gui {

QIcon iconeArquivo(IconeArquivo tipo);
QPixmap pixmapArquivo(IconeArquivo tipo, int lado);
QIcon iconePrograma();
QPixmap logotipo(int altura); // marca do Xanto para a faixa e o rodapé do relatório

} // namespace xanto::gui
