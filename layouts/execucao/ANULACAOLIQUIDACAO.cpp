// anulacaoliquidacao.rem: as anulações de liquidação do mês (lançamentos negativos da visão das
// liquidações), cada uma com a liquidação que anula: o lançamento do mesmo empenho cujo NUMSUBA
// aponta para a anulação. Sem a liquidação de origem a linha sai assim mesmo, com "00000".
// Diferente do liquidacao.rem, a linha não começa com o prefixo "00000". Sem verificações.
#include "engine/Consulta.h"
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 54 caracteres.
const Leiaute ANULACAOLIQUIDACAO_REM{QStringLiteral("ANULACAOLIQUIDACAO.REM"),
                                     {
                                         {"ANO_EMPENHO", coluna("ANO_EMPENHO"), "N", 4},
                                         {"UNIDADE", coluna("UNIDADE"), "N", 6},
                                         {"NEMPG", coluna("NEMPG"), "S", 10},
                                         {"LIQORIG", coluna("LIQORIG"), "N", 5}, // nula: "00000"
                                         {"DATAE", coluna("DATAE"), "D", 8},
                                         {"VALOR", coluna("VALOR"), "V", 16}, // positivo
                                         {"NUMANULACAO", coluna("NUMANULACAO"), "N", 5},
                                     }};

} // namespace

XANTO_LEIAUTE(ANULACAOLIQUIDACAO_REM)
XANTO_CONSTRUTOR(ANULACAOLIQUIDACAO)

void ANULACAOLIQUIDACAO(Geracao& g)
{
    // Pelo índice da ficha, o Firebird partia das fichas de despesa e lia todos os empenhos e
    // liquidações de cada uma. Com a ficha fora do índice ("+ 0") ele lê as liquidações uma vez e
    // chega ao empenho e à ficha pelas chaves. A data da liquidação não tem índice na suíte.
    const bool literal = formaConsultas() == FormaConsultas::Literal;
    const QString sql =
        QStringLiteral("SELECT C.EMPRESA, EXTRACT(YEAR FROM B.DATAE) AS \"ANO_EMPENHO\", COALESCE(B.CODLO_ANT, C.CODLO) AS \"UNIDADE\", "
                       "COALESCE(B.NEMPG_XML, B.NEMPG) AS NEMPG, D.NUMSUB AS \"LIQORIG\", A.NUMSUB AS \"NUMANULACAO\", A.DATAE, "
                       "(SUM(A.VADEM) * -1) AS \"VALOR\" ") +
        QStringLiteral("FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON ") +
        (literal ? QStringLiteral("C.FICHA = b.FICHA ") : QStringLiteral("C.FICHA = B.FICHA + 0 ")) +
        QStringLiteral("LEFT JOIN VIEWLIQ D ON D.PKEMP = A.PKEMP AND D.NUMSUBA = A.NUMSUB ") +
        QStringLiteral("WHERE ") + QStringLiteral("EXTRACT(MONTH FROM A.DATAE) = ") + g.ctx.MES +
        QStringLiteral("  AND EXTRACT(YEAR FROM A.DATAE) = ") + g.ctx.Mexer + QStringLiteral("  AND (C.EXTRA = 'N') ") +
        QStringLiteral("  AND A.VADEM < 0 ") + QStringLiteral("GROUP BY ") + QStringLiteral("  1, 2, 3, 4, 5, 6, 7 ");
    g.gerarPorLeiaute(ANULACAOLIQUIDACAO_REM, sql);
}

} // namespace xanto
