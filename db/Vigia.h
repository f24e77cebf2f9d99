#pragma once
// O vigia de uma conexão que trabalha longe da vista: a geração da remessa.
//
// O cliente do Firebird não tem tempo limite de leitura. Um servidor congelado (processo parado,
// máquina sem rede, cabo solto numa prefeitura do interior) deixaria a geração esperando para
// sempre, e o Ctrl+C só chegaria quando o servidor voltasse. O vigia é uma thread que olha a
// conexão: quando uma chamada fica sem resposta pelo tempo de espera de rede, derruba a conexão;
// quando a parada é pedida, cancela o comando em andamento no banco e, se o servidor não atende
// o cancelamento em um segundo, derruba a conexão também.
#include "db/Firebird.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace xanto::db {

class Vigia {
public:
    // esperaRedeSegundos <= 0, ou conexão com o motor embutido: só atende os pedidos de parada.
    Vigia(Conexao& conexao, int esperaRedeSegundos);
    ~Vigia(); // encerra a thread; a conexão precisa viver até aqui
    Vigia(const Vigia&) = delete;
    Vigia& operator=(const Vigia&) = delete;

    // Pode ser chamada de qualquer thread, quantas vezes for (nunca de um tratador de sinal).
    void pedirParada();
    // A conexão foi derrubada porque o servidor ficou sem responder pelo tempo de espera.
    bool semResposta() const;
    int esperaRedeSegundos() const { return m_espera; }

private:
    void laco();

    Conexao& m_conexao;
    const int m_espera;
    const bool m_remota;
    mutable std::mutex m_trava;
    std::condition_variable m_acorda;
    bool m_fim = false;
    bool m_paradaPedida = false;
    qint64 m_instanteParada = -1;
    bool m_derrubada = false;
    bool m_semResposta = false;
    std::thread m_thread;
};

} // namespace xanto::db
