#include "db/Vigia.h"

#include <chrono>

namespace xanto::db {
namespace {
// Tempo que o servidor tem para atender um cancelamento antes de a conexão ser derrubada.
constexpr qint64 kPrazoCancelamentoMs = 1000;
constexpr auto kIntervalo = std::chrono::milliseconds(100);
} // namespace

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

bool Vigia::semResposta() const
{
    std::lock_guard<std::mutex> g(m_trava);
    return m_semResposta;
}

void Vigia::laco()
{
    std::unique_lock<std::mutex> g(m_trava);
    while (!m_fim) {
        const qint64 agora = relogioMonotonicoMs();
        const qint64 desde = m_conexao.esperandoDesdeMs();
        if (!m_derrubada && desde >= 0) {
            bool derrubar = false;
            if (m_paradaPedida) {
                // O comando em curso é cancelado no banco (o motor embutido sempre atende). Um
                // servidor que não atende em um segundo tem a conexão derrubada.
                derrubar = m_remota && agora - m_instanteParada >= kPrazoCancelamentoMs && desde <= agora - kPrazoCancelamentoMs;
                if (!derrubar) {
                    g.unlock();
                    m_conexao.cancelar(false);
                    g.lock();
                }
            } else if (m_remota && m_espera > 0 && agora - desde >= qint64(m_espera) * 1000) {
                derrubar = true;
                m_semResposta = true;
            }
            if (derrubar) {
                m_derrubada = true;
                g.unlock();
                m_conexao.cancelar(true);
                g.lock();
                continue;
            }
        }
        m_acorda.wait_for(g, kIntervalo);
    }
}

} // namespace xanto::db
