/*
 * agora returns the instant set by fixar while it is valid, else the system clock; one mutex
 * guards it across threads.
 */
#include "util/Relogio.h"

#include <mutex>

namespace xanto::Relogio {
namespace {
std::mutex g_trava;
QDateTime g_fixo;
} // namespace

QDateTime agora()
{
    std::lock_guard<std::mutex> guarda(g_trava);
    return g_fixo.isValid() ? g_fixo : QDateTime::currentDateTime();
}

void fixar(const QDateTime& instante)
{
    std::lock_guard<std::mutex> guarda(g_trava);
    g_fixo = instante;
}

} // namespace xanto::Relogio
