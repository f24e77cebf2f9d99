#include "db/Vigia.h"

#include <QHash>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace xanto::db {
namespace {
// Tempo que o servidor tem para atender um cancelamento antes de a conexão ser derrubada.
constexpr qint64 kPrazoCancelamentoMs = 1000;
constexpr auto kIntervalo = std::chrono::milliseconds(100);

std::atomic<bool> g_paradaGeral{false};
std::atomic<int> g_abandonadas{0};

// Uma prova de vida em curso: a conexão pequena ao mesmo servidor.
struct Prova {
    std::atomic<bool> fim{false};
    std::atomic<qint64> atendidaEm{-1};
};

struct Vigiada {
    qint64 vidaEm = -1;          // última prova de vida atendida (ms)
    std::shared_ptr<Prova> prova; // a que está em curso, ou a última
    qint64 canceladaEm = -1;     // parada geral: quando o cancelamento foi pedido na chamada em curso
    bool derrubada = false;
};

// Estado do vigia do processo: criado uma vez e nunca destruído (a thread vive até o fim do
// processo, e os destrutores globais não podem tirá-lo de baixo dela).
struct Geral {
    std::mutex trava;
    std::map<Conexao*, Vigiada> conexoes;
    bool threadCriada = false;
    // Servidores dados por mortos: as outras conexões com ele (a do módulo de dados esperando o
    // detach, por exemplo) não esperam de novo o mesmo prazo. Sai daqui quando o servidor volta a
    // responder a uma chamada.
    QHash<QString, qint64> servidoresMortos; // servidor -> quando foi dado por morto

    static QString servidor(Conexao* c) { return c->parametros().banco.section(QLatin1Char(':'), 0, 0).toLower(); }

    void derrubarPorSilencio(Conexao* c, Vigiada& v)
    {
        v.derrubada = true;
        servidoresMortos.insert(servidor(c), relogioMonotonicoMs());
        c->marcarSemResposta();
        c->cancelar(true);
    }

    void olhar(Conexao* c, Vigiada& v, qint64 agora)
    {
        const qint64 desde = c->esperandoDesdeMs();
        // Uma chamada que terminou, numa conexão que não foi derrubada, depois de o servidor ser
        // dado por morto: ele voltou a responder.
        if (!v.derrubada && !servidoresMortos.isEmpty()) {
            const auto morto = servidoresMortos.constFind(servidor(c));
            if (morto != servidoresMortos.constEnd() && c->respondeuEmMs() > *morto)
                servidoresMortos.remove(servidor(c));
        }
        if (desde < 0) {
            v.canceladaEm = -1;
            return;
        }
        if (v.derrubada)
            return;
        const bool remota = c->remota();
        if (g_paradaGeral.load()) {
            if (v.canceladaEm < 0 || v.canceladaEm < desde) {
                v.canceladaEm = agora;
                c->cancelar(false);
            } else if (remota && agora - v.canceladaEm >= kPrazoCancelamentoMs) {
                v.derrubada = true;
                c->cancelar(true);
            }
            return;
        }
        const int espera = c->parametros().esperaRedeSegundos;
        if (!remota || espera <= 0)
            return;
        if (v.prova && v.prova->atendidaEm.load() >= 0) {
            v.vidaEm = std::max(v.vidaEm, v.prova->atendidaEm.load());
            servidoresMortos.remove(servidor(c));
        }
        const qint64 silencio = agora - std::max(desde, v.vidaEm);
        const qint64 limite = qint64(espera) * 1000;
        if (silencio >= limite || (servidoresMortos.contains(servidor(c)) && silencio >= kPrazoCancelamentoMs)) {
            derrubarPorSilencio(c, v);
        } else if (silencio >= limite / 2 && (!v.prova || v.prova->fim.load())) {
            // Metade da espera sem resposta: o servidor ainda atende outra conexão?
            auto prova = std::make_shared<Prova>();
            v.prova = prova;
            ParametrosConexao p = c->parametros();
            p.esperaRedeSegundos = 0;
            esperaAbandonada(+1);
            std::thread([prova, p] {
                if (servidorAtende(p))
                    prova->atendidaEm.store(relogioMonotonicoMs());
                prova->fim.store(true);
                esperaAbandonada(-1);
            }).detach();
        }
    }

    void laco()
    {
        for (;;) {
            {
                std::lock_guard<std::mutex> g(trava);
                const qint64 agora = relogioMonotonicoMs();
                for (auto& [c, v] : conexoes)
                    olhar(c, v, agora);
            }
            std::this_thread::sleep_for(kIntervalo);
        }
    }
};

Geral& geral()
{
    static Geral* g = new Geral;
    return *g;
}

} // namespace

void registrarConexao(Conexao* conexao)
{
    Geral& g = geral();
    std::lock_guard<std::mutex> t(g.trava);
    g.conexoes[conexao] = Vigiada{};
    if (!g.threadCriada) {
        g.threadCriada = true;
        std::thread([&g] { g.laco(); }).detach();
    }
}

void removerConexao(Conexao* conexao)
{
    Geral& g = geral();
    std::lock_guard<std::mutex> t(g.trava);
    g.conexoes.erase(conexao);
}

void pedirParadaGeral() { g_paradaGeral.store(true); }
bool paradaGeralPedida() { return g_paradaGeral.load(); }
void esperaAbandonada(int delta) { g_abandonadas.fetch_add(delta); }
bool haEsperasAbandonadas() { return g_abandonadas.load() > 0; }

int sairSemEsperar(int codigo)
{
    if (haEsperasAbandonadas()) {
        std::fflush(nullptr);
        std::_Exit(codigo);
    }
    return codigo;
}

Vigia::Vigia(Conexao& conexao, int esperaRedeSegundos)
    : m_conexao(conexao), m_espera(esperaRedeSegundos > 0 ? esperaRedeSegundos : 0), m_remota(conexao.remota())
{
    m_thread = std::thread([this] { laco(); });
}

Vigia::~Vigia()
{
    {
        std::lock_guard<std::mutex> g(m_trava);
        m_fim = true;
    }
    m_acorda.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void Vigia::pedirParada()
{
    {
        std::lock_guard<std::mutex> g(m_trava);
        if (!m_paradaPedida) {
            m_paradaPedida = true;
            m_instanteParada = relogioMonotonicoMs();
        }
    }
    m_acorda.notify_all();
}

bool Vigia::semResposta() const { return m_conexao.semResposta(); }

void Vigia::laco()
{
    // O silêncio do servidor é do vigia do processo; aqui só a parada desta geração.
    std::unique_lock<std::mutex> g(m_trava);
    while (!m_fim) {
        const qint64 agora = relogioMonotonicoMs();
        const qint64 desde = m_conexao.esperandoDesdeMs();
        if (m_paradaPedida && !m_derrubada && desde >= 0) {
            // O comando em curso é cancelado no banco (o motor embutido sempre atende). Um
            // servidor que não atende em um segundo tem a conexão derrubada.
            const bool derrubar = m_remota && agora - m_instanteParada >= kPrazoCancelamentoMs && desde <= agora - kPrazoCancelamentoMs;
            g.unlock();
            m_conexao.cancelar(derrubar);
            g.lock();
            m_derrubada = derrubar;
        }
        m_acorda.wait_for(g, kIntervalo);
    }
}

} // namespace xanto::db
