/*
 * Turns severity and origin into the fixed text the report shows. A value outside the enumerators
 * falls out of the switch and yields an empty string.
 */
#include "engine/Achado.h"

namespace xanto {

QString textoGravidade(Gravidade g)
{
    switch (g) {
    case Gravidade::Erro:
        return QStringLiteral("ERRO");
    case Gravidade::Advertencia:
        return QStringLiteral("ADVERTÊNCIA");
    case Gravidade::Nota:
        return QStringLiteral("NOTA");
    }
    return {};
}

QString textoOrigem(Origem o)
{
    switch (o) {
    case Origem::Leiaute:
        return QStringLiteral("Leiaute");
    case Origem::Remessa:
        return QStringLiteral("Remessa");
    case Origem::Contabil:
        return QStringLiteral("Contábil");
    case Origem::Comparacao:
        return QStringLiteral("Comparação");
    }
    return {};
}

} // namespace xanto
