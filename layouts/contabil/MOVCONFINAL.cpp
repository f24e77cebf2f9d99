// movconfinal.rem: os lançamentos de encerramento (IE 32 em diante) datados no mês, somados por
// conta, unidade orçamentária e indicador de superávit financeiro.
#include "layouts/contabil/Saldos.h"

namespace xanto {
namespace {

const Leiaute MOVCONFINAL_REM = saldos::leiaute(QStringLiteral("MOVCONFINAL.REM"));

} // namespace

XANTO_LEIAUTE(MOVCONFINAL_REM)
XANTO_CONSTRUTOR(MOVCONFINAL)

void MOVCONFINAL(Geracao& g)
{
    saldos::gerar(g, {MOVCONFINAL_REM, QStringLiteral("3"), QStringLiteral("A.IE >= 32"),
                      QStringLiteral(" AND EXTRACT(YEAR FROM A.DATAE) = ")});
}

} // namespace xanto
