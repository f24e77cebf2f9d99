#pragma once
// O que as grades do log de validação e da conferência têm em comum: o filtro pelo arquivo
// escolhido na barra ("TODOS": qualquer um) e os títulos das colunas, centrados.
#include <QSortFilterProxyModel>
#include <QVariant>

#include <initializer_list>

namespace xanto::gui {

class FiltroPorArquivo : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void definirArquivo(const QString& arquivo); // "TODOS" ou vazio: todos

protected:
    bool arquivoAceito(const QString& arquivo) const { return m_arquivo.isEmpty() || arquivo == m_arquivo; }

private:
    QString m_arquivo;
};

// O título da coluna `secao` para headerData(): só na horizontal, centrado.
QVariant tituloColuna(int secao, Qt::Orientation o, int papel, std::initializer_list<const char*> titulos);

} // namespace xanto::gui
