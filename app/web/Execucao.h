#pragma once
// Uma geração pedida pela rede, numa thread só dela e com a sua conexão (como a da janela): o que
// o motor conta vira eventos JSON, entregues na thread do serviço; o estado inteiro fica aqui
// para quem chega no meio (a página recarregada) e, no fim, no GERACAO.json da pasta da geração.
#include "engine/EscolhaArquivos.h"
#include "engine/Lote.h"
#include "engine/Observador.h"
#include "db/Firebird.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <mutex>

class QThread;

namespace xanto {
class TDM;
}

namespace xanto::web {

struct PedidoGeracao {
    QString id;
    QString usuario;
    QString endereco;
    int exercicio = 0;
    QString mes; // "03"
    QList<EntidadeLote> entidades;
    bool lote = false;
    GruposEscolhidos grupos;
    QStringList arquivos; // vazio: todos os dos grupos
    bool ensaio = false;
    QString pasta; // a pasta desta geração
    QDateTime inicio;
};

QJsonObject pedidoJson(const PedidoGeracao& p);
QJsonArray gruposJson(const GruposEscolhidos& g);
QJsonObject entradaLogJson(const EntradaLog& e);

class Execucao : public QObject, private ObservadorLote {
    Q_OBJECT
public:
    Execucao(PedidoGeracao pedido, TDM& dm, const db::ParametrosConexao& conexao, QObject* pai = nullptr);
    ~Execucao() override; // para e espera a thread

    // O que a escolha vai gerar, para "Arquivo 12 de 36".
    int previstos() const { return m_previstos; }
    void iniciar();
    // Pede a parada (o "Cancelar" e o SIGTERM); antes de começar, termina já como cancelada.
    void parar();
    bool terminada() const { return m_terminada; }
    bool comecou() const { return m_thread != nullptr; }
    const PedidoGeracao& pedido() const { return m_pedido; }
    QJsonObject estado() const;
    // O estado como fica gravado no GERACAO.json (também o do começo).
    void gravarEstado() const;

Q_SIGNALS:
    void evento(const QJsonObject& e);
    void fim(); // depois do evento "fim"

private:
    void rodar(); // na thread da geração
    void postar(std::function<void()> f);
    void enviarLog(bool agora); // na thread da geração
    void terminar(const QString& estado, const QString& mensagem, const QString& trava);
    QJsonObject arquivoJson(const QString& entidade, const StatusArquivo& s) const;

    void entidadeIniciada(const EntidadeLote& e, int indice, int total, const QString& pasta) override;
    void entidadeTerminada(const ResumoEntidade& r, const ResultadoGeracao& rg, std::exception_ptr erro) override;
    void arquivoCriado(const QString& arquivo, const QString& grupo) override;
    void progresso(qint64 feitos, qint64 total) override;
    void arquivoFechado(const StatusArquivo& s) override;
    void entradaLog(const EntradaLog& e, const ContadoresLog& c) override;

    PedidoGeracao m_pedido;
    TDM& m_dm;
    db::ParametrosConexao m_conexao;
    EscolhaArquivos m_escolha;
    int m_previstos = 0;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_parar{false};
    std::mutex m_trava;
    Lote* m_lote = nullptr; // enquanto a thread roda

    // Da thread do serviço.
    QString m_estado = QStringLiteral("fila");
    QString m_mensagem, m_trava_;
    QDateTime m_fim;
    QJsonArray m_arquivos;
    int m_feitos = 0;
    bool m_terminada = false;

    // Só da thread da geração.
    QString m_entidadeAtual; // "001"
    QString m_arquivoAtual;
    QElapsedTimer m_ultimoProgresso, m_ultimoLog;
    QJsonArray m_logPendente;
};

} // namespace xanto::web
