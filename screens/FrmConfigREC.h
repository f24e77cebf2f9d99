#pragma once
// Configurar Receitas (ZORP x TCE): o código da receita do TCE (RECTAB.COD_TCE) de cada receita
// orçamentária da suíte, escolhido na lista do tribunal (F3), apagado (DELETE) ou achado pelo
// relacionamento automático. Nada vai para a base antes de "Confirmar", e tudo vai numa
// transação só.
//
// A grade mostra uma linha por ficha, mas o código pertence à receita: mudar o código numa
// ficha muda as outras fichas da mesma receita, e a receita é gravada uma vez.
#include "engine/ListaReceitasTce.h"
#include "screens/Grade.h"

#include <QDialog>
#include <QPointer>

class QKeyEvent;
class QPushButton;

namespace xanto {
class TDM;
}

namespace xanto::telas {

class Tfrm_pesq_rec;

class TFrmConfigREC : public QDialog {
    Q_OBJECT
public:
    // Consulta das linhas da grade, como o sistema a envia.
    static QString sqlRelacao();

    explicit TFrmConfigREC(TDM& dm, QWidget* pai = nullptr);
    ~TFrmConfigREC() override;

    // Carrega a lista de receitas do TCE (a falta do arquivo lança o erro de arquivo) e abre as linhas.
    void FormShow();
    // "Fazer Relacionamento Automático".
    void BtnRelacionarClick();
    // "Confirmar": grava as pendências numa transação; commit ou rollback e a mensagem.
    void BtnConfirmarClick();
    // "Fechar": o que não foi confirmado é descartado.
    void BtnFecharClick();
    // F3: nova janela de pesquisa, mostrada sem ser modal e ligada à linha atual desta grade.
    Tfrm_pesq_rec* Pesquisar();
    // DELETE: apaga o código do TCE da linha atual (linha sem código: nada muda).
    void ApagarCodigo();
    // A rubrica escolhida na pesquisa vai para a linha atual, só com os algarismos.
    void EscolherReceita(const ReceitaTce& receita);

    // Linha da tabela na posição atual da grade; -1 sem linha.
    qsizetype linhaAtual() const;
    void irPara(qsizetype linha);

    TabelaPendente& CdsConfigRec() { return m_tabela; }
    const ListaReceitasTce& listaTce() const { return m_lista; }
    GradeDados* grade() const { return m_grade; }
    OrdemZebrada* ordem() const { return m_ordem; }
    ModeloTabela* modelo() const { return m_modelo; }
    QPushButton* botaoRelacionar() const { return m_relacionar; }
    QPushButton* botaoConfirmar() const { return m_confirmar; }
    QPushButton* botaoFechar() const { return m_fechar; }
    // Comandos que acharam sua receita na última confirmação.
    int ultimasGravadas() const { return m_ultimasGravadas; }

protected:
    // Esc não fecha a tela: só "Fechar" descarta o que não foi confirmado.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montar();
    void abrirLinhas();
    void definirCodigo(qsizetype linha, const QString& codigo);

    TDM& m_dm;
    TabelaPendente m_tabela;
    ListaReceitasTce m_lista;
    bool m_aberta = false;
    int m_ultimasGravadas = 0;
    ModeloTabela* m_modelo = nullptr;
    OrdemZebrada* m_ordem = nullptr;
    GradeDados* m_grade = nullptr;
    QPushButton* m_relacionar = nullptr;
    QPushButton* m_confirmar = nullptr;
    QPushButton* m_fechar = nullptr;
};

// Abre a tela de forma modal sobre `pai` e a libera ao fechar.
void abrirTelaReceitas(TDM& dm, QWidget* pai);

} // namespace xanto::telas
