#pragma once
// Pesquisa da Receita do TCE: a lista do tribunal com o filtro pelo código ou pela descrição.
// O texto digitado é procurado como texto (aspas, "%" e "_" não têm significado especial), sem
// distinção de maiúsculas, em qualquer ponto do código ou da descrição.
#include "engine/ListaReceitasTce.h"
#include "screens/Grade.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

namespace xanto::telas {

// Cores das duas grades da relação de receitas.
inline QColor corImparReceitas() { return QColor(218, 218, 197); }
inline QColor corParReceitas() { return QColor(249, 249, 247); }
inline QColor corSelecaoReceitas() { return QColor(255, 182, 108); }

class ModeloReceitasTce : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { Receita, Nome, Nivel, Superior, Colunas };
    using QAbstractTableModel::QAbstractTableModel;

    void definir(QList<ReceitaTce> receitas);
    const ReceitaTce& receita(int linha) const { return m_receitas[linha]; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;

private:
    QList<ReceitaTce> m_receitas;
};

class FiltroReceitasTce : public OrdemZebrada {
    Q_OBJECT
public:
    FiltroReceitasTce(QObject* pai = nullptr);
    // Em branco: a lista inteira.
    void definirTexto(const QString& texto);

protected:
    bool filterAcceptsRow(int linha, const QModelIndex& pai) const override;

private:
    QString m_texto;
};

class Tfrm_pesq_rec : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_pesq_rec(QWidget* pai = nullptr);

    // A lista da pasta de tabelas do TCE; falta do arquivo lança o erro de arquivo.
    void carregar();
    void carregar(const ListaReceitasTce& lista);

    // A rubrica da linha atual da grade vai para quem abriu a pesquisa; a janela continua aberta.
    void escolher();
    std::function<void(const ReceitaTce&)> aoEscolher;

    QLineEdit* localizar() const { return m_localizar; }
    GradeDados* grade() const { return m_grade; }
    FiltroReceitasTce* filtro() const { return m_filtro; }

protected:
    // No campo de busca, as setas andam pela grade e o Enter confirma a linha atual.
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    QLineEdit* m_localizar = nullptr;
    GradeDados* m_grade = nullptr;
    ModeloReceitasTce* m_modelo = nullptr;
    FiltroReceitasTce* m_filtro = nullptr;
};

} // namespace xanto::telas
