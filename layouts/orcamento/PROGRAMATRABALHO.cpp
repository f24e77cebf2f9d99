// programatrabalho.rem: os programas do orçamento por unidade orçamentária, com o objetivo de
// cada um. Como as ações, só tem linhas na remessa de janeiro.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 369 caracteres.
const Leiaute PROGRAMATRABALHO_REM{QStringLiteral("PROGRAMATRABALHO.REM"),
                                   {
                                       {"UNIDADE", coluna("UNIDADE"), "N", 6},
                                       {"PROGRAMA", coluna("PROGRAMA"), "N", 4},
                                       {"NOME", coluna("NOME").semQuebras(), "S", 100},
                                       {"OBJETIVO", coluna("OBJETIVO").semQuebras(), "S", 255},
                                       {"EXERCICIO", exercicio(), "", 4},
                                   }};

} // namespace

XANTO_LEIAUTE(PROGRAMATRABALHO_REM)
XANTO_CONSTRUTOR(PROGRAMATRABALHO)

void PROGRAMATRABALHO(Geracao& g)
{
    // Aqui o DESORC vem primeiro e a condição de EXTRA fica na parte do DESDIS, no fim.
    const QString sql =
        QStringLiteral("SELECT DISTINCT A.EMPRESA, A.PODER||A.ORGAO||A.UNIDADE AS \"UNIDADE\", A.PROGRAMA,   "
                       "SUBSTRING(B.nome FROM 1 FOR 100) AS \"NOME\",   CAST(SUBSTRING(B.objetivo FROM 1 FOR 255) AS VARCHAR(255)) "
                       "AS \"OBJETIVO\" FROM DESORC A INNER JOIN tabprograma B ON B.programa = A.programa WHERE ") +
        g.ctx.MES + QStringLiteral(" = '01' ") + QStringLiteral(" UNION ") +
        QStringLiteral("SELECT DISTINCT A.EMPRESA, A.PODER||A.ORGAO||A.UNIDADE AS \"UNIDADE\", A.PROGRAMA, ") +
        QStringLiteral("  SUBSTRING(B.nome FROM 1 FOR 100) AS \"NOME\", ") +
        QStringLiteral("  CAST(SUBSTRING(B.objetivo FROM 1 FOR 255) AS VARCHAR(255)) AS \"OBJETIVO\" ") +
        QStringLiteral("FROM DESDIS A ") + QStringLiteral("INNER JOIN tabprograma B ON B.programa = A.programa ") +
        QStringLiteral("WHERE ") + g.ctx.MES + QStringLiteral(" = '01' ") + QStringLiteral(" AND A.EXTRA = 'N' ");
    g.gerarPorLeiaute(PROGRAMATRABALHO_REM, sql);
}

} // namespace xanto
