#pragma once
// Lista de escolha dos arquivos REM: montada com os grupos marcados; o gravador consulta
// VerificaSeFazREM antes de criar cada arquivo. Segura entre threads: a tela pode marcar
// entradas enquanto a geração lê.
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace xanto {

struct GruposEscolhidos {
    bool orcamento = true;
    bool contabil = true;
    bool execucao = true;
    bool juridico = true;
    bool algum() const { return orcamento || contabil || execucao || juridico; }
};

// Marca o grupo pelo nome da linha de comando e da API (orcamento, contabil, execucao, juridico;
// sem distinção de maiúsculas); false para um nome desconhecido.
bool marcarGrupo(GruposEscolhidos& grupos, const QString& nome);

struct EntradaEscolha {
    QString texto;       // nome sem extensão, talvez com " (Vetado)" etc.
    bool marcada = false;
    bool habilitada = true;
};

// Listas fixas de cada grupo, na ordem da tela.
const QStringList& listaContabil();
const QStringList& listaOrcamento();
const QStringList& listaExecucao();
const QStringList& listaJuridico();

class EscolhaArquivos {
public:
    EscolhaArquivos() = default;
    // Cópia da lista como está agora (a geração da janela trabalha com a sua, tirada na partida).
    EscolhaArquivos(const EscolhaArquivos& outra) : m_entradas(outra.entradas()) {}
    EscolhaArquivos& operator=(const EscolhaArquivos&) = delete;
    // Limpa e acrescenta as listas dos grupos marcados (CONTÁBIL, ORÇAMENTO, EXECUÇÃO, ATOS
    // JURÍDICOS), depois aplica "Marcar/Desmarcar Todos." com o estado dado.
    void PreencheEscolheArq(const GruposEscolhidos& grupos, bool marcarTodos);
    // Vetadas e de folha de pagamento ficam desmarcadas e desabilitadas; as outras tomam o estado.
    void CheckBoxREMClick(bool marcarTodos);
    void marcar(int indice, bool marcada);
    QList<EntradaEscolha> entradas() const;
    // O arquivo (com ".REM") está na lista e marcado?
    bool VerificaSeFazREM(const QString& ArqREM) const;

    static bool sempreDesmarcada(const QString& texto);

private:
    mutable QMutex m_trava;
    QList<EntradaEscolha> m_entradas;
};

} // namespace xanto
