// A lista de situação dos arquivos enquanto a geração corre: o que a geração conta vai para o
// modelo (ModeloArquivos); aqui ficam a barra do arquivo que demora, a largura das colunas e a
// rolagem até a linha nova.
#include "app/gui/FrmGerar.h"

#include "config/Caminhos.h"
#include "layouts/contabil/MOVCONDETALHE.h"
#include "ui/Interacao.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace xanto::gui {

namespace {

// Barra de um arquivo em preenchimento: o total de registros só se sabe no fim, então a barra
// corre sem fim e o texto diz quantos registros já foram lidos.
class BarraRegistros : public QProgressBar {
public:
    BarraRegistros()
    {
        setRange(0, 0);
        setMaximumHeight(16);
        setTextVisible(true);
        definir(0);
    }
    void definir(qint64 lidos)
    {
        m_texto = QLocale().toString(lidos) + (lidos == 1 ? QStringLiteral(" registro lido") : QStringLiteral(" registros lidos"));
        update();
    }
    QString text() const override { return m_texto; }

private:
    QString m_texto;
};

} // namespace

void FrmGerar::aoIniciarEntidade(const EntidadeLote& entidade, int indice, int total, const QString& pasta)
{
    // Os contadores do rodapé somam o lote: a geração de cada entidade conta do zero.
    m_contadoresAnteriores.ErrosGeral += m_contadoresEntidade.ErrosGeral;
    m_contadoresAnteriores.ErroIgnorado += m_contadoresEntidade.ErroIgnorado;
    m_contadoresEntidade = {};
    m_entidadeAtual = entidade.codigoTela();
    m_linhaEntidade = m_modeloArquivos->iniciarEntidade(entidade, indice, total, pasta);
    m_arquivos->expand(m_linhaEntidade);
    m_arquivos->scrollTo(m_linhaEntidade);
}

void FrmGerar::aoTerminarEntidade(const ResumoEntidade& resumo)
{
    if (!m_linhaEntidade.isValid())
        return;
    m_modeloArquivos->terminarEntidade(m_linhaEntidade, resumo);
    m_linhaEntidade = QPersistentModelIndex();
}

void FrmGerar::aoTerminarLote(const ResultadoLote& r)
{
    // Uma caixa com a tabela do lote; o log de todas as entidades fica na aba, cada entrada com a
    // sua entidade.
    // A tabela vai em letra de largura fixa (<pre>): as colunas alinhadas e nada cortado, qualquer
    // que seja o tamanho dos nomes.
    QString texto = r.parado ? QStringLiteral("Progresso Cancelado") : QStringLiteral("Geração das entidades concluída.");
    if (r.ensaio)
        texto += QStringLiteral("<br>") + MensagemEnsaio.toHtmlEscaped();
    texto += QStringLiteral("<pre>") + r.tabela().toHtmlEscaped() + QStringLiteral("</pre>");
    if (!r.problemaResumo.isEmpty())
        texto += r.problemaResumo.toHtmlEscaped();
    const bool temLog = m_modeloLog->rowCount() > 0;
    mostrarAbaLog(temLog || !r.parado);
    Icone icone = Icone::Informacao;
    QString titulo = QStringLiteral("OK");
    if (r.parado) {
        titulo = QStringLiteral("Atenção");
    } else if (r.codigoSaida == 2 || r.codigoSaida == 1) {
        icone = Icone::Erro;
        titulo = QStringLiteral("ERRO");
    } else if (r.codigoSaida == 4 || temLog) {
        icone = Icone::Aviso;
        titulo = QStringLiteral("Atenção");
    }
    mostrar(this, titulo, icone, texto);
    if (!r.parado && r.codigoSaida == 1) {
        m_abas->setCurrentWidget(m_abaLog);
        if (m_filtro->rowCount() > 0) {
            m_grade->selectRow(0);
            m_grade->setCurrentIndex(m_filtro->index(0, ModeloLog::Descricao));
        }
    }
}

void FrmGerar::aoCriarArquivo(const QString& arquivo, const QString& grupo)
{
    const QModelIndex linha = m_modeloArquivos->criarArquivo(m_linhaEntidade, arquivo, grupo);
    m_linhaAtual = linha;
    alargarColunas(linha);
    m_arquivos->scrollTo(linha);
    m_relogioBarra->start();
    ++m_arquivosFeitos;
    avancarGeral(m_arquivosFeitos - 1);
    const QString onde = m_entidadeAtual.isEmpty() ? arquivo : QStringLiteral("entidade %1, %2").arg(m_entidadeAtual, arquivo);
    m_rotuloGeral->setText(QStringLiteral("Arquivo %1 de %2: %3").arg(m_arquivosFeitos).arg(m_arquivosPrevistos).arg(onde));
}

void FrmGerar::mostrarBarraAtual()
{
    // A barra só aparece no arquivo que demora (mais de 50 ms): os arquivos pequenos, criados e
    // fechados em seguida, não criam e apagam um widget cada. Numa consulta longa ela corre
    // enquanto o banco trabalha, antes do primeiro registro.
    if (!m_linhaAtual.isValid() || m_barraAtual)
        return;
    // A barra cabe na altura da linha (a do texto, que o estilo decide), centrada: nunca cortada
    // em cima e embaixo.
    auto* barra = new BarraRegistros;
    const int altura = m_arquivos->visualRect(m_linhaAtual).height();
    if (altura > 0)
        barra->setFixedHeight(std::clamp(altura - 4, 8, 16));
    auto* celula = new QWidget;
    auto* l = new QVBoxLayout(celula);
    l->setContentsMargins(2, 0, 2, 0);
    l->addWidget(barra, 0, Qt::AlignVCenter);
    m_barraAtual = barra;
    m_arquivos->setIndexWidget(celulaDaBarra(), celula);
}

QModelIndex FrmGerar::celulaDaBarra() const
{
    return m_linhaAtual.sibling(m_linhaAtual.row(), ModeloArquivos::Grupo);
}

void FrmGerar::aoLerRegistros(qint64 lidos)
{
    if (!m_linhaAtual.isValid())
        return;
    mostrarBarraAtual();
    static_cast<BarraRegistros*>(m_barraAtual)->definir(lidos);
}

void FrmGerar::alargarColunas(const QModelIndex& linha)
{
    const QFontMetrics fm(m_arquivos->font());
    const int folga = 2 * m_arquivos->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_arquivos) + 12;
    for (int c = 0; c < 6; ++c) {
        int largura = fm.horizontalAdvance(linha.siblingAtColumn(c).data().toString()) + folga;
        if (c == 0)
            largura += m_arquivos->iconSize().isValid() ? m_arquivos->iconSize().width() + 8 : 24;
        if (largura > m_arquivos->columnWidth(c))
            m_arquivos->setColumnWidth(c, largura);
    }
}

void FrmGerar::avancarGeral(int valor)
{
    m_valorGeral = valor;
    if (!m_relogioGeral->isActive())
        m_relogioGeral->start();
}

void FrmGerar::aoFecharArquivo(const StatusArquivo& s)
{
    avancarGeral(m_arquivosFeitos);
    if (!m_linhaAtual.isValid())
        return;
    // A barra some já (a remoção da célula só a apaga quando o laço de eventos voltar).
    if (m_barraAtual) {
        m_barraAtual->hide();
        m_arquivos->setIndexWidget(celulaDaBarra(), nullptr);
        m_barraAtual = nullptr;
    }
    m_modeloArquivos->fecharArquivo(m_linhaAtual, s);
    alargarColunas(m_linhaAtual);
    m_linhaAtual = QPersistentModelIndex();
}

void FrmGerar::mostrarContasSemLeiaute()
{
    // Contas com conta corrente sem leiaute ficam sem linha no movcondetalhe.rem sem ser erro de
    // validação (não mudam o desfecho nem a trava do diário): o contador as vê aqui.
    m_contasFora->setVisible(false);
    const QModelIndex linha = m_modeloArquivos->arquivoNoTopo(QStringLiteral("movcondetalhe.rem"));
    if (!linha.isValid())
        return;
    const QList<ContaSemLeiaute> fora = contasSemLeiauteUltimaGeracao();
    if (fora.isEmpty())
        return;
    QStringList lista;
    for (const ContaSemLeiaute& c : fora)
        lista.append(c.texto());
    m_contasFora->setText(QStringLiteral("%1 conta(s) sem leiaute de conta corrente fora do movcondetalhe.rem").arg(fora.size()));
    m_contasFora->setToolTip(lista.join(QLatin1Char('\n')));
    m_contasFora->setVisible(true);
    m_modeloArquivos->definirDicaStatus(linha, lista.join(QLatin1Char('\n')));
}

QString FrmGerar::caminhoDoArquivo(const QString& arquivo, const QString& entidade) const
{
    // O caminho guardado no fechamento de cada arquivo; no lote, o da linha da entidade dele.
    const QString guardado = m_modeloArquivos->caminho(arquivo, entidade);
    if (!guardado.isEmpty())
        return guardado;
    return juntar(m_pasta->text(), arquivo.toLower());
}

QString FrmGerar::pastaRemessa() const
{
    if (!m_modeloArquivos->lote())
        return m_pasta->text().trimmed();
    return m_modeloArquivos->pastaEntidade(m_arquivos->currentIndex());
}

} // namespace xanto::gui
