#pragma once
// "Conferir remessa": a conferência de uma pasta de remessa pela janela. Os achados numa grade
// como a do log (filtros por gravidade e por arquivo, ordenação pelo título, o texto inteiro da
// célula embaixo, impressão numa prévia), a comparação com a remessa anterior numa aba, e o
// visor de campos de um arquivo a partir de um achado.
#include "app/gui/ModeloAchados.h"
#include "engine/Conferencia.h"

#include <QWidget>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace xanto::gui {

class FrmGerar;
class VisorCampos;

class FrmConferir : public QWidget {
    Q_OBJECT
public:
    explicit FrmConferir(QWidget* pai = nullptr);

    // Confere a pasta (e a anterior, quando informada) numa thread à parte; os achados aparecem
    // quando ela termina. Uma conferência por vez.
    void conferir();
    bool conferindo() const { return m_conferindo; }
    // Volta ao repouso já; o resultado da conferência em andamento é descartado quando chegar.
    void cancelarConferencia();
    // Atende a janela até a conferência terminar (para quem desenha ou testa a janela).
    bool esperarConferencia(int milissegundos = 120000);
    QProgressBar* barraConferencia() const { return m_barra; }
    QPushButton* botaoCancelarConferencia() const { return m_cancelar; }
    void imprimir();
    // O visor de campos do arquivo do achado selecionado (ou do primeiro arquivo), na linha dele.
    VisorCampos* visualizarCampos();

    const ResultadoConferencia& resultado() const { return m_resultado; }
    QLineEdit* pasta() const { return m_pasta; }
    QLineEdit* anterior() const { return m_anterior; }
    QTableView* grade() const { return m_grade; }
    FiltroAchados* filtro() const { return m_filtro; }
    QComboBox* filtroTipo() const { return m_filtroTipo; }
    QComboBox* filtroArquivo() const { return m_filtroArquivo; }
    QLabel* resumo() const { return m_resumo; }
    QPlainTextEdit* memo() const { return m_memo; }
    QTabWidget* abas() const { return m_abas; }
    QTableWidget* comparacao() const { return m_comparacao; }

private:
    void mostrarConferindo(bool sim);
    void mostrarResultado();
    void aplicarFiltro();
    void escolherPasta(QLineEdit* campo);
    void mostrarComparacao();

    ResultadoConferencia m_resultado;
    QLineEdit* m_pasta = nullptr;
    QLineEdit* m_anterior = nullptr;
    QTabWidget* m_abas = nullptr;
    QTableView* m_grade = nullptr;
    ModeloAchados* m_modelo = nullptr;
    FiltroAchados* m_filtro = nullptr;
    QComboBox* m_filtroTipo = nullptr;
    QComboBox* m_filtroArquivo = nullptr;
    QLabel* m_resumo = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QTableWidget* m_comparacao = nullptr;
    QPushButton* m_botaoConferir = nullptr;
    QProgressBar* m_barra = nullptr;
    QPushButton* m_cancelar = nullptr;
    bool m_conferindo = false;
    int m_pedido = 0;
};

// A pasta da última geração (XANTOPARAM.INI), ou vazio.
QString pastaUltimaGeracao();
// Abre a janela na área de janelas da janela principal de `dono` (ou sozinha, sem ela); com uma
// pasta que existe, já confere.
FrmConferir* abrirConferencia(QWidget* dono, const QString& pasta, const QString& anterior = {});
// Abre o visor de campos de um arquivo, na linha e no campo dados (0: a primeira linha). Sem os
// achados, o visor confere o leiaute do arquivo para destacar os campos.
VisorCampos* abrirVisorCampos(QWidget* dono, const QString& caminho, int linha = 0, const QString& campo = {},
                              const std::optional<QList<Achado>>& achados = std::nullopt);
// Na janela de geração: "Conferir Remessa" e "Visualizar Campos" no rodapé (a conferência aparece
// depois da primeira geração) e "Visualizar campos" no menu de contexto da lista de arquivos.
void ligarConferencia(FrmGerar* janela, QBoxLayout* rodape);
// O desenho da impressão dos achados (A4 retrato).
void desenharConferencia(QPrinter* impressora, const ResultadoConferencia& r, const QList<Achado>& achados);

} // namespace xanto::gui
