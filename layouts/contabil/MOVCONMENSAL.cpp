// movconmensal.rem: os lançamentos comuns do mês (IE 2 a 31), somados por conta, unidade
// orçamentária e indicador de superávit financeiro.
#include "layouts/contabil/Saldos.h"

namespace xanto {
namespace {

const Leiaute MOVCONMENSAL_REM = saldos::leiaute(QStringLiteral("MOVCONMENSAL.REM"));

} // namespace

XANTO_LEIAUTE(MOVCONMENSAL_REM)
XANTO_CONSTRUTOR(MOVCONMENSAL)

void MOVCONMENSAL(Geracao& g)
{
    saldos::gerar(g, {MOVCONMENSAL_REM, QStringLiteral("2"), QStringLiteral("(A.IE > 1 AND A.IE < 32)"),
                      QStringLiteral(" AND EXTRACT(YEAR FROM A.DATAE) = ")});
}

} // namespace xanto
