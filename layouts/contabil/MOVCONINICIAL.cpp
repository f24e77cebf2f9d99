// movconinicial.rem: os lançamentos de abertura do exercício (IE 0 e 1) datados no mês, somados
// por conta, unidade orçamentária e indicador de superávit financeiro. Na prática só a remessa
// de janeiro, quando os saldos do exercício anterior são implantados, tem linhas.
#include "layouts/contabil/Saldos.h"

namespace xanto {
namespace {

const Leiaute MOVCONINICIAL_REM = saldos::leiaute(QStringLiteral("MOVCONINICIAL.REM"));

} // namespace

XANTO_LEIAUTE(MOVCONINICIAL_REM)
XANTO_CONSTRUTOR(MOVCONINICIAL)

void MOVCONINICIAL(Geracao& g)
{
    // Nesta consulta o texto do ano leva dois espaços antes do AND.
    saldos::gerar(g, {MOVCONINICIAL_REM, QStringLiteral("1"), QStringLiteral("A.IE IN (0,1)"),
                      QStringLiteral("  AND EXTRACT(YEAR FROM A.DATAE) = ")});
}

} // namespace xanto
