#pragma once
// A janela de geração (filha da janela principal): escolha da entidade, do mês, da pasta e dos
// grupos; a lista de situação dos arquivos enquanto a geração corre; o log de validação; a
// escolha dos arquivos; e, com "tce_debug.config", o SQL de cada arquivo.
//
// A geração roda numa thread só dela (ExecucaoGeracao): a janela segue atendendo durante as
// consultas longas de um mês grande, e o "Cancelar" para o comando em andamento no banco.
#include "app/gui/ModeloArquivos.h"
#include "app/gui/ModeloLog.h"
#include "engine/EscolhaArquivos.h"
#include "engine/Geracao.h"
#include "engine/Lote.h"

#include <QPersistentModelIndex>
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
class QTimer;
class QTableView;
class QTreeView;
class QGroupBox;

namespace xanto::gui {

class ExecucaoGeracao;
class VisorCampos;

class FrmGerar : public QWidget {
    Q_OBJECT
public:
    explicit FrmGerar(TDM& dm, QWidget* pai = nullptr);
    ~FrmGerar() override;

    // Preparação da janela (lista de entidades, XANTOPARAM.INI, lista de escolha).
    void FormShow();
    // Confere a entidade e a pasta e começa a geração na thread dela; o desfecho (erros,
    // advertências, sucesso ou parada) vem quando ela termina.
    void BtnOkClick();
    // Fecha a janela, ou para a geração em andamento.
    void BtnCancelClick();
    void BtnAbreClick();
    bool gerando() const { return m_execucao != nullptr; }
    // Pergunta se a geração em andamento deve ser cancelada; no "Sim", pede a parada. Com
    // `fecharDepois`, a janela fecha quando a geração terminar de parar. Falso quando nada foi
    // pedido (o "Não", ou a geração que terminou antes da resposta).
    bool perguntarCancelamento(bool fecharDepois);
    // Para os testes: quem responde pelos construtores (padrão: os registrados).
    void definirConstrutores(std::function<FuncaoConstrutor(const QString&)> busca) { m_busca = std::move(busca); }

    // Acesso para os testes e para o script de telas.
    QTabWidget* abas() const { return m_abas; }
    QComboBox* entidades() const { return m_entidades; }
    QComboBox* meses() const { return m_meses; }
    QLineEdit* pasta() const { return m_pasta; }
    QCheckBox* grupo(int i) const { return m_grupos[i]; }
    QCheckBox* ensaio() const { return m_ensaio; }
    QCheckBox* marcarTodos() const { return m_marcarTodos; }
    QListWidget* escolha() const { return m_lista; }
    QTreeView* arquivos() const { return m_arquivos; }
    ModeloArquivos* modeloArquivos() const { return m_modeloArquivos; }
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
    QProgressBar* barraGeral() const { return m_barraGeral; }
    QLabel* rotuloGeral() const { return m_rotuloGeral; }
    void imprimirLog();
    // A entrada selecionada do log no visor de campos: o arquivo dela, na linha e no campo, com
    // todas as linhas que o log aponta no arquivo destacadas.
    VisorCampos* abrirLogNoVisor();
    // A pasta da remessa da linha selecionada na lista de arquivos: no lote, a da entidade da
    // linha (vazia quando nenhuma linha está selecionada); fora dele, a pasta de destino.
    QString pastaRemessa() const;
    void CkOrcamClick();
    void CheckBoxREMClick();
    QString caminhoParametros() const;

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
    void aplicarFiltroLog();
    void ajustarColunasEscolha();
    void alargarColunas(const QModelIndex& linha);
    void avancarGeral(int valor);
    void mostrarBarraAtual();
    // A célula da linha em preenchimento onde a barra de registros aparece.
    QModelIndex celulaDaBarra() const;

    // O que a geração conta, já na thread da janela.
    void aoCriarArquivo(const QString& arquivo, const QString& grupo);
    void aoLerRegistros(qint64 lidos);
    void aoFecharArquivo(const StatusArquivo& s);
    void aoRegistrarLog(const QList<EntradaLog>& entradas, const ContadoresLog& c);
    void aoMostrarContadores(const ContadoresLog& c);
    void aoExecutarSql(const QString& arquivo, const QString& sql);
    void aoIniciarEntidade(const EntidadeLote& entidade, int indice, int total, const QString& pasta);
    void aoTerminarEntidade(const ResumoEntidade& resumo);
    void aoTerminarLote(const ResultadoLote& r);
    void aoTerminar();
    void fecharMoldura();
    void mostrarContasSemLeiaute();
    QString caminhoDoArquivo(const QString& arquivo, const QString& entidade) const;

    TDM& m_dm;
    EscolhaArquivos m_escolhaArquivos;
    ExecucaoGeracao* m_execucao = nullptr;
    bool m_fecharAoTerminar = false;
    std::function<FuncaoConstrutor(const QString&)> m_busca;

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
    QCheckBox* m_ensaio = nullptr;
    // No lote: a linha da entidade em andamento na lista de arquivos (os arquivos dela ficam
    // abaixo), o código dela para o log, e os contadores das entidades já terminadas.
    QPersistentModelIndex m_linhaEntidade;
    QString m_entidadeAtual;
    ContadoresLog m_contadoresEntidade;
    ContadoresLog m_contadoresAnteriores;
    QTreeView* m_arquivos = nullptr;
    ModeloArquivos* m_modeloArquivos = nullptr;
    QPersistentModelIndex m_linhaAtual;
    QProgressBar* m_barraAtual = nullptr;
    QWidget* m_painelGeral = nullptr;
    QProgressBar* m_barraGeral = nullptr;
    QLabel* m_rotuloGeral = nullptr;
    QTimer* m_relogioGeral = nullptr;
    QTimer* m_relogioBarra = nullptr;
    int m_valorGeral = 0;
    int m_arquivosFeitos = 0;
    int m_arquivosPrevistos = 0;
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
    // A remessa da última geração, para o log impresso e o nome do PDF.
    struct {
        QString texto, entidade, mes, pasta;
    } m_remessaLog;
    int m_larguraTextoEscolha = 0;
    int m_alturaItemEscolha = 20;
    bool m_ajustePendente = false;
};

} // namespace xanto::gui
