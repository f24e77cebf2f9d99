// estornoempenho.rem: as anulações de empenho (AN) e devoluções (DA) lançadas no mês, uma por
// linha, com o número do empenho anulado, o valor positivo e se aquele empenho já tinha liquidação.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 176 caracteres.
const Leiaute ESTORNOEMPENHO_REM{QStringLiteral("ESTORNOEMPENHO.REM"),
                                 {
                                     {"PREFIXO", constante("00000"), "", 5}, // gravado como está
                                     {"ANO_EMPENHO", coluna("ANO_EMPENHO"), "N", 4},
                                     {"UNIDADE", coluna("UNIDADE"), "N", 6},
                                     {"EMPENHO", coluna("EMPENHO"), "S", 10}, // número do empenho anulado
                                     {"NUMESTORNO", coluna("NUMESTORNO"), "N", 6},
                                     {"DT_ESTORNO", coluna("DT_ESTORNO"), "D", 8},
                                     {"VALOR", coluna("VALOR"), "V", 16},
                                     // O motivo é digitado livremente e pode ter quebras de linha; como "S"
                                     // não as limpa, uma quebra partiria a linha do arquivo em duas.
                                     {"MOTIVO", coluna("MOTIVO").semQuebras(), "S", 120},
                                     {"LIQUIDADA", coluna("LIQUIDADA"), "S", 1},
                                 }};

} // namespace

XANTO_LEIAUTE(ESTORNOEMPENHO_REM)
XANTO_CONSTRUTOR(ESTORNOEMPENHO)

void ESTORNOEMPENHO(Geracao& g)
{
    // A é a anulação, C o empenho anulado (pode faltar: o número fica o da própria anulação).
    const QString sql =
        QStringLiteral("SELECT B.EMPRESA, EXTRACT(YEAR FROM A.DATAE) AS \"ANO_EMPENHO\", B.PODER||B.ORGAO||B.UNIDADE AS \"UNIDADE\", "
                       "COALESCE(C.NEMPG_XML,C.NEMPG,A.NEMPG) AS \"EMPENHO\", A.PKEMP AS \"NUMESTORNO\", A.DATAE AS \"DT_ESTORNO\", "
                       "A.VADEM * -1 AS \"VALOR\", CAST(SUBSTRING(A.PRODU FROM 1 FOR 120) AS VARCHAR(120)) AS \"MOTIVO\", "
                       "CASE WHEN (SELECT DISTINCT V.PKEMP FROM VIEWLIQ V WHERE V.PKEMP = C.PKEMP AND V.VADEM > 0) IS NULL "
                       "THEN 'N' ELSE 'S' END AS \"LIQUIDADA\" "
                       "FROM DESPES A "
                       "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                       "LEFT JOIN DESPES C ON C.PKEMP = A.PKEMPA "
                       "WHERE B.extra = 'N' AND A.TPEM IN ('AN', 'DA') AND A.VADEM < 0") +
        QStringLiteral("  AND EXTRACT(MONTH FROM A.DATAE) = ") + g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.DATAE) = ") +
        g.ctx.Mexer;
    g.gerarPorLeiaute(ESTORNOEMPENHO_REM, sql);
}

} // namespace xanto
