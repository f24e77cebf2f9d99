/*
 * Shows a fixed-width text file as a grid: one row per line and one column per field of the file's
 * layout, or a single whole-line column when the layout is unknown. Cells flagged by the layout
 * check are coloured and described in tooltips. ModeloCampos keeps the raw bytes of each line, the
 * field start positions and the findings, indexed by line and field. VisorCampos opens a file,
 * finds its layout by name, receives or runs the findings and loads the model. It then offers a
 * wrap-around text search and a jump to a given line and field.
 */
#include "app/gui/VisorCampos.h"

#include "ui/Icones.h"
#include "config/Caminhos.h"
#include "engine/Leiaute.h"
#include "util/Erros.h"
#include "util/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace xanto::gui {
namespace {

const QColor kErro(255, 205, 210);
const QColor kAdvertencia(255, 236, 179);

qint64 chave(int linha, int coluna) { return qint64(linha) * 4096 + (coluna + 1); }

} // namespace

// ---------------------------------------------------------------- modelo

void ModeloCampos::carregar(const QString& caminho, const Leiaute* leiaute, const QList<Achado>& achados)
{
    QFile f(caminho);
    // Throws before beginResetModel, so on an unreadable file the model keeps its previous
    // contents.
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível abrir o arquivo %1 (%2).").arg(QDir::toNativeSeparators(caminho), f.errorString()));
    beginResetModel();
    m_linhas = f.readAll().split('\n');
    // O LF da última linha deixa um pedaço vazio que não é linha.
    if (!m_linhas.isEmpty() && m_linhas.last().isEmpty())
        m_linhas.removeLast();
    // CRLF lines lose the CR, so the layout's byte positions count from the first byte of each
    // line.
    for (QByteArray& l : m_linhas)
        if (l.endsWith('\r'))
            l.chop(1);
    m_leiaute = leiaute;
    m_posicoes = leiaute ? leiaute->posicoes() : QList<int>();
    m_marcas.clear();
    for (const Achado& a : achados) {
        // Findings without a line number have no cell to mark and are left out of the grid.
        if (a.linha <= 0)
            continue;
        // Um achado da linha inteira (tamanho, fim da linha) fica no número da linha.
        m_marcas[chave(a.linha, coluna(a.campo))].append(a);
    }
    endResetModel();
}

int ModeloCampos::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : int(m_linhas.size()); }

int ModeloCampos::columnCount(const QModelIndex& pai) const
{
    if (pai.isValid())
        return 0;
    // Without a layout, the whole line is one column.
    return m_leiaute ? int(m_leiaute->campos.size()) : 1;
}

int ModeloCampos::coluna(const QString& campo) const
{
    if (!m_leiaute || campo.isEmpty())
        return -1;
    for (int i = 0; i < m_leiaute->campos.size(); ++i)
        if (m_leiaute->campos[i].nome == campo)
            return i;
    return -1;
}

// linha is 1-based, as in the findings; data passes row + 1.
QList<Achado> ModeloCampos::achados(int linha, int coluna) const { return m_marcas.value(chave(linha, coluna)); }

QString ModeloCampos::texto(int linha, int coluna) const
{
    const QByteArray& l = m_linhas[linha];
    if (!m_leiaute)
        return Win1252::decodificar(l);
    const int i = coluna;
    // Numa linha curta o último campo sai pela metade e os seguintes vazios, como estão no arquivo.
    return Win1252::decodificar(l.mid(m_posicoes[i] - 1, m_leiaute->campos[i].largura));
}

QVariant ModeloCampos::data(const QModelIndex& i, int papel) const
{
    if (!i.isValid() || i.row() >= m_linhas.size())
        return {};
    switch (papel) {
    case Qt::DisplayRole:
        return texto(i.row(), i.column());
    case Qt::BackgroundRole:
    case Qt::ToolTipRole:
        return marca(i.row() + 1, i.column(), papel);
    default:
        return {};
    }
}

QVariant ModeloCampos::marca(int linha, int coluna, int papel) const
{
    const QList<Achado> a = achados(linha, coluna);
    if (a.isEmpty())
        return {};
    if (papel == Qt::BackgroundRole) {
        // One error among a cell's findings makes it red; only warnings make it amber.
        const bool erro = std::any_of(a.begin(), a.end(), [](const Achado& x) { return x.gravidade == Gravidade::Erro; });
        return erro ? kErro : kAdvertencia;
    }
    QStringList t;
    for (const Achado& x : a)
        t.append(textoGravidade(x.gravidade) + QStringLiteral(": ") + x.descricao);
    // The tooltip lists every finding of the cell, one per line, as gravity and description.
    return t.join(QLatin1Char('\n'));
}

QVariant ModeloCampos::headerData(int secao, Qt::Orientation o, int papel) const
{
    if (o == Qt::Vertical) {
        // O número da linha do arquivo fica à esquerda, parado enquanto os campos rolam.
        if (papel == Qt::DisplayRole)
            return secao + 1;
        if (papel == Qt::BackgroundRole || papel == Qt::ToolTipRole)
            return marca(secao + 1, -1, papel);
        return {};
    }
    if (papel == Qt::DisplayRole) {
        if (!m_leiaute)
            return QStringLiteral("Conteúdo");
        return secao < m_leiaute->campos.size() ? QVariant(m_leiaute->campos[secao].nome) : QVariant();
    }
    if (papel == Qt::ToolTipRole && m_leiaute && secao >= 0 && secao < m_leiaute->campos.size()) {
        const CampoLeiaute& c = m_leiaute->campos[secao];
        // Example: a field at position 10 with width 8 reads "da 10 à 17".
        return QStringLiteral("%1: tipo \"%2\", %3 posição(ões), da %4 à %5")
            .arg(c.nome, c.tipo)
            .arg(c.largura)
            .arg(m_posicoes[secao])
            .arg(m_posicoes[secao] + c.largura - 1);
    }
    return {};
}

// ---------------------------------------------------------------- janela

VisorCampos::VisorCampos(QWidget* pai) : QWidget(pai)
{
    // The window deletes itself on close, so callers must not use the pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(iconePrograma());
    auto* l = new QVBoxLayout(this);
    m_info = new QLabel;
    m_info->setWordWrap(true);
    l->addWidget(m_info);

    auto* barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("Procurar:")));
    m_busca = new QLineEdit;
    m_busca->setPlaceholderText(QStringLiteral("texto de um campo (Enter vai à próxima)"));
    m_busca->setClearButtonEnabled(true);
    barra->addWidget(m_busca, 1);
    auto* proximo = new QPushButton(QStringLiteral("Próximo"));
    barra->addWidget(proximo);
    m_resultadoBusca = new QLabel;
    barra->addWidget(m_resultadoBusca);
    l->addLayout(barra);

    m_modelo = new ModeloCampos(this);
    m_grade = new QTableView;
    m_grade->setModel(m_modelo);
    m_grade->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setWordWrap(false);
    m_grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grade->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(m_grade, 1);

    // Empty search text does nothing. A hit clears the result label, and a miss shows "Não
    // encontrado.".
    auto procurar = [this] {
        if (m_busca->text().isEmpty())
            return;
        m_resultadoBusca->setText(buscar(m_busca->text()) ? QString() : QStringLiteral("Não encontrado."));
    };
    connect(m_busca, &QLineEdit::returnPressed, this, procurar);
    connect(proximo, &QPushButton::clicked, this, procurar);
}

void VisorCampos::abrir(const QString& caminho, const std::optional<QList<Achado>>& achados)
{
    const QString nome = QFileInfo(caminho).fileName();
    QString semParcial = nome;
    // A partial file is looked up by the name it will have when finished, so it gets the same
    // layout.
    if (semParcial.endsWith(SufixoParcial, Qt::CaseInsensitive))
        semParcial.chop(SufixoParcial.size());
    const Leiaute* leiaute = leiautePorArquivo(semParcial);
    QList<Achado> lista;
    // Findings passed in are shown as they are; otherwise the file is checked again here.
    if (achados) {
        lista = *achados;
    } else {
        // Com a ficha da pasta, o visor também confere o exercício e o período.
        std::optional<ManifestoRemessa> ficha;
        try {
            // The manifest is searched for in the file's own folder; an empty result means the
            // check runs without it.
            const QString json = acharArquivo(QFileInfo(caminho).absolutePath(), ManifestoRemessa::NomeArquivo);
            if (!json.isEmpty())
                ficha = ManifestoRemessa::ler(json);
        } catch (const Erro&) {
            // Ficha ilegível: o leiaute é conferido mesmo assim.
        }
        lista = conferirLeiaute(caminho, ficha ? &*ficha : nullptr);
    }
    m_modelo->carregar(caminho, leiaute, lista);
    setWindowTitle(QStringLiteral("Campos de %1").arg(nome));
    int comAchado = 0;
    QSet<int> linhas;
    for (const Achado& a : lista)
        if (a.linha > 0)
            linhas.insert(a.linha);
    // Counts distinct lines, so a line with several findings counts once.
    comAchado = int(linhas.size());
    m_info->setToolTip(QDir::toNativeSeparators(caminho));
    m_info->setText(leiaute ? QStringLiteral("%1: %2 linha(s) de %3 posições, %4 campos; %5 linha(s) com campos destacados pela conferência.")
                                  .arg(nome)
                                  .arg(m_modelo->rowCount())
                                  .arg(leiaute->tamanhoLinha())
                                  .arg(leiaute->campos.size())
                                  .arg(comAchado)
                            : QStringLiteral("%1: arquivo sem leiaute conhecido; as linhas aparecem inteiras.").arg(nome));
    m_grade->resizeColumnsToContents();
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        m_grade->setColumnWidth(c, std::clamp(m_grade->columnWidth(c), 40, 420));
}

void VisorCampos::irPara(int linha, const QString& campo)
{
    if (linha < 1 || linha > m_modelo->rowCount())
        return;
    // A field name that is not found gives column -1, raised to 0 so the jump still lands on the
    // line.
    const QModelIndex i = m_modelo->index(linha - 1, std::max(0, m_modelo->coluna(campo)));
    // Posiciona sem selecionar: a cor do destaque fica à vista.
    m_grade->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    m_grade->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

bool VisorCampos::buscar(const QString& texto)
{
    const int linhas = m_modelo->rowCount();
    const int colunas = m_modelo->columnCount();
    if (linhas == 0 || colunas == 0)
        return false;
    const QModelIndex atual = m_grade->currentIndex();
    // Cells are numbered row by row. Without a current cell the count starts at -1, so the first
    // cell tried is 0,0.
    const int inicio = atual.isValid() ? atual.row() * colunas + atual.column() : -1;
    const int total = linhas * colunas;
    for (int passo = 1; passo <= total; ++passo) {
        // The search starts one cell after the current one and wraps around. Example: 3 rows by 4
        // columns with current cell (2,3) gives inicio 11, and the first step gives k = 0, cell
        // (0,0). The current cell itself is tried last, at passo = total.
        const int k = (inicio + passo + total) % total;
        const QModelIndex i = m_modelo->index(k / colunas, k % colunas);
        // Matches against each cell's displayed text, ignoring case, so a search finds text inside
        // one field but not across two fields.
        if (i.data().toString().contains(texto, Qt::CaseInsensitive)) {
            m_grade->setCurrentIndex(i);
            m_grade->scrollTo(i, QAbstractItemView::PositionAtCenter);
            return true;
        }
    }
    return false;
}

} // namespace xanto::gui
