#include "util/PedidoEncerramento.h"

#include <QtGlobal>

#include <mutex>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace xanto::PedidoEncerramento {
namespace {

std::mutex& trava()
{
    static std::mutex m;
    return m;
}

std::function<void(Motivo)>& funcao()
{
    static std::function<void(Motivo)> f;
    return f;
}

void entregar(Motivo motivo)
{
    std::lock_guard<std::mutex> g(trava());
    if (funcao())
        funcao()(motivo);
}

#ifdef Q_OS_WIN

BOOL WINAPI aoEventoConsole(DWORD tipo)
{
    // O Windows já chama este tratador numa thread própria.
    switch (tipo) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        entregar(Motivo::Interrupcao);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        entregar(Motivo::Termino);
        return TRUE;
    default:
        return FALSE;
    }
}

void ligarSinais() { SetConsoleCtrlHandler(aoEventoConsole, TRUE); }
void desligarSinais() { SetConsoleCtrlHandler(aoEventoConsole, FALSE); }

#else

// A ponte entre o tratador e a thread: um byte por sinal num pipe (write é permitido no tratador).
int g_pipe[2] = {-1, -1};

extern "C" void aoSinal(int sinal)
{
    const int salvo = errno;
    const char c = sinal == SIGINT ? 'I' : 'T';
    if (g_pipe[1] >= 0)
        [[maybe_unused]] const auto n = ::write(g_pipe[1], &c, 1);
    errno = salvo;
}

void prepararThread()
{
    static std::once_flag uma;
    std::call_once(uma, [] {
        if (::pipe(g_pipe) != 0)
            return;
        ::fcntl(g_pipe[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(g_pipe[1], F_SETFD, FD_CLOEXEC);
        ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
        // A thread vive até o fim do processo, parada no read quando não há sinal.
        std::thread([] {
            for (;;) {
                char c = 0;
                const auto n = ::read(g_pipe[0], &c, 1);
                if (n == 1)
                    entregar(c == 'I' ? Motivo::Interrupcao : Motivo::Termino);
                else if (n < 0 && errno != EINTR)
                    return;
            }
        }).detach();
    });
}

void ligarSinais()
{
    prepararThread();
    struct sigaction sa = {};
    sa.sa_handler = aoSinal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

void desligarSinais()
{
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

#endif

} // namespace

void instalar(std::function<void(Motivo)> aoPedir)
{
    {
        std::lock_guard<std::mutex> g(trava());
        funcao() = std::move(aoPedir);
    }
    ligarSinais();
}

void remover()
{
    desligarSinais();
    std::lock_guard<std::mutex> g(trava());
    funcao() = nullptr;
}

} // namespace xanto::PedidoEncerramento
