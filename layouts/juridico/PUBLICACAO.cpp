// publicacao.rem: as publicações dos processos de compra abertos no mês, de qualquer modalidade
// (dispensas inclusive), uma linha por data e veículo de cada processo.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 76 caracteres.
const Leiaute PUBLICACAO_REM{QStringLiteral("PUBLICACAO.REM"),
                             {
                                 {"PROCLIC", coluna("PROCLIC"), "S", 18},
                                 {"DTPUB", coluna("dtpub"), "D", 8},
                                 {"NOMPUBL", coluna("NOMPUBL"), "C", 50},
                             }};

} // namespace

XANTO_LEIAUTE(PUBLICACAO_REM)
XANTO_CONSTRUTOR(PUBLICACAO)

void PUBLICACAO(Geracao& g)
{
    const QString sql =
        QStringLiteral("SELECT DISTINCT A.PROCLIC, A.EMPRESA, P.dtpub, SUBSTRING(P.nompubl FROM 1 FOR 50) AS \"NOMPUBL\" "
                       "FROM PUBLICLIC P INNER JOIN CADLIC A ON A.numlic = P.numlic WHERE ") +
        QStringLiteral("EXTRACT(MONTH FROM A.DATAE) = ") + g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.DATAE) = ") + g.ctx.Mexer;
    g.gerarPorLeiaute(PUBLICACAO_REM, sql);
}

} // namespace xanto
