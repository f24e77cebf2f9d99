// anulacaopagamentomensal.rem: as anulações de pagamento do mês (rateios negativos, pela data do
// rateio). A ordem anulada é a da parcela que a anulação aponta (NUMSUBA); uma anulação cuja
// liquidação ou ordem de origem não se encontra fica fora do arquivo, pelas junções internas.
// Sem verificações.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 61 caracteres.
const Leiaute ANULACAOPAGAMENTOMENSAL_REM{QStringLiteral("ANULACAOPAGAMENTOMENSAL.REM"),
                                          {
                                              {"ANO_EMPENHO", coluna("ANO_EMPENHO"), "N", 4},
                                              {"UNIDADE", coluna("UNIDADE"), "N", 6},
                                              {"NEMPG", coluna("NEMPG"), "S", 10},
                                              {"LIQORIG", coluna("LIQORIG"), "N", 5},
                                              {"OPORIG", coluna("OPORIG"), "N", 5},
                                              {"OPESTORNO", coluna("OPESTORNO"), "N", 5},
                                              {"VAPAG", coluna("VAPAG"), "V", 16}, // positivo
                                              {"DTLAN", coluna("DTLAN"), "D", 8},
                                              {"CONSTANTE", constante("NS"), "S", 2},
                                          }};

} // namespace

XANTO_LEIAUTE(ANULACAOPAGAMENTOMENSAL_REM)
XANTO_CONSTRUTOR(ANULACAOPAGAMENTOMENSAL)

void ANULACAOPAGAMENTOMENSAL(Geracao& g)
{
    const QString sql =
        QStringLiteral("SELECT R.EMPRESA, EXTRACT(YEAR FROM A.DATAE) AS \"ANO_EMPENHO\", COALESCE(A.CODLO_ANT, B.CODLO) AS \"UNIDADE\", "
                       "R.ordpg AS \"OPESTORNO\", COALESCE(D.NUMLIQ,0) AS \"LIQORIG\", F.ORDPG AS \"OPORIG\", "
                       "COALESCE(A.NEMPG_XML, A.NEMPG) AS NEMPG, R.DTLAN, (SUM(R.VALOR) * -1) AS \"VAPAG\" ") +
        QStringLiteral("FROM RATEIO_PAGAMENTO R INNER JOIN DESPES A ON A.PKEMP = R.PKEMP INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                       "INNER JOIN DESCON C ON C.CONTA = R.CONTA INNER JOIN dessub D ON D.pkemp = R.pkemp AND D.numsub = R.numsub "
                       "INNER JOIN VIEWLIQ E ON E.PKEMP = D.PKEMP AND E.NUMSUB = D.NUMLIQ "
                       "INNER JOIN SUBORD F ON F.PKEMP = A.PKEMP AND F.NUMSUB = D.NUMSUBA ") +
        QStringLiteral("WHERE (B.EXTRA = 'N') AND R.valor < 0") + QStringLiteral("  AND EXTRACT(MONTH FROM R.DTLAN) = ") + g.ctx.MES +
        QStringLiteral("  AND EXTRACT(YEAR FROM R.DTLAN) = ") + g.ctx.Mexer + QStringLiteral(" ") +
        QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6, 7, 8");
    g.gerarPorLeiaute(ANULACAOPAGAMENTOMENSAL_REM, sql);
}

} // namespace xanto
