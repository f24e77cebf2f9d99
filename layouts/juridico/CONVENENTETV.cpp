// convenentetv.rem: os convenentes (beneficiários) dos convênios de repasse assinados no mês ou
// com aditivo lançado no mês, uma linha por atividade econômica do convenente.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 130 caracteres.
const Leiaute CONVENENTETV_REM{QStringLiteral("CONVENENTETV.REM"),
                               {
                                   {"CNPJ_CONVENENTE", coluna("CNPJ_CONVENENTE"), "N", 14},
                                   // O nome vai com os acentos ("S"); só as quebras de linha saem, que
                                   // partiriam a linha do arquivo em duas.
                                   {"NOME", coluna("NOME").semQuebras(), "S", 50},
                                   {"NOME_2", coluna("NOME").semQuebras(), "S", 50},
                                   {"DTINICIO", coluna("DTINICIO"), "D", 8}, // sempre nula: 00000000
                                   {"CNAE", coluna("CNAE"), "N", 7},
                                   {"ESFERA", coluna("ESFERA"), "N", 1}, // 1, 2, 3 ou 5
                               }};

} // namespace

XANTO_LEIAUTE(CONVENENTETV_REM)
XANTO_CONSTRUTOR(CONVENENTETV)

void CONVENENTETV(Geracao& g)
{
    // Esfera pelo tipo de legislação do convênio: 1 e 4 federal, 2 e 5 estadual, 3 e 6 municipal,
    // qualquer outro 5.
    const QString sql =
        QStringLiteral("SELECT DISTINCT A.EMPRESA, B.NOME, C.CODATIV AS CNAE, CAST(NULL AS DATE) AS DTINICIO, "
                       "CASE WHEN A.LEGISLACAOTIPO IN ('1','4') THEN '1' WHEN A.LEGISLACAOTIPO IN ('2','5') THEN '2' "
                       "WHEN A.LEGISLACAOTIPO IN ('3','6') THEN '3' ELSE '5' END AS ESFERA, "
                       "REPLACE(REPLACE(REPLACE(B.INSMF,'.',''),'-',''),'/','') AS CNPJ_CONVENENTE "
                       "FROM CADCONV A INNER JOIN DESFOR B ON B.CODIF = A.CODIF INNER JOIN TABEMPRESA ENT ON ENT.EMPRESA = A.EMPRESA "
                       "LEFT JOIN DESFOR_ATIVIDADES C ON C.CODIF = B.CODIF "
                       "LEFT JOIN DESFOR_ATIV D ON D.CODATIV = C.CODATIV AND D.TABELA_CNAE = 'S' "
                       "WHERE A.TIPO = '2'") +
        QStringLiteral("  AND ((EXTRACT(MONTH FROM A.DATA) = ") + g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.DATA) = ") +
        g.ctx.Mexer + QStringLiteral(")") + QStringLiteral("       OR A.CONVENIO IN (SELECT Z.CONVENIO FROM CADCONVADITAMENTO Z ") +
        QStringLiteral("WHERE Z.CONVENIO = A.CONVENIO ") + QStringLiteral("AND (EXTRACT(MONTH FROM Z.DTLAN) = ") + g.ctx.MES +
        QStringLiteral(" AND EXTRACT(YEAR FROM Z.DTLAN) = ") + g.ctx.Mexer + QStringLiteral(") )) ");
    g.gerarPorLeiaute(CONVENENTETV_REM, sql);
}

} // namespace xanto
