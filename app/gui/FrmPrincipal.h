#pragma once
// A janela principal: faixa com o botão de saída, barra lateral com os grupos "Gerador E-Contas"
// e "Configurações", área de janelas filhas (a geração abre dentro dela) e barra de status.
#include <QMainWindow>

#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolButton;

namespace xanto {
class TDM;
}

namespace xanto::gui {

class FrmGerar;
class GrupoLateral;

class FrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmPrincipal(QWidget* pai = nullptr);
    ~FrmPrincipal() override;

    // Liga o módulo de dados (criado depois da janela, como na partida do sistema).
    void definirModulo(TDM* dm) { m_dm = dm; }
    // Barra de status, verificações de partida, numeração dos aditivos e aviso das receitas.
    // false quando a partida não pode seguir (a mensagem já foi mostrada).
    bool FormShow();

    FrmGerar* BtnGerarClick();
    void BtnErrosClick();
    void BtnSiteClick();
    void SbSairClick();
    // Telas de configuração (abertas de forma modal a partir da barra lateral).
    void definirTelaReceitas(std::function<void(QWidget*)> abrir) { m_telaReceitas = std::move(abrir); }
    void definirTelaEntidades(std::function<void(QWidget*)> abrir) { m_telaEntidades = std::move(abrir); }
    void definirTelaConexao(std::function<void(QWidget*)> abrir) { m_telaConexao = std::move(abrir); }

    FrmGerar* janelaGeracao() const;
    QWidget* barraLateral() const { return m_lateral; }
    QLabel* painelCliente() const { return m_cliente; }
    QLabel* painelExercicio() const { return m_exercicio; }
    QLabel* painelVersao() const { return m_versao; }
    QLabel* painelHora() const { return m_hora; }
    QLabel* painelData() const { return m_data; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void montar();
    void atualizarRelogio();

    TDM* m_dm = nullptr;
    QMdiArea* m_mdi = nullptr;
    QWidget* m_lateral = nullptr;
    GrupoLateral* m_grupoGerar = nullptr;
    GrupoLateral* m_grupoConfig = nullptr;
    QLabel* m_letreiro = nullptr;
    QLabel* m_data = nullptr;
    QLabel* m_hora = nullptr;
    QLabel* m_exercicio = nullptr;
    QLabel* m_cliente = nullptr;
    QLabel* m_versao = nullptr;
    QTimer* m_relogio = nullptr;
    QString m_textoLetreiro;
    int m_posLetreiro = 0;
    bool m_saindo = false;
    bool m_fecharAoTerminar = false; // o contador fechou durante a geração e disse "Sim"
    bool emGeracao() const;
    std::function<void(QWidget*)> m_telaReceitas;
    std::function<void(QWidget*)> m_telaEntidades;
    std::function<void(QWidget*)> m_telaConexao;
};

} // namespace xanto::gui
