/*
 * Loopback TCP relay between a kernel-chosen local port and a server port, driven by one
 * background thread. The thread runs a poll loop that accepts clients, opens one server connection
 * per client and copies bytes both ways. When m_mudo is set, relaying stops: existing pairs are
 * left unread and new connections are accepted but parked with no reply. servidor() gives the
 * address in host/port form to hand to the connection.
 */
#include "apoio/Procurador.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace xanto::teste {
namespace {

// Port 0 lets the kernel choose a free port.
sockaddr_in endereco(int porta)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Repassa o que houver de `de` para `para`; false quando a conexão acabou.
bool repassar(int de, int para)
{
    // Reads at most 64 KiB per call. A read of 0 (end of stream) or an error ends the pair. The
    // loop retries partial writes until everything read has been sent.
    char buf[65536];
    const ssize_t n = ::read(de, buf, sizeof(buf));
    if (n <= 0)
        return false;
    for (ssize_t feito = 0; feito < n;) {
        const ssize_t w = ::write(para, buf + feito, size_t(n - feito));
        if (w <= 0)
            return false;
        feito += w;
    }
    return true;
}

} // namespace

Procurador::Procurador(int portaServidor) : m_portaServidor(portaServidor)
{
    // On any failure m_escuta stays -1 and no thread is started.
    m_escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = endereco(0);
    socklen_t tam = sizeof(a);
    if (m_escuta < 0 || ::bind(m_escuta, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(m_escuta, 16) != 0
        || ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&a), &tam) != 0) {
        if (m_escuta >= 0)
            ::close(m_escuta);
        m_escuta = -1;
        return;
    }
    // getsockname reports the port the kernel picked for the port-0 bind.
    m_porta = ntohs(a.sin_port);
    m_thread = std::thread([this] { laco(); });
}

Procurador::~Procurador()
{
    // The loop checks this flag after each poll, which waits at most 100 ms, so join returns
    // shortly after.
    m_fim.store(true);
    if (m_thread.joinable())
        m_thread.join();
    if (m_escuta >= 0)
        ::close(m_escuta);
}

QString Procurador::servidor() const { return QStringLiteral("127.0.0.1/%1").arg(m_porta); }

void Procurador::laco()
{
    struct Par {
        int cliente, servidor;
    };
    std::vector<Par> pares;
    std::vector<int> mudos; // conexões aceitas depois do silêncio: abertas e sem resposta
    // fds[0] is always the listening socket; pair i uses fds[1+2i] for the client and fds[2+2i]
    // for the server.
    while (!m_fim.load()) {
        std::vector<pollfd> fds{{m_escuta, POLLIN, 0}};
        const bool mudo = m_mudo.load();
        if (!mudo)
            for (const Par& p : pares) {
                fds.push_back({p.cliente, POLLIN, 0});
                fds.push_back({p.servidor, POLLIN, 0});
            }
        // Só os pares que entraram no poll têm resposta dele; um par aceito agora espera a volta
        // seguinte (ler dele sem o poll bloquearia a linha toda).
        const size_t vigiados = mudo ? 0 : pares.size();
        // A timeout or a failed poll just starts a new pass, which is how m_fim and m_mudo get
        // checked.
        if (::poll(fds.data(), fds.size(), 100) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int c = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                if (mudo) {
                    // Parked connections are never read or connected to the server; they are
                    // closed only when the loop ends.
                    mudos.push_back(c);
                } else {
                    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    const sockaddr_in a = endereco(m_portaServidor);
                    // The server connection is a blocking connect made inside the loop; if it
                    // fails, the client is closed.
                    if (s >= 0 && ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0) {
                        pares.push_back({c, s});
                    } else {
                        ::close(c);
                        if (s >= 0)
                            ::close(s);
                    }
                }
            }
        }
        if (mudo)
            continue;
        std::vector<Par> vivos;
        for (size_t i = 0; i < pares.size(); ++i) {
            // Pairs accepted during this pass have no entry in fds and are carried over unchanged.
            if (i >= vigiados) {
                vivos.push_back(pares[i]);
                continue;
            }
            // For example, pair i=1 uses fds[3] and fds[4].
            const pollfd& fc = fds[1 + 2 * i];
            const pollfd& fs = fds[2 + 2 * i];
            bool ok = true;
            // Hang-up and error also trigger a read, which then returns 0 or -1 and closes the
            // pair.
            if (fc.revents & (POLLIN | POLLHUP | POLLERR))
                ok = repassar(pares[i].cliente, pares[i].servidor);
            if (ok && (fs.revents & (POLLIN | POLLHUP | POLLERR)))
                ok = repassar(pares[i].servidor, pares[i].cliente);
            if (ok) {
                vivos.push_back(pares[i]);
            } else {
                ::close(pares[i].cliente);
                ::close(pares[i].servidor);
            }
        }
        // Only pairs still alive stay for the next pass.
        pares.swap(vivos);
    }
    // On exit, all relayed pairs and parked connections are closed.
    for (const Par& p : pares) {
        ::close(p.cliente);
        ::close(p.servidor);
    }
    for (const int c : mudos)
        ::close(c);
}

} // namespace xanto::teste
