// certidao.rem: as certidões (de regularidade) que cada fornecedor apresentou nos processos de
// compra abertos no mês. Entram só os processos com licitantes na última sessão; os de
// compra direta (comp '5' e '6') ficam de fora.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 112 caracteres.
const Leiaute CERTIDAO_REM{QStringLiteral("CERTIDAO.REM"),
                           {
                               {"PROCLIC", coluna("PROCLIC"), "S", 18},
                               {"TIPO_PROC", coluna("TIPO_PROC"), "N", 1}, // 2 dispensa/inexigibilidade, 1 licitação
                               {"CNPJCREDOR", coluna("CNPJCREDOR"), "N", 14},
                               {"TIPOCERT_TCE", coluna("tipocert_tce"), "N", 2},
                               {"TIPO_FORNEC", coluna("TIPO_FORNEC"), "N", 1}, // 2 jurídica, 1 física, 3 outro
                               {"DOCNUMCRC", coluna("docnumcrc"), "C", 60},
                               {"DATAEMICRC", coluna("dataemicrc"), "D", 8},
                               {"DATAFIM", coluna("datafim"), "D", 8},
                           }};

} // namespace

XANTO_LEIAUTE(CERTIDAO_REM)
XANTO_CONSTRUTOR(CERTIDAO)

void CERTIDAO(Geracao& g)
{
    // A junção com os licitantes da última sessão só exige que eles existam: nenhuma coluna deles
    // vai à lista, e o DISTINCT não deixa o número de licitantes multiplicar as certidões.
    const QString sql =
        QStringLiteral("SELECT DISTINCT A.EMPRESA, A.PROCLIC, E.tipocert_tce, E.docnumcrc, E.dataemicrc, E.datafim, "
                       "CASE WHEN A.MODLIC IN ('DIS1','DIS8','INE9') THEN '2' ELSE '1' END AS TIPO_PROC, "
                       "REPLACE(REPLACE(REPLACE(D.insmf,'.',''),'-',''),'/','') AS CNPJCREDOR, "
                       "CASE WHEN D.CODTIP = '01' THEN '2' WHEN D.CODTIP = '02' THEN '1' ELSE '3' END AS TIPO_FORNEC "
                       "FROM desforcrc_lic CRC INNER JOIN CADLIC A ON A.numlic = CRC.numlic "
                       "INNER JOIN PROLICS SE ON SE.NUMLIC = A.NUMLIC AND SE.SESSAO IN "
                       "(SELECT MAX(SE.SESSAO) FROM CADLIC_SESSAO SE WHERE SE.NUMLIC = A.NUMLIC) "
                       "INNER JOIN desfor D ON D.codif = CRC.codif INNER JOIN desforcrc E ON E.codcrc = CRC.codcrc "
                       "WHERE A.comp NOT IN ('5', '6') AND ") +
        QStringLiteral("EXTRACT(MONTH FROM A.DATAE) = ") + g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.DATAE) = ") + g.ctx.Mexer;
    g.gerarPorLeiaute(CERTIDAO_REM, sql);
}

} // namespace xanto
