/*
 * Routes outside shutdown requests to one callback kept behind a mutex. On Unix a detached thread
 * takes SIGINT and SIGTERM with sigwait; on Windows a console control handler does so. Both go
 * through entregar, which runs the installed function or, when none is set, lets the default
 * action happen. iniciar runs only once through call_once, whether prepararNoInicio or instalar
 * reaches it first.
 */
#include "util/PedidoEncerramento.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <pthread.h>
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

// Entrega o pedido; false quando ninguém o quer (o sinal segue o caminho padrão).
bool entregar(Motivo motivo)
{
    // The lock stays held while the callback runs, so instalar waits until a running callback
    // returns, and the callback itself must not call instalar.
    std::lock_guard<std::mutex> g(trava());
    if (!funcao())
        return false;
    funcao()(motivo);
    return true;
}

#ifdef Q_OS_WIN

BOOL WINAPI aoEventoConsole(DWORD tipo)
{
    // O Windows já chama este tratador numa thread própria.
    switch (tipo) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        // Returning FALSE passes the event on to the next handler, so the process ends as if no
        // handler were installed.
        return entregar(Motivo::Interrupcao) ? TRUE : FALSE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        return entregar(Motivo::Termino) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

void iniciar() { SetConsoleCtrlHandler(aoEventoConsole, TRUE); }

#else

sigset_t sinais()
{
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGTERM);
    return s;
}

void iniciar()
{
    const sigset_t s = sinais();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
    // A thread vive até o fim do processo, parada no sigwait quando não há sinal.
    std::thread([] {
        const sigset_t s = sinais();
        for (;;) {
            int sinal = 0;
            if (sigwait(&s, &sinal) != 0)
                continue;
            if (entregar(sinal == SIGINT ? Motivo::Interrupcao : Motivo::Termino))
                continue;
            // Ninguém pediu o sinal: o programa termina como terminaria sem nós.
            struct sigaction padrao = {};
            // The default action is restored first and the signals unblocked, so the raise that
            // follows is delivered and ends the process instead of being queued for sigwait again.
            padrao.sa_handler = SIG_DFL;
            sigemptyset(&padrao.sa_mask);
            sigaction(sinal, &padrao, nullptr);
            pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
            ::raise(sinal);
        }
    }).detach();
}

#endif

void iniciarUmaVez()
{
    static std::once_flag uma;
    std::call_once(uma, iniciar);
}

} // namespace

void prepararNoInicio()
{
    iniciarUmaVez();
}

void liberarSinaisNoFilho()
{
#ifndef Q_OS_WIN
    const sigset_t s = sinais();
    pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
#endif
}

void instalar(std::function<void(Motivo)> aoPedir)
{
    iniciarUmaVez();
    std::lock_guard<std::mutex> g(trava());
    funcao() = std::move(aoPedir);
}

void garantirFim(int prazoMs, int codigo, void (*aviso)())
{
    static std::atomic<bool> armado{false};
    // exchange lets only the first caller start the timer; later calls return at once, whatever
    // their prazoMs or codigo.
    if (armado.exchange(true))
        return;
    std::thread([prazoMs, codigo, aviso] {
        std::this_thread::sleep_for(std::chrono::milliseconds(prazoMs));
        if (aviso)
            aviso();
        std::fflush(nullptr);
        // _Exit runs no destructors or atexit handlers, hence the explicit flush of every C stream
        // just before it.
        std::_Exit(codigo);
    }).detach();
}

} // namespace xanto::PedidoEncerramento
