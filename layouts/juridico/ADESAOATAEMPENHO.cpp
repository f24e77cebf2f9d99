// adesaoataempenho.rem: os empenhos emitidos sob os processos de compra abertos no mês. Vale a
// data de abertura do processo, não a do empenho: todos os lançamentos do processo entram
// (reforços, anulações e os de meses seguintes).
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 56 caracteres.
const Leiaute ADESAOATAEMPENHO_REM{QStringLiteral("ADESAOATAEMPENHO.REM"),
                                   {
                                       {"PROCLIC", coluna("PROCLIC"), "S", 18},
                                       {"NUMPRO", coluna("NUMPRO"), "S", 18},
                                       {"EMPENHO", coluna("EMPENHO"), "S", 10},
                                       {"ANO_EMPENHO", coluna("ANO_EMPENHO"), "N", 4},
                                       {"UNIDADE", coluna("UNIDADE"), "N", 6}, // unidade da ficha do empenho
                                   }};

} // namespace

XANTO_LEIAUTE(ADESAOATAEMPENHO_REM)
XANTO_CONSTRUTOR(ADESAOATAEMPENHO)

void ADESAOATAEMPENHO(Geracao& g)
{
    const QString sql =
        QStringLiteral("SELECT B.proclic, B.numpro, COALESCE(D.NEMPG_XML, D.NEMPG) AS EMPENHO, E.PODER||E.ORGAO||E.UNIDADE AS UNIDADE, "
                       "EXTRACT(YEAR FROM D.DATAE) AS ANO_EMPENHO, B.empresa "
                       "FROM CADLIC B INNER JOIN DESPES D ON D.NUMLIC = B.NUMLIC INNER JOIN DESDIS E ON E.FICHA = D.FICHA WHERE ") +
        QStringLiteral("EXTRACT(MONTH FROM B.datae) = ") + g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM B.datae) = ") + g.ctx.Mexer;
    g.gerarPorLeiaute(ADESAOATAEMPENHO_REM, sql);
}

} // namespace xanto
