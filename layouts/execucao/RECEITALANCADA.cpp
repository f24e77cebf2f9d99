// receitalancada.rem: a receita arrecadada no mês por código de receita do TCE, com a arrecadação
// (tipo 1) separada dos estornos (tipo 2), e as deduções da receita do mês.
#include "engine/ConferenciaReceitas.h"

namespace xanto {
namespace {

// Exercício e mês de referência: 201603.
QString referencia(const Consulta&, const ContextoGeracao& ctx)
{
    return ctx.Mexer + ctx.mesNumero();
}

// 48 caracteres.
const Leiaute RECEITALANCADA_REM{QStringLiteral("RECEITALANCADA.REM"),
                                 {
                                     {"UNIDADE", coluna("UNIDADE"), "N", 6}, // CODLO_TCE da entidade
                                     {"TIPO", coluna("TIPO"), "N", 5},       // 1 arrecadação, 2 estorno
                                     // Código do TCE sem os pontos; na dedução, 9 e os oito primeiros
                                     // algarismos da receita deduzida.
                                     {"CODIGO", coluna("CODIGO"), "N", 15},
                                     {"VALOR", coluna("VALOR"), "V", 16},
                                     {"REFERENCIA", regra(referencia), "N", 6},
                                 }};

} // namespace

XANTO_LEIAUTE(RECEITALANCADA_REM)
XANTO_CONSTRUTOR(RECEITALANCADA)

void RECEITALANCADA(Geracao& g)
{
    const auto conferencia = [&g](const QString& condicaoCodigo) {
        return QStringLiteral("SELECT DISTINCT C.COD_TCE, B.CODRE FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
                              "INNER JOIN RECTAB C ON C.CODRE = B.CODRE WHERE   SUBSTRING(B.CODRE FROM 1 FOR 2) NOT IN ('95')   "
                              "AND B.EXTRA = 'N'   ") +
               condicaoCodigo + QStringLiteral("   AND EXTRACT(MONTH FROM A.DTLAN) = ") + g.ctx.MES +
               QStringLiteral("  AND EXTRACT(YEAR FROM A.DTLAN) = ") + g.ctx.Mexer + QStringLiteral(" ") + QStringLiteral("ORDER BY 2 ");
    };
    if (!prepararArquivoReceita(g, RECEITALANCADA_REM.arquivo, conferencia))
        return;

    // Arrecadação: o tipo é decidido por lançamento e entra no agrupamento, então a arrecadação e
    // os estornos da mesma receita saem em linhas separadas, cada soma sem sinal.
    // Deduções (lançamentos com fichadeduz): o tipo se inverte (dedução positiva é tipo 2) e a
    // soma guarda o sinal; o código é o da ficha deduzida.
    const QString sql =
        QStringLiteral("SELECT DISTINCT B.EMPRESA, C.COD_TCE AS CODIGO, D.CODLO_TCE AS UNIDADE,    CASE     WHEN A.VAREC >= 0 THEN '1'     "
                       "WHEN A.VAREC < 0  THEN '2'     ELSE '1'   END AS TIPO,    CASE WHEN SUM(A.VAREC) < 0 THEN SUM(A.VAREC) * -1 "
                       "ELSE SUM(A.VAREC) END AS VALOR FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA INNER JOIN RECTAB C ON "
                       "C.CODRE = B.CODRE INNER JOIN TABEMPRESA D ON D.EMPRESA = B.EMPRESA WHERE   SUBSTRING(B.CODRE FROM 1 FOR 2) "
                       "NOT IN ('95')   AND B.EXTRA = 'N'   AND EXTRACT(MONTH FROM A.DTLAN) = ") +
        g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.DTLAN) = ") + g.ctx.Mexer + QStringLiteral(" ") +
        QStringLiteral("Group by 1, 2, 3, 4 ") + QStringLiteral(" UNION ALL ") + QStringLiteral("SELECT DISTINCT B.EMPRESA, ") +
        QStringLiteral("  '9'||SUBSTRING(REPLACE(B.CODRE,'.','') FROM 1 FOR 8) AS CODIGO, D.CODLO_TCE AS UNIDADE, ") + QStringLiteral(" ") +
        QStringLiteral("  CASE ") + QStringLiteral("    WHEN A.VAREC >= 0 THEN '2' ") + QStringLiteral("    WHEN A.VAREC < 0  THEN '1' ") +
        QStringLiteral("    ELSE '1' ") + QStringLiteral("  END AS TIPO, ") + QStringLiteral(" ") +
        QStringLiteral("  CASE WHEN SUM(A.VAREC) < 0 THEN SUM(A.VAREC) ELSE SUM(A.VAREC) END AS VALOR ") + QStringLiteral("FROM receit A ") +
        QStringLiteral("INNER JOIN recdis B ON B.ficha = A.fichadeduz ") + QStringLiteral("INNER JOIN recdis C ON C.ficha = A.ficha ") +
        QStringLiteral("INNER JOIN tabempresa D ON D.empresa = B.empresa ") + QStringLiteral("INNER JOIN RECTAB E ON E.CODRE = C.CODRE ") +
        QStringLiteral("WHERE ") + QStringLiteral("  B.EXTRA = 'N' ") + QStringLiteral("  AND SUBSTRING(B.CODRE FROM 1 FOR 2) NOT IN ('95') ") +
        QStringLiteral("  AND EXTRACT(MONTH FROM A.DTLAN) = ") + g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.DTLAN) = ") +
        g.ctx.Mexer + QStringLiteral(" ") + QStringLiteral("GROUP BY 1,2,3,4 ");
    gravarArquivoReceita(g, RECEITALANCADA_REM, sql);
}

} // namespace xanto
