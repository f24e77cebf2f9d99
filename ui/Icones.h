#pragma once
// Ícones do Xanto (SVG desenhados para o Xanto, os mesmos que a página do xanto-web mostra) e os títulos das janelas.
#include "engine/Observador.h"

#include <QIcon>
#include <QPixmap>

class QLabel;

namespace xanto::gui {

QIcon iconeArquivo(IconeArquivo tipo);
QPixmap pixmapArquivo(IconeArquivo tipo, int lado);
QIcon iconePrograma();
QPixmap logotipo(int altura); // marca do Xanto para a faixa e o rodapé do relatório

// Título de janela: negrito, `escala` vezes o texto comum, na cor dada (vazia: a do tema).
QLabel* rotuloTitulo(const QString& texto, qreal escala = 1.35, const QString& cor = {});

} // namespace xanto::gui
