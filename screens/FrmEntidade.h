#pragma once
// Relacionamento de Unidades Orçamentárias por Entidade: a unidade orçamentária padrão de cada
// entidade (TABEMPRESA.CODLO_TCE), que os arquivos usam quando o documento não traz a sua.
// Só esse campo se edita; nenhuma entidade entra ou sai por aqui. "&OK" grava tudo numa
// transação, e cada entidade é localizada também pelo nome e pelo valor antigo da unidade: se
// outro usuário mexeu nela depois que a tela a leu, a gravação é recusada e nada é gravado.
#include "screens/Grade.h"

#include <QDialog>

class QPushButton;

namespace xanto {
class TDM;
}

namespace xanto::telas {

class TFrmEntidade : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEntidade(TDM& dm, QWidget* pai = nullptr);
    ~TFrmEntidade() override;

    // Lê as entidades de novo e vai para a primeira.
    void FormShow();
    // "&OK": grava as alterações; recusa = todas as pendências desfeitas e rollback.
    void BtnOKClick();
    // "&Voltar" (e Esc): fecha sem gravar o que não foi confirmado.
    void BtnVoltarClick();

    TabelaPendente& dados() { return m_tabela; }
    GradeDados* grade() const { return m_grade; }
    OrdemZebrada* ordem() const { return m_ordem; }
    ModeloTabela* modelo() const { return m_modelo; }
    QPushButton* botaoOK() const { return m_ok; }
    QPushButton* botaoVoltar() const { return m_voltar; }
    // Erros de gravação do último "&OK".
    int errosGravacao() const { return m_erros; }

private:
    void montar();
    QString nomeEntidade(qsizetype linha) const;
    // As unidades alteradas que não têm seis algarismos (vazio: sem unidade padrão, é aceito).
    QStringList unidadesInvalidas() const;
    // As unidades alteradas que nenhuma ficha de despesa do exercício usa.
    QStringList unidadesSemDotacao(const QList<qsizetype>& linhas);

    TDM& m_dm;
    TabelaPendente m_tabela;
    int m_erros = 0;
    ModeloTabela* m_modelo = nullptr;
    OrdemZebrada* m_ordem = nullptr;
    GradeDados* m_grade = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_voltar = nullptr;
};

// Abre a tela de forma modal sobre `pai` e a libera ao fechar.
void abrirTelaEntidades(TDM& dm, QWidget* pai);

} // namespace xanto::telas
