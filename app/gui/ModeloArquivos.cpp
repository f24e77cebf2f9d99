/*
 * Holds the tree shown during a generation: entity rows at the top with one child row per
 * generated file, or file rows straight at the top when there is no entity. The rows are Linha
 * nodes owned through unique_ptr vectors; each index carries its Linha pointer, and each node
 * stores its parent and sibling position so parent() can rebuild the parent's index. A generation
 * calls iniciarEntidade, then criarArquivo and fecharArquivo for each file, then terminarEntidade;
 * limpar empties the tree. The lookups caminho, arquivoNoTopo, lote and pastaEntidade read the
 * finished rows back.
 */
#include "app/gui/ModeloArquivos.h"

#include "ui/Icones.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QPalette>

namespace xanto::gui {

namespace {

const QColor kVermelhoClaro(255, 230, 230);

} // namespace

// posicao is the node's index among its siblings; it stays valid because rows are only appended or
// cleared all at once, never removed or moved.
struct ModeloArquivos::Linha {
    enum class Fundo { Nenhum, Vermelho, Advertencia };
    Linha* pai = nullptr;
    int posicao = 0;
    bool entidade = false;
    QString codigo; // da entidade, na linha dela ("001")
    QString textos[Colunas];
    QString dicas[Colunas];
    QIcon icone;
    // Set only by fecharArquivo; an empty caminho means the file row is not closed yet.
    QString caminho;
    // Set only on entity rows; pastaEntidade and lote look for it.
    QString pasta;
    Fundo fundo = Fundo::Nenhum;
    std::vector<std::unique_ptr<Linha>> filhas;
};

// The warning background is taken from the application's button brush once, at construction.
ModeloArquivos::ModeloArquivos(QObject* pai) : QAbstractItemModel(pai), m_fundoAdvertencia(QGuiApplication::palette().button()) {}

ModeloArquivos::~ModeloArquivos() = default;

void ModeloArquivos::limpar()
{
    beginResetModel();
    m_topo.clear();
    endResetModel();
}

QModelIndex ModeloArquivos::iniciarEntidade(const EntidadeLote& entidade, int indice, int total, const QString& pasta)
{
    auto l = std::make_unique<Linha>();
    l->entidade = true;
    l->codigo = entidade.codigoTela();
    l->posicao = int(m_topo.size());
    l->textos[Arquivo] = QStringLiteral("Entidade %1 - %2").arg(entidade.codigoTela(), entidade.nome.toUpper());
    // A zero-based indice shows as one-based: indice 0 with total 3 gives "1 de 3".
    l->textos[Grupo] = QStringLiteral("%1 de %2").arg(indice + 1).arg(total);
    l->dicas[Arquivo] = QDir::toNativeSeparators(pasta);
    l->pasta = pasta;
    beginInsertRows({}, l->posicao, l->posicao);
    m_topo.push_back(std::move(l));
    endInsertRows();
    return index(int(m_topo.size()) - 1, 0);
}

void ModeloArquivos::terminarEntidade(const QModelIndex& entidade, const ResumoEntidade& resumo)
{
    Linha* l = linha(entidade);
    if (!l)
        return;
    // "sucesso" gives the success icon; "advertencias", "cancelado" and "sem_trava" give the
    // warning icon; any other outcome the error icon.
    const auto icone = [&] {
        if (resumo.desfecho == QLatin1String("sucesso"))
            return IconeArquivo::Sucesso;
        if (resumo.desfecho == QLatin1String("advertencias") || resumo.desfecho == QLatin1String("cancelado") ||
            resumo.desfecho == QLatin1String("sem_trava"))
            return IconeArquivo::Advertencias;
        return IconeArquivo::ComErros;
    }();
    l->icone = iconeArquivo(icone);
    l->textos[Linhas] = QString::number(resumo.arquivos) + QStringLiteral(" arq.");
    l->textos[Status] = resumo.mensagem;
    // The tooltip adds the trava message on a new line only when it is not empty.
    l->dicas[Status] = resumo.mensagem + (resumo.mensagemTrava.isEmpty() ? QString() : QChar(10) + resumo.mensagemTrava);
    // Only "erros" and "falha" change the background; other outcomes leave it as it was.
    if (resumo.desfecho == QLatin1String("erros") || resumo.desfecho == QLatin1String("falha"))
        l->fundo = Linha::Fundo::Vermelho;
    avisarMudanca(entidade);
}

QModelIndex ModeloArquivos::criarArquivo(const QModelIndex& entidade, const QString& arquivo, const QString& grupo)
{
    Linha* pai = linha(entidade);
    // An invalid or foreign entity index puts the file at the top level.
    auto& irmas = pai ? pai->filhas : m_topo;
    auto l = std::make_unique<Linha>();
    l->pai = pai;
    l->posicao = int(irmas.size());
    l->textos[Arquivo] = arquivo;
    // A new file starts as "Concluído!" with the filling icon; fecharArquivo replaces the icon and
    // changes this text only for stopped or not-generated files.
    l->textos[Situacao] = QStringLiteral("Concluído!");
    l->textos[Grupo] = grupo;
    l->icone = iconeArquivo(IconeArquivo::SendoPreenchido);
    const int posicao = l->posicao;
    // Column 0 is used as parent because only that column has children in rowCount.
    beginInsertRows(pai ? entidade.siblingAtColumn(0) : QModelIndex(), posicao, posicao);
    irmas.push_back(std::move(l));
    endInsertRows();
    return index(posicao, 0, pai ? entidade.siblingAtColumn(0) : QModelIndex());
}

void ModeloArquivos::fecharArquivo(const QModelIndex& linhaArquivo, const StatusArquivo& s)
{
    Linha* l = linha(linhaArquivo);
    if (!l)
        return;
    // Um arquivo parado ou com erro não está "Concluído!": a coluna diz o que ele é (.rem.parcial).
    if (s.estado == EstadoArquivo::Parado || s.estado == EstadoArquivo::NaoGerado)
        l->textos[Situacao] = textoEstado(s.estado);
    l->caminho = s.caminho;
    l->dicas[Arquivo] = QDir::toNativeSeparators(s.caminho);
    l->dicas[Situacao] = textoEstado(s.estado);
    l->textos[Linhas] = QString::number(s.linhas);
    l->textos[Data] = s.data.toString(QStringLiteral("dd/MM/yyyy"));
    l->textos[Tamanho] = QString::number(s.tamanhoKb) + QStringLiteral(" Kb");
    l->textos[Status] = s.status;
    l->icone = iconeArquivo(s.icone);
    // O texto com acento vem como QString: comparado com um QLatin1String, os bytes UTF-8 do "Ê"
    // viravam duas letras e o fundo das advertências nunca aparecia.
    if (s.status.endsWith(QStringLiteral("COM ERROS!")))
        l->fundo = Linha::Fundo::Vermelho;
    else if (s.status.endsWith(QStringLiteral("COM ADVERTÊNCIA!")) || s.estado == EstadoArquivo::Parado)
        l->fundo = Linha::Fundo::Advertencia;
    else if (s.estado == EstadoArquivo::NaoGerado)
        l->fundo = Linha::Fundo::Vermelho;
    avisarMudanca(linhaArquivo);
}

void ModeloArquivos::definirDicaStatus(const QModelIndex& i, const QString& dica)
{
    if (Linha* l = linha(i)) {
        l->dicas[Status] = dica;
        avisarMudanca(i);
    }
}

// Searches only top-level file rows, with a case-sensitive exact name match, and skips entity
// rows.
QModelIndex ModeloArquivos::arquivoNoTopo(const QString& arquivo) const
{
    for (const auto& l : m_topo)
        if (!l->entidade && l->textos[Arquivo] == arquivo)
            return index(l->posicao, 0);
    return {};
}

// A top row with no children is tested as a file itself; an entity row contributes its children
// only when its code matches. Names match case-insensitively, and rows with no path yet are
// skipped.
QString ModeloArquivos::caminho(const QString& arquivo, const QString& entidade) const
{
    for (const auto& topo : m_topo) {
        std::vector<const Linha*> arquivos;
        if (topo->filhas.empty())
            arquivos.push_back(topo.get());
        else if (topo->codigo == entidade)
            for (const auto& f : topo->filhas)
                arquivos.push_back(f.get());
        for (const Linha* l : arquivos)
            if (l->textos[Arquivo].compare(arquivo, Qt::CaseInsensitive) == 0 && !l->caminho.isEmpty())
                return l->caminho;
    }
    return {};
}

// True when any top row has a folder, which only iniciarEntidade sets.
bool ModeloArquivos::lote() const
{
    for (const auto& l : m_topo)
        if (!l->pasta.isEmpty())
            return true;
    return false;
}

QString ModeloArquivos::pastaEntidade(const QModelIndex& i) const
{
    // Walks from the row up through its parents, so a file row returns its entity's folder.
    for (const Linha* l = linha(i); l; l = l->pai)
        if (!l->pasta.isEmpty())
            return l->pasta;
    return {};
}

ModeloArquivos::Linha* ModeloArquivos::linha(const QModelIndex& i) const
{
    // Indexes from another model return null, so no foreign internal pointer is cast.
    return i.isValid() && i.model() == this ? static_cast<Linha*>(i.internalPointer()) : nullptr;
}

const std::vector<std::unique_ptr<ModeloArquivos::Linha>>& ModeloArquivos::filhas(const Linha* pai) const
{
    return pai ? pai->filhas : m_topo;
}

void ModeloArquivos::avisarMudanca(const QModelIndex& i)
{
    // Reports the whole row, columns 0 to Colunas - 1, since one update can change several
    // columns.
    Q_EMIT dataChanged(i.siblingAtColumn(0), i.siblingAtColumn(Colunas - 1));
}

QModelIndex ModeloArquivos::index(int linhaPedida, int coluna, const QModelIndex& pai) const
{
    const auto& irmas = filhas(linha(pai));
    // Out-of-range rows or columns return an invalid index instead of reading past the vector.
    if (linhaPedida < 0 || linhaPedida >= int(irmas.size()) || coluna < 0 || coluna >= Colunas)
        return {};
    return createIndex(linhaPedida, coluna, irmas[linhaPedida].get());
}

QModelIndex ModeloArquivos::parent(const QModelIndex& i) const
{
    const Linha* l = linha(i);
    if (!l || !l->pai)
        return {};
    return createIndex(l->pai->posicao, 0, l->pai);
}

int ModeloArquivos::rowCount(const QModelIndex& pai) const
{
    // Only column 0 has children, so the view expands through the first column alone.
    if (pai.isValid() && pai.column() != 0)
        return 0;
    return int(filhas(linha(pai)).size());
}

int ModeloArquivos::columnCount(const QModelIndex&) const { return Colunas; }

QVariant ModeloArquivos::data(const QModelIndex& i, int papel) const
{
    const Linha* l = linha(i);
    if (!l)
        return {};
    const int c = i.column();
    switch (papel) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return l->textos[c];
    case Qt::ToolTipRole:
        return l->dicas[c].isEmpty() ? QVariant() : QVariant(l->dicas[c]);
    case Qt::DecorationRole:
        return c == Arquivo && !l->icone.isNull() ? QVariant(l->icone) : QVariant();
    case Qt::FontRole:
        // Entity rows are bold in every column and take no alignment below.
        if (l->entidade) {
            QFont negrito;
            negrito.setBold(true);
            return negrito;
        }
        return {};
    case Qt::BackgroundRole:
        switch (l->fundo) {
        case Linha::Fundo::Nenhum:
            return {};
        case Linha::Fundo::Vermelho:
            return QBrush(kVermelhoClaro);
        case Linha::Fundo::Advertencia:
            return m_fundoAdvertencia;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (l->entidade)
            return {};
        if (c == Situacao)
            return int(Qt::AlignCenter);
        if (c == Linhas || c == Data || c == Tamanho)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    // The saved path is exposed under PapelCaminho on the Arquivo column only; other columns
    // return nothing.
    case PapelCaminho:
        return c == Arquivo ? QVariant(l->caminho) : QVariant();
    }
    return {};
}

QVariant ModeloArquivos::headerData(int secao, Qt::Orientation o, int papel) const
{
    if (o != Qt::Horizontal || secao < 0 || secao >= Colunas)
        return {};
    if (papel == Qt::TextAlignmentRole)
        return secao == Situacao ? QVariant(int(Qt::AlignCenter)) : QVariant();
    if (papel != Qt::DisplayRole)
        return {};
    static const char* titulos[] = {"Arquivo", "Status", "Tipo de Arquivo", "Linhas", "Data", "Tamanho", "Status"};
    // The titles hold accented text elsewhere in the program, hence the UTF-8 decoding.
    return QString::fromUtf8(titulos[secao]);
}

Qt::ItemFlags ModeloArquivos::flags(const QModelIndex& i) const
{
    // Valid rows can be selected but never edited.
    return linha(i) ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace xanto::gui
