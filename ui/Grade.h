#pragma once
// A grade de leitura do log de validação e dos achados da conferência: a barra de filtro em cima,
// a grade (uma linha inteira por vez, sem edição) e, embaixo, o painel com o texto da linha.
#include <QStringList>

class QAbstractItemModel;
class QComboBox;
class QHBoxLayout;
class QPlainTextEdit;
class QSplitter;
class QTableView;

namespace xanto::gui {

// A barra "Filtrar por: [tipo]   Arquivo: [TODOS]".
struct BarraFiltro {
    QHBoxLayout* barra;
    QComboBox* tipo;
    QComboBox* arquivo;
};
BarraFiltro barraFiltro(const QStringList& tipos);

// A grade sobre o modelo, num divisor com o painel de detalhe embaixo (a grade fica com quatro
// quintos da altura). A janela acerta as colunas e a ordenação.
struct GradeComDetalhe {
    QSplitter* divisor;
    QTableView* grade;
    QPlainTextEdit* detalhe;
};
GradeComDetalhe gradeComDetalhe(QAbstractItemModel* modelo);

} // namespace xanto::gui
