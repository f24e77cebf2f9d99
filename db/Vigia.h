#pragma once
// O vigia das conexões com o banco.
//
// O cliente do Firebird não tem tempo limite de leitura. Um servidor congelado (processo parado,
// máquina sem rede, cabo solto numa prefeitura do interior) deixaria o programa esperando para
// sempre, e o Ctrl+C só chegaria quando o servidor voltasse. Toda conexão do processo (a da
// geração, a do módulo de dados, as das telas) fica sob uma thread só, do attach ao detach:
//
// - servidor ocupado não é servidor morto: quando uma chamada passa da metade da espera de rede
//   sem resposta, o vigia pede uma conexão pequena e separada ao mesmo servidor. Se ela é atendida,
//   o servidor está vivo (uma consulta pesada, uma espera por linha travada) e a espera recomeça;
//   se nenhuma prova de vida chega pela espera inteira, a conexão é derrubada;
// - a parada geral (Ctrl+C, SIGTERM, a janela fechando) cancela o comando em andamento em todas as
//   conexões e, se o servidor não atende o cancelamento em um segundo, as derruba.
#include "db/Firebird.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace xanto::db {

// Chamadas por Conexao: a conexão entra no vigia depois do attach e sai depois do detach.
void registrarConexao(Conexao* conexao);
void removerConexao(Conexao* conexao);

// Parada do processo inteiro. Pode ser chamada de qualquer thread (nunca de um tratador de sinal).
// Depois dela, nenhuma conexão nova é aberta e as que estão abrindo desistem.
void pedirParadaGeral();
bool paradaGeralPedida();

// Threads abandonadas esperando um servidor sem resposta (pedido de conexão, prova de vida): o
// programa que sai com alguma delas viva termina sem os destrutores globais, que a esperariam.
void esperaAbandonada(int delta);
bool haEsperasAbandonadas();
// Para o fim do main: devolve o código; com uma espera abandonada ainda presa no cliente do
// Firebird, o processo termina aqui com ele, sem os destrutores globais (que a esperariam).
int sairSemEsperar(int codigo);

// O vigia de uma geração: a parada só dela (o botão Cancelar), com o mesmo cancelamento e, no
// servidor que não atende em um segundo, a conexão derrubada.
class Vigia {
public:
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
    std::thread m_thread;
};

} // namespace xanto::db
