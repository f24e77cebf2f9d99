#pragma once
// A geração da janela numa thread só dela. A janela continua atendendo (repinta, o relógio da
// barra de status anda, o "Cancelar" responde) enquanto o banco trabalha numa consulta longa de
// um mês grande. A geração usa a sua própria conexão e a sua cópia da lista de escolha e das
// opções; o que ela conta ao observador chega à janela por sinais enfileirados, o progresso de
// cada arquivo no máximo a cada 50 ms, a criação e o fechamento de cada arquivo na hora.
//
// Nada daqui toca em widgets: quem recebe os sinais é a janela, na thread dela.
//
// Com "Todas as entidades", a thread roda o lote: uma geração por entidade, cada uma na sua
// subpasta; o "Cancelar" para o lote inteiro.
#include "engine/EscolhaArquivos.h"
#include "engine/Geracao.h"
#include "engine/Lote.h"
#include "engine/Observador.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>

class QThread;

namespace xanto::gui {

class ExecucaoGeracao : public QObject, private ObservadorLote {
    Q_OBJECT
public:
    // `escolha` e `opcoes` são copiadas aqui: mexer na aba de escolha durante a geração não muda
    // nada. `busca` (testes) responde pelos construtores; vazia, valem os registrados.
    ExecucaoGeracao(TDM& dm, const EscolhaArquivos& escolha, OpcoesGeracao opcoes,
                    std::function<FuncaoConstrutor(const QString&)> busca, QObject* pai = nullptr);
    // O lote de várias entidades.
    ExecucaoGeracao(TDM& dm, const EscolhaArquivos& escolha, OpcoesLote opcoes, std::function<FuncaoConstrutor(const QString&)> busca,
                    QObject* pai = nullptr);
    // Para a geração e espera a thread (o comando em andamento no banco é cancelado).
    ~ExecucaoGeracao() override;

    void iniciar();
    // Pede a parada; a thread termina quando o comando cancelado volta e os construtores seguintes
    // retornam, e então chega o sinal terminada().
    void parar();
    bool paradaPedida() const { return m_paradaPedida; }

    // Depois de terminada(): o desfecho, ou o erro que interrompeu a geração.
    const ResultadoGeracao& resultado() const { return m_resultado; }
    bool ehLote() const { return m_ehLote; }
    const ResultadoLote& resultadoLote() const { return m_resultadoLote; }
    std::exception_ptr erro() const { return m_erro; }

Q_SIGNALS:
    void criouArquivo(const QString& arquivo, const QString& grupo);
    void leuRegistros(qint64 lidos);
    void fechouArquivo(const xanto::StatusArquivo& s);
    void registrouLog(const QList<xanto::EntradaLog>& entradas, const xanto::ContadoresLog& c);
    void executouSql(const QString& arquivo, const QString& sql);
    void iniciouEntidade(const xanto::EntidadeLote& entidade, int indice, int total, const QString& pasta);
    void terminouEntidade(const xanto::ResumoEntidade& resumo);
    void terminada();

private:
    void rodar(); // na thread da geração

    // ObservadorGeracao, chamado na thread da geração.
    void arquivoCriado(const QString& arquivo, const QString& grupo) override;
    void progresso(qint64 feitos, qint64 total) override;
    void arquivoFechado(const StatusArquivo& s) override;
    void entradaLog(const EntradaLog& e, const ContadoresLog& c) override;
    void repetidaIgnorada(const ContadoresLog& c) override;
    void sqlExecutado(const QString& arquivo, const QString& sql) override;
    void entidadeIniciada(const EntidadeLote& entidade, int indice, int total, const QString& pasta) override;
    void entidadeTerminada(const ResumoEntidade& resumo, const ResultadoGeracao& resultado, std::exception_ptr erro) override;
    void enviarLog(bool agora);

    EscolhaArquivos m_escolha;
    OpcoesGeracao m_opcoes;
    OpcoesLote m_opcoesLote;
    bool m_ehLote = false;
    Lote m_lote; // a geração de uma entidade é a do lote
    ResultadoLote m_resultadoLote;
    QThread* m_thread = nullptr;
    bool m_paradaPedida = false;

    ResultadoGeracao m_resultado;
    std::exception_ptr m_erro;

    // Só a thread da geração mexe nestes.
    QElapsedTimer m_ultimoProgresso;
    QElapsedTimer m_ultimoLog;
    QList<EntradaLog> m_logPendente;
    ContadoresLog m_contadores;
    bool m_contadoresPendentes = false;
};

} // namespace xanto::gui
