#pragma once
// O log de validação na grade da aba "LOG de Erros": modelo, filtros por tipo e por arquivo e a
// ordenação pelo título da coluna (crescente no primeiro clique, depois alternando).
#include "app/gui/FiltroGrade.h"
#include "engine/LogValidacao.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

namespace xanto::gui {

class ModeloLog : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { Msg, Arquivo, Descricao, Resolver, Registro, TipoArquivo, Data, Hora, Colunas };
    using QAbstractTableModel::QAbstractTableModel;

    void definir(const QList<EntradaLog>& entradas);
    // `entidade` ("001"): no lote de várias entidades, de qual entidade é a entrada.
    void acrescentar(const EntradaLog& e, const QString& entidade = {});
    const QList<EntradaLog>& entradas() const { return m_entradas; }
    // O arquivo como a grade e o filtro o mostram: "EMPENHO.REM", ou "001 - EMPENHO.REM" no lote.
    QString arquivo(int linha) const;
    QString entidade(int linha) const { return m_entidades.value(linha); } // "001" no lote; vazia fora dele
    static QString arquivoDaEntidade(const QString& entidade, const QString& arquivo);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;

    static constexpr int PapelOrdem = Qt::UserRole + 1;

private:
    QList<EntradaLog> m_entradas;
    QStringList m_entidades; // uma por entrada (vazia fora do lote)
};

class FiltroLog : public FiltroPorArquivo {
    Q_OBJECT
public:
    enum class Tipo { Erros, Advertencias, Todos, Nenhum };
    using FiltroPorArquivo::FiltroPorArquivo;
    void definirTipo(Tipo t);
    // Na ordem da grade (para imprimir); no lote, o arquivo vem com a entidade ("001 - EMPENHO.REM").
    QList<EntradaLog> entradasVisiveis() const;

protected:
    bool filterAcceptsRow(int linha, const QModelIndex& pai) const override;

private:
    Tipo m_tipo = Tipo::Todos;
};

// Clique no título: outra coluna ordena crescente; a mesma alterna decrescente/crescente.
void ORDENA_GRID(QSortFilterProxyModel& modelo, int coluna);

} // namespace xanto::gui
