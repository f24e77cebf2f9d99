#pragma once
// A lista de situação dos arquivos da janela de geração: uma linha por arquivo, do "Sendo
// Preenchido" ao desfecho dele (linhas, data, tamanho, status, a cor do fundo); no lote, uma
// linha por entidade com os arquivos dela abaixo e o resumo dela no fim.
//
// A barra de registros do arquivo em preenchimento não é dado do modelo: a janela a põe na
// célula da coluna "Tipo de Arquivo" enquanto o arquivo demora.
#include "engine/Lote.h"
#include "engine/Observador.h"

#include <QAbstractItemModel>
#include <QBrush>

#include <memory>
#include <vector>

namespace xanto::gui {

class ModeloArquivos : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Coluna { Arquivo, Situacao, Grupo, Linhas, Data, Tamanho, Status, Colunas };
    // O caminho que o arquivo tem depois de fechado (o .rem, ou o .rem.parcial do parado).
    static constexpr int PapelCaminho = Qt::UserRole;

    explicit ModeloArquivos(QObject* pai = nullptr);
    ~ModeloArquivos() override;

    void limpar();
    // O fundo dos arquivos com advertência e dos parados: o dos botões da janela.
    void definirFundoAdvertencia(const QBrush& fundo) { m_fundoAdvertencia = fundo; }

    QModelIndex iniciarEntidade(const EntidadeLote& entidade, int indice, int total, const QString& pasta);
    void terminarEntidade(const QModelIndex& entidade, const ResumoEntidade& resumo);
    // A linha de um arquivo em preenchimento: abaixo da entidade do lote, ou no topo (`entidade`
    // inválido).
    QModelIndex criarArquivo(const QModelIndex& entidade, const QString& arquivo, const QString& grupo);
    void fecharArquivo(const QModelIndex& linha, const StatusArquivo& s);
    // Uma dica a mais na coluna "Status" (as contas que ficaram fora do movcondetalhe.rem).
    void definirDicaStatus(const QModelIndex& linha, const QString& dica);

    // A linha do topo com esse nome de arquivo (fora do lote), ou inválido.
    QModelIndex arquivoNoTopo(const QString& arquivo) const;
    // O caminho guardado no fechamento do arquivo (sem diferença de caixa no nome); no lote, o da
    // entidade de código `entidade`. Vazio quando a lista não tem o arquivo fechado.
    QString caminho(const QString& arquivo, const QString& entidade) const;
    // Alguma linha é de entidade do lote.
    bool lote() const;
    // A pasta da entidade da linha (a dela, ou a da entidade de cima); vazia fora do lote.
    QString pastaEntidade(const QModelIndex& linha) const;

    QModelIndex index(int linha, int coluna, const QModelIndex& pai = {}) const override;
    QModelIndex parent(const QModelIndex& i) const override;
    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;

private:
    struct Linha;
    Linha* linha(const QModelIndex& i) const;
    const std::vector<std::unique_ptr<Linha>>& filhas(const Linha* pai) const;
    void avisarMudanca(const QModelIndex& i);

    std::vector<std::unique_ptr<Linha>> m_topo;
    QBrush m_fundoAdvertencia;
};

} // namespace xanto::gui
