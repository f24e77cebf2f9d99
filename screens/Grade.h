#pragma once
// A grade das telas de configuração: modelo sobre a tabela em memória, ordem pelo título da
// coluna, linhas zebradas com a cor da linha selecionada e o editor com o tamanho do campo.
#include "screens/TabelaPendente.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

class QKeyEvent;

namespace xanto::telas {

struct ColunaGrade {
    QString campo;
    QString titulo;
    bool editavel = false;
    int tamanho = 0;        // caracteres no máximo (editáveis); 0 = sem limite
    bool numerica = false;  // ordena pelo número, não pelo texto
};

// Papéis extras do modelo.
enum PapelGrade { PapelOrdem = Qt::UserRole + 1, PapelTamanho };

// As colunas mostradas de uma TabelaPendente. Só as colunas editáveis aceitam setData, e nunca
// além do tamanho do campo.
class ModeloTabela : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloTabela(TabelaPendente& tabela, QList<ColunaGrade> colunas, QObject* pai = nullptr);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    bool setData(const QModelIndex& i, const QVariant& valor, int papel = Qt::EditRole) override;

    // Troca o conteúdo da tabela (uma nova leitura da base) avisando as grades.
    void redefinir(const std::function<void()>& mudanca);
    // Valores de uma linha da tabela mudaram por fora da grade.
    void linhaAlterada(qsizetype linha);

    const QList<ColunaGrade>& colunas() const { return m_colunas; }
    int coluna(QStringView campo) const; // posição da coluna mostrada; -1 quando não há
    // Cor de fundo de um título (o da "Empresa" da tela de entidades).
    void definirCorTitulo(int coluna, const QColor& cor);

private:
    void localizarCampos();

    TabelaPendente& m_tabela;
    QList<ColunaGrade> m_colunas;
    QList<int> m_indices; // campo da tabela de cada coluna
    QHash<int, QColor> m_corTitulo;
};

// Ordem pelo título e cor das linhas: número de registro (posição na ordem atual, a partir de 1)
// ímpar numa cor, par noutra; texto preto.
class OrdemZebrada : public QSortFilterProxyModel {
    Q_OBJECT
public:
    OrdemZebrada(const QColor& impar, const QColor& par, QObject* pai = nullptr);
    QVariant data(const QModelIndex& i, int papel) const override;

private:
    QColor m_impar, m_par;
};

// Editor de texto com o tamanho máximo do campo.
class EditorTamanho : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override;
};

class GradeDados : public QTableView {
    Q_OBJECT
public:
    // `selecionada`: cor da linha selecionada ou com o foco.
    GradeDados(const QColor& selecionada, QWidget* pai = nullptr);

    // Clique no título ordena crescente pela coluna.
    void ordenarPeloTitulo(QSortFilterProxyModel* ordem);
    // Teclas tratadas pela tela; true = consumida.
    std::function<bool(QKeyEvent*)> aoTeclar;
    // Grava no modelo o que está no editor aberto (o "Post" do registro em edição).
    void gravarEdicao();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace xanto::telas
