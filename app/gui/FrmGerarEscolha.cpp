// A lista de escolha dos arquivos: o que os grupos e o "marcar todos" deixam marcado, e as colunas.
#include "app/gui/FrmGerar.h"

#include <QCheckBox>
#include <QListWidget>

#include <algorithm>

namespace xanto::gui {

void FrmGerar::sincronizarEscolha()
{
    m_sincronizando = true;
    m_lista->clear();
    int larguraMax = 0;
    const QFontMetrics fm(m_lista->font());
    for (const EntradaEscolha& e : m_escolhaArquivos.entradas()) {
        auto* item = new QListWidgetItem(e.texto, m_lista);
        Qt::ItemFlags f = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        if (e.habilitada)
            f |= Qt::ItemIsEnabled;
        item->setFlags(f);
        item->setCheckState(e.marcada ? Qt::Checked : Qt::Unchecked);
        larguraMax = std::max(larguraMax, fm.horizontalAdvance(e.texto) + 30);
    }
    m_larguraTextoEscolha = larguraMax;
    m_alturaItemEscolha = fm.height() + 8;
    ajustarColunasEscolha();
    m_sincronizando = false;
}

void FrmGerar::ajustarColunasEscolha()
{
    // Quatro colunas, preenchidas de cima para baixo, cada uma com um quarto da largura; numa tela
    // estreita, tantas colunas quantas cabem com o nome mais longo inteiro, e a aba rola.
    const int largura = m_lista->viewport()->width();
    const int colunas = std::clamp(largura / std::max(1, m_larguraTextoEscolha), 1, 4);
    const int linhas = std::max<int>(1, int((m_lista->count() + colunas - 1) / colunas));
    m_lista->setGridSize(QSize(std::max(m_larguraTextoEscolha, largura / colunas), m_alturaItemEscolha));
    m_lista->setFixedHeight(linhas * m_alturaItemEscolha + 2 * m_lista->frameWidth() + 6);
}

void FrmGerar::CkOrcamClick()
{
    GruposEscolhidos g;
    g.orcamento = m_grupos[0]->isChecked();
    g.contabil = m_grupos[1]->isChecked();
    g.execucao = m_grupos[2]->isChecked();
    g.juridico = m_grupos[3]->isChecked();
    m_escolhaArquivos.PreencheEscolheArq(g, m_marcarTodos->isChecked());
    sincronizarEscolha();
}

void FrmGerar::CheckBoxREMClick()
{
    m_escolhaArquivos.CheckBoxREMClick(m_marcarTodos->isChecked());
    sincronizarEscolha();
}

} // namespace xanto::gui
