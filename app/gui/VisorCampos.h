#pragma once
// O visor de campos de um arquivo REM: uma linha da grade por linha do arquivo, uma coluna por
// campo do leiaute (com o nome do leiaute), o número da linha à esquerda, os campos que a
// conferência aponta destacados (a descrição na dica) e uma busca.
#include "engine/Conferencia.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTableView;

namespace xanto::gui {

class ModeloCampos : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Lê o arquivo; Erro quando não pode ser lido. Sem leiaute, uma coluna com a linha inteira.
    void carregar(const QString& caminho, const Leiaute* leiaute, const QList<Achado>& achados);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;

    // A coluna do campo na grade, ou -1. O número da linha é o cabeçalho vertical.
    int coluna(const QString& campo) const;
    // Achados da célula (linha do arquivo 1 em diante, coluna da grade; -1: a linha inteira).
    QList<Achado> achados(int linha, int coluna) const;
    int marcadas() const { return int(m_marcas.size()); }

private:
    QString texto(int linha, int coluna) const;
    QVariant marca(int linha, int coluna, int papel) const; // fundo ou dica dos achados

    QList<QByteArray> m_linhas;
    const Leiaute* m_leiaute = nullptr;
    QList<int> m_posicoes;
    QHash<qint64, QList<Achado>> m_marcas; // por linha e coluna (a linha inteira: coluna -1)
};

class VisorCampos : public QWidget {
    Q_OBJECT
public:
    explicit VisorCampos(QWidget* pai = nullptr);

    // Abre o arquivo com os achados de leiaute dele (a conferência do arquivo é feita aqui quando
    // não vêm achados). Erro quando o arquivo não pode ser lido.
    void abrir(const QString& caminho, const std::optional<QList<Achado>>& achados = std::nullopt);
    // Vai à linha (1 em diante) e, dado o nome, ao campo dela.
    void irPara(int linha, const QString& campo = {});
    // Próxima célula depois da atual com o texto (sem distinção de maiúsculas), dando a volta.
    bool buscar(const QString& texto);

    QTableView* grade() const { return m_grade; }
    QLineEdit* busca() const { return m_busca; }
    QLabel* informacao() const { return m_info; }
    ModeloCampos* modelo() const { return m_modelo; }

private:
    QTableView* m_grade = nullptr;
    QLineEdit* m_busca = nullptr;
    QLabel* m_info = nullptr;
    QLabel* m_resultadoBusca = nullptr;
    ModeloCampos* m_modelo = nullptr;
};

} // namespace xanto::gui
