// liquidacao.rem: as liquidações do mês de referência, uma linha por lançamento de liquidação de
// cada empenho (data do lançamento no mês e no exercício), com o valor somado. As anulações
// (valores negativos da mesma visão) vão para o anulacaoliquidacao.rem. Não há verificação: o
// arquivo nunca registra nada no log.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 63 caracteres.
const Leiaute LIQUIDACAO_REM{QStringLiteral("LIQUIDACAO.REM"),
                             {
                                 {"PREFIXO", constante("00000"), "", 5},
                                 {"ANO_EMPENHO", coluna("ANO_EMPENHO"), "N", 4},
                                 {"UNIDADE", coluna("UNIDADE"), "N", 6}, // unidade do TCE do empenho
                                 {"NEMPG", coluna("NEMPG"), "S", 10},
                                 {"DATAE", coluna("DATAE"), "D", 8},
                                 {"VALOR", coluna("VALOR"), "V", 16},
                                 {"BRANCOS", constante(""), "S", 9},
                                 {"NUMSUB", coluna("NUMSUB"), "N", 5}, // número da liquidação no empenho
                             }};

} // namespace

XANTO_LEIAUTE(LIQUIDACAO_REM)
XANTO_CONSTRUTOR(LIQUIDACAO)

void LIQUIDACAO(Geracao& g)
{
    // A unidade é a do TCE guardada no empenho (CODLO_ANT, de uma configuração anterior) ou, sem
    // ela, a da ficha; não o poder/órgão/unidade que o empenho.rem grava.
    const QString sql =
        QStringLiteral("SELECT C.EMPRESA, EXTRACT(YEAR FROM B.DATAE) AS \"ANO_EMPENHO\", COALESCE(B.CODLO_ANT, C.CODLO) AS \"UNIDADE\", "
                       "COALESCE(B.NEMPG_XML, B.NEMPG) AS NEMPG, A.NUMSUB, A.DATAE, SUM(A.VADEM) AS \"VALOR\" ") +
        QStringLiteral("FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = b.FICHA ") +
        QStringLiteral("WHERE ") + QStringLiteral("EXTRACT(MONTH FROM A.DATAE) = ") + g.ctx.MES +
        QStringLiteral("  AND EXTRACT(YEAR FROM A.DATAE) = ") + g.ctx.Mexer + QStringLiteral("  AND (C.EXTRA = 'N') ") +
        QStringLiteral("  AND A.VADEM > 0 ") + QStringLiteral("GROUP BY ") + QStringLiteral(" 1,2,3,4,5,6 ");
    g.gerarPorLeiaute(LIQUIDACAO_REM, sql);
}

} // namespace xanto
