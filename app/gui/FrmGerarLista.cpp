// A lista de situação dos arquivos enquanto a geração corre: as linhas, as barras e, no lote, as
// linhas das entidades.
#include "app/gui/FrmGerar.h"

#include "config/Caminhos.h"
#include "layouts/contabil/MOVCONDETALHE.h"
#include "ui/Icones.h"
#include "ui/Interacao.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace xanto::gui {

namespace {

const QColor kVermelhoClaro(255, 230, 230);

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
    m_linhaEntidade = new QTreeWidgetItem(m_arquivos);
    m_linhaEntidade->setText(0, QStringLiteral("Entidade %1 - %2").arg(m_entidadeAtual, entidade.nome.toUpper()));
    m_linhaEntidade->setText(2, QStringLiteral("%1 de %2").arg(indice + 1).arg(total));
    m_linhaEntidade->setToolTip(0, QDir::toNativeSeparators(pasta));
    m_linhaEntidade->setData(0, PapelPastaEntidade, pasta);
    QFont negrito = m_linhaEntidade->font(0);
    negrito.setBold(true);
    for (int c = 0; c < 7; ++c)
        m_linhaEntidade->setFont(c, negrito);
    m_linhaEntidade->setExpanded(true);
    m_arquivos->scrollToItem(m_linhaEntidade);
}

void FrmGerar::aoTerminarEntidade(const ResumoEntidade& resumo)
{
    if (!m_linhaEntidade)
        return;
    const auto icone = [&] {
        if (resumo.desfecho == QLatin1String("sucesso"))
            return IconeArquivo::Sucesso;
        if (resumo.desfecho == QLatin1String("advertencias") || resumo.desfecho == QLatin1String("cancelado") ||
            resumo.desfecho == QLatin1String("sem_trava"))
            return IconeArquivo::Advertencias;
        return IconeArquivo::ComErros;
    }();
    m_linhaEntidade->setIcon(0, iconeArquivo(icone));
    m_linhaEntidade->setText(3, QString::number(resumo.arquivos) + QStringLiteral(" arq."));
    m_linhaEntidade->setText(6, resumo.mensagem);
    m_linhaEntidade->setToolTip(6, resumo.mensagem + (resumo.mensagemTrava.isEmpty() ? QString() : QChar(10) + resumo.mensagemTrava));
    if (resumo.desfecho == QLatin1String("erros") || resumo.desfecho == QLatin1String("falha"))
        for (int c = 0; c < 7; ++c)
            m_linhaEntidade->setBackground(c, QBrush(kVermelhoClaro));
    m_linhaEntidade = nullptr;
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
    auto* item = m_linhaEntidade ? new QTreeWidgetItem(m_linhaEntidade) : new QTreeWidgetItem(m_arquivos);
    item->setText(0, arquivo);
    item->setIcon(0, iconeArquivo(IconeArquivo::SendoPreenchido));
    item->setText(1, QStringLiteral("Concluído!"));
    item->setTextAlignment(1, Qt::AlignCenter);
    item->setText(2, grupo);
    m_linhaAtual = item;
    alargarColunas(item);
    m_arquivos->scrollToItem(item);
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
    if (!m_linhaAtual || m_barraAtual)
        return;
    // A barra cabe na altura da linha (a do texto, que o estilo decide), centrada: nunca cortada
    // em cima e embaixo.
    auto* barra = new BarraRegistros;
    const int altura = m_arquivos->visualItemRect(m_linhaAtual).height();
    if (altura > 0)
        barra->setFixedHeight(std::clamp(altura - 4, 8, 16));
    auto* celula = new QWidget;
    auto* l = new QVBoxLayout(celula);
    l->setContentsMargins(2, 0, 2, 0);
    l->addWidget(barra, 0, Qt::AlignVCenter);
    m_barraAtual = barra;
    m_arquivos->setItemWidget(m_linhaAtual, 2, celula);
}

void FrmGerar::aoLerRegistros(qint64 lidos)
{
    if (!m_linhaAtual)
        return;
    mostrarBarraAtual();
    static_cast<BarraRegistros*>(m_barraAtual)->definir(lidos);
}

void FrmGerar::alargarColunas(const QTreeWidgetItem* item)
{
    const QFontMetrics fm(m_arquivos->font());
    const int folga = 2 * m_arquivos->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_arquivos) + 12;
    for (int c = 0; c < 6; ++c) {
        int largura = fm.horizontalAdvance(item->text(c)) + folga;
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
    if (!m_linhaAtual)
        return;
    // A barra some já (a remoção da célula só a apaga quando o laço de eventos voltar).
    if (m_barraAtual) {
        m_barraAtual->hide();
        m_arquivos->removeItemWidget(m_linhaAtual, 2);
        m_barraAtual = nullptr;
    }
    QTreeWidgetItem* item = m_linhaAtual;
    // Um arquivo parado ou com erro não está "Concluído!": a coluna diz o que ele é (.rem.parcial).
    if (s.estado == EstadoArquivo::Parado || s.estado == EstadoArquivo::NaoGerado)
        item->setText(1, textoEstado(s.estado));
    item->setToolTip(0, QDir::toNativeSeparators(s.caminho));
    item->setData(0, Qt::UserRole, s.caminho);
    item->setToolTip(1, textoEstado(s.estado));
    item->setText(3, QString::number(s.linhas));
    item->setText(4, s.data.toString(QStringLiteral("dd/MM/yyyy")));
    item->setText(5, QString::number(s.tamanhoKb) + QStringLiteral(" Kb"));
    item->setText(6, s.status);
    item->setIcon(0, iconeArquivo(s.icone));
    for (int c = 3; c <= 5; ++c)
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    QBrush fundo;
    if (s.status.right(10) == QLatin1String("COM ERROS!"))
        fundo = QBrush(kVermelhoClaro);
    else if (s.status.right(16) == QLatin1String("COM ADVERTÊNCIA!") || s.estado == EstadoArquivo::Parado)
        fundo = palette().button();
    else if (s.estado == EstadoArquivo::NaoGerado)
        fundo = QBrush(kVermelhoClaro);
    if (fundo.style() != Qt::NoBrush)
        for (int c = 0; c < 7; ++c)
            item->setBackground(c, fundo);
    alargarColunas(item);
    m_linhaAtual = nullptr;
}

void FrmGerar::mostrarContasSemLeiaute()
{
    // Contas com conta corrente sem leiaute ficam sem linha no movcondetalhe.rem sem ser erro de
    // validação (não mudam o desfecho nem a trava do diário): o contador as vê aqui.
    m_contasFora->setVisible(false);
    const QList<QTreeWidgetItem*> linhas = m_arquivos->findItems(QStringLiteral("movcondetalhe.rem"), Qt::MatchExactly, 0);
    if (linhas.isEmpty())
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
    linhas.first()->setToolTip(6, lista.join(QLatin1Char('\n')));
}

QString FrmGerar::caminhoDoArquivo(const QString& arquivo, const QString& entidade) const
{
    // O caminho guardado no fechamento de cada arquivo; no lote, o da linha da entidade dele.
    for (int i = 0; i < m_arquivos->topLevelItemCount(); ++i) {
        QTreeWidgetItem* topo = m_arquivos->topLevelItem(i);
        QList<QTreeWidgetItem*> itens;
        if (topo->childCount() == 0)
            itens.append(topo);
        else if (topo->text(0).startsWith(QStringLiteral("Entidade %1 - ").arg(entidade)))
            for (int c = 0; c < topo->childCount(); ++c)
                itens.append(topo->child(c));
        for (QTreeWidgetItem* item : itens)
            if (item->text(0).compare(arquivo, Qt::CaseInsensitive) == 0 && !item->data(0, Qt::UserRole).toString().isEmpty())
                return item->data(0, Qt::UserRole).toString();
    }
    return juntar(m_pasta->text(), arquivo.toLower());
}

QString FrmGerar::pastaRemessa() const
{
    bool lote = false;
    for (int i = 0; i < m_arquivos->topLevelItemCount() && !lote; ++i)
        lote = !m_arquivos->topLevelItem(i)->data(0, PapelPastaEntidade).toString().isEmpty();
    if (!lote)
        return m_pasta->text().trimmed();
    for (const QTreeWidgetItem* item = m_arquivos->currentItem(); item; item = item->parent()) {
        const QString pasta = item->data(0, PapelPastaEntidade).toString();
        if (!pasta.isEmpty())
            return pasta;
    }
    return {};
}

} // namespace xanto::gui
