// certidaotv.rem: as certidões do convenente de cada convênio de repasse assinado no mês e de
// cada aditivo lançado no mês. Convenente sem certidão dá uma linha com a certidão em branco.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 90 caracteres.
const Leiaute CERTIDAOTV_REM{QStringLiteral("CERTIDAOTV.REM"),
                             {
                                 {"CNPJ_CONVENENTE", coluna("CNPJ_CONVENENTE"), "N", 14},
                                 {"TIPO_TRANSF", coluna("TIPO_TRANSF"), "N", 3}, // 003 convênio; 009, 010, 011 aditivo
                                 {"CONVENIO", coluna("CONVENIO"), "S", 20},
                                 {"ANO", coluna("ANO"), "N", 4},
                                 {"TIPOCERT_TCE", coluna("TIPOCERT_TCE"), "N", 3},
                                 {"DOCNUMCRC", coluna("DOCNUMCRC"), "S", 30},
                                 {"DATAEMICRC", coluna("DATAEMICRC"), "D", 8},
                                 {"DATAFIM", coluna("DATAFIM"), "D", 8},
                             }};

} // namespace

XANTO_LEIAUTE(CERTIDAOTV_REM)
XANTO_CONSTRUTOR(CERTIDAOTV)

void CERTIDAOTV(Geracao& g)
{
    // Convênios with TIPO '2' signed (A.DATA) in the generation month and year. The inner join
    // with TABEMPRESA drops any convênio whose EMPRESA has no row there. Each certidão of the
    // convenente becomes its own row, and DISTINCT only removes rows that are identical in every
    // column. The literal '3' in TIPO_TRANSF fills the numeric 3-character field as 003, as the
    // aditivos' '9', '10' and '11' become 009, 010 and 011.
    const QString convenios =
        QStringLiteral("SELECT DISTINCT '3' AS TIPO_TRANSF, A.EMPRESA, A.NUMCONV AS CONVENIO, A.ANO, "
                       "REPLACE(REPLACE(REPLACE(C.INSMF,'.',''),'-',''),'/','') AS CNPJ_CONVENENTE, "
                       "D.TIPOCERT_TCE, D.DOCNUMCRC, D.DATAEMICRC, D.DATAFIM "
                       "FROM CADCONV A INNER JOIN TABEMPRESA ENT ON ENT.EMPRESA = A.EMPRESA INNER JOIN DESFOR C ON C.CODIF = A.CODIF "
                       "LEFT JOIN DESFORCRC D ON D.CODIF = C.CODIF "
                       "WHERE A.TIPO = '2'") +
        QStringLiteral("  AND EXTRACT(MONTH FROM A.DATA) = ") + g.ctx.MES + QStringLiteral(" AND EXTRACT(YEAR FROM A.DATA) = ") + g.ctx.Mexer;
    // O tipo do aditivo segue a mesma regra de transferenciavoluntaria.rem.
    const QString aditivos =
        QStringLiteral("SELECT DISTINCT CASE WHEN (A.DATAENCERRAMENTO IS NULL) AND A.VALOR <> 0 THEN '9' "
                       "WHEN (A.DATAENCERRAMENTO IS NOT NULL) AND A.VALOR = 0 THEN '10' ELSE '11' END AS TIPO_TRANSF, "
                       "B.EMPRESA, A.TERMO AS CONVENIO, B.ANO, "
                       "REPLACE(REPLACE(REPLACE(C.INSMF,'.',''),'-',''),'/','') AS CNPJ_CONVENENTE, "
                       "D.TIPOCERT_TCE, D.DOCNUMCRC, D.DATAEMICRC, D.DATAFIM "
                       "FROM CADCONVADITAMENTO A INNER JOIN CADCONV B ON B.CONVENIO = A.CONVENIO "
                       "INNER JOIN TABEMPRESA ENT ON ENT.EMPRESA = B.EMPRESA INNER JOIN DESFOR C ON C.CODIF = B.CODIF "
                       "LEFT JOIN DESFORCRC D ON D.CODIF = C.CODIF "
                       "WHERE B.TIPO = '2'") +
        QStringLiteral(" AND EXTRACT(MONTH FROM A.DTLAN) = ") + g.ctx.MES + QStringLiteral(" AND EXTRACT(YEAR FROM A.DTLAN) = ") + g.ctx.Mexer;
    // UNION ALL matches columns by position, so both SELECTs must keep the same order:
    // TIPO_TRANSF, EMPRESA, CONVENIO, ANO, CNPJ_CONVENENTE, then the four certidão columns. The
    // names come from the first SELECT. Duplicates are kept across the two parts. A convênio
    // signed in the month that also has an aditivo entered in the month appears twice, once with
    // 003 and once with the aditivo's type. No ORDER BY is given.
    g.gerarPorLeiaute(CERTIDAOTV_REM, convenios + QStringLiteral(" ") + QStringLiteral("UNION ALL ") + QStringLiteral(" ") + aditivos);
}

} // namespace xanto
