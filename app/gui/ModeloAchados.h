#pragma once
// Os achados da conferência na grade da janela "Conferir Remessa": modelo, filtros por gravidade
// e por arquivo e a ordem de cada coluna (a gravidade, os números da linha e da posição).
#include "app/gui/FiltroGrade.h"
#include "engine/Achado.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

namespace xanto::gui {

class ModeloAchados : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { Msg, Origem, Arquivo, Linha, Campo, Posicao, Descricao, Trecho, Colunas };
    using QAbstractTableModel::QAbstractTableModel;
    void definir(const QList<Achado>& achados);
    const QList<Achado>& achados() const { return m_achados; }
    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;
    static constexpr int PapelOrdem = Qt::UserRole + 1;

private:
    QList<Achado> m_achados;
};

class FiltroAchados : public FiltroPorArquivo {
    Q_OBJECT
public:
    enum class Tipo { ErrosEAdvertencias, Erros, Advertencias, Todos };
    using FiltroPorArquivo::FiltroPorArquivo;
    void definirTipo(Tipo t);
    QList<Achado> visiveis() const;             // na ordem da grade

protected:
    bool filterAcceptsRow(int linha, const QModelIndex& pai) const override;

private:
    Tipo m_tipo = Tipo::ErrosEAdvertencias;
};

} // namespace xanto::gui
