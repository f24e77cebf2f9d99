#pragma once
// A janela de geração (filha da janela principal): escolha da entidade, do mês, da pasta e dos
// grupos; a lista de situação dos arquivos enquanto a geração corre; o log de validação; a
// escolha dos arquivos; e, com "tce_debug.config", o SQL de cada arquivo.
#include "app/gui/ModeloLog.h"
#include "engine/EscolhaArquivos.h"
#include "engine/Geracao.h"

#include <QElapsedTimer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class QGroupBox;

namespace xanto::gui {

class FrmGerar : public QWidget, public ObservadorGeracao {
    Q_OBJECT
public:
    explicit FrmGerar(TDM& dm, QWidget* pai = nullptr);
    ~FrmGerar() override;

    // Preparação da janela (lista de entidades, XANTOPARAM.INI, lista de escolha).
    void FormShow();
    // A geração com os três desfechos.
    void BtnOkClick();
    // Fecha a janela, ou para a geração em andamento.
    void BtnCancelClick();
    void BtnAbreClick();
    bool gerando() const { return m_geracao != nullptr; }
    // Para os testes: quem responde pelos construtores (padrão: os registrados).
    void definirConstrutores(std::function<FuncaoConstrutor(const QString&)> busca) { m_busca = std::move(busca); }
    Geracao* geracaoAtual() const { return m_geracao; }

    // Acesso para os testes e para o script de telas.
    QTabWidget* abas() const { return m_abas; }
    QComboBox* entidades() const { return m_entidades; }
    QComboBox* meses() const { return m_meses; }
    QLineEdit* pasta() const { return m_pasta; }
    QCheckBox* grupo(int i) const { return m_grupos[i]; }
    QCheckBox* marcarTodos() const { return m_marcarTodos; }
    QListWidget* escolha() const { return m_lista; }
    QTreeWidget* arquivos() const { return m_arquivos; }
    QTableView* gradeLog() const { return m_grade; }
    ModeloLog* modeloLog() const { return m_modeloLog; }
    FiltroLog* filtroLog() const { return m_filtro; }
    QComboBox* filtroTipo() const { return m_filtroTipo; }
    QComboBox* filtroArquivo() const { return m_filtroArquivo; }
    QPlainTextEdit* memoLog() const { return m_memo; }
    QPlainTextEdit* memoSql() const { return m_sql; }
    QPushButton* botaoGerar() const { return m_ok; }
    QPushButton* botaoCancelar() const { return m_cancelar; }
    QWidget* painelSelecao() const { return m_selecao; }
    QLabel* contaErros() const { return m_contaErros; }
    void imprimirLog();
    void CkOrcamClick();
    void CheckBoxREMClick();
    QString caminhoParametros() const;

    // Observador da geração.
    void arquivoCriado(const QString& arquivo, const QString& grupo) override;
    void progresso(qint64 feitos, qint64 total) override;
    void arquivoFechado(const StatusArquivo& s) override;
    void entradaLog(const EntradaLog& e, const ContadoresLog& c) override;
    void repetidaIgnorada(const ContadoresLog& c) override;
    void sqlExecutado(const QString& arquivo, const QString& sql) override;

Q_SIGNALS:
    // Antes e depois de uma geração: a janela principal desabilita e habilita a barra lateral.
    void geracaoIniciada();
    void geracaoTerminada();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void montar();
    QWidget* montarAbaGeracao();
    QWidget* montarAbaLog();
    QWidget* montarAbaEscolha();
    void lerParametros();
    void gravarParametros();
    void sincronizarEscolha();
    void mostrarAbaLog(bool mostrar);
    void aguardarEventos(bool forcar = false);
    void aplicarFiltroLog();
    void mostrarContasSemLeiaute();

    TDM& m_dm;
    EscolhaArquivos m_escolhaArquivos;
    Geracao* m_geracao = nullptr;
    std::function<FuncaoConstrutor(const QString&)> m_busca;
    QElapsedTimer m_relogioEventos;

    QTabWidget* m_abas = nullptr;
    QWidget* m_abaGeracao = nullptr;
    QWidget* m_abaLog = nullptr;
    QWidget* m_abaEscolha = nullptr;
    QWidget* m_abaSql = nullptr;
    QWidget* m_selecao = nullptr;
    QComboBox* m_entidades = nullptr;
    QComboBox* m_meses = nullptr;
    QLineEdit* m_pasta = nullptr;
    QPushButton* m_abre = nullptr;
    QCheckBox* m_grupos[4] = {};
    QCheckBox* m_vazio = nullptr;
    QTreeWidget* m_arquivos = nullptr;
    QTreeWidgetItem* m_linhaAtual = nullptr;
    QProgressBar* m_barraAtual = nullptr;
    QLabel* m_contaErros = nullptr;
    QLabel* m_errosIgnorados = nullptr;
    QLabel* m_contasFora = nullptr;
    QListWidget* m_lista = nullptr;
    QCheckBox* m_marcarTodos = nullptr;
    QPlainTextEdit* m_sql = nullptr;
    QTableView* m_grade = nullptr;
    ModeloLog* m_modeloLog = nullptr;
    FiltroLog* m_filtro = nullptr;
    QComboBox* m_filtroTipo = nullptr;
    QComboBox* m_filtroArquivo = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancelar = nullptr;
    bool m_sincronizando = false;
    int m_larguraTextoEscolha = 0;
};

} // namespace xanto::gui
