/*
 * Builds the version line from the program name and GetBuildInfo, and scans the arguments after
 * argv[0] for an exact "--version", skipping null entries.
 */
#include "util/LinhaComando.h"

#include "util/Funcoes.h"

#include <cstring>

namespace xanto {

QByteArray textoVersao(const char* programa)
{
    return QByteArray(programa) + " (Xanto) " + GetBuildInfo().toUtf8() + '\n';
}

bool pediuVersao(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--version") == 0)
            return true;
    return false;
}

} // namespace xanto
