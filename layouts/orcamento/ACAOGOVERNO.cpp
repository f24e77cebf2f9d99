// acaogoverno.rem: as ações de governo (projetos e atividades) que o orçamento da entidade atribui
// a cada unidade orçamentária. Descreve a lei orçamentária anual, por isso só tem linhas na
// remessa de janeiro; nos outros meses o arquivo vai vazio.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 358 caracteres.
const Leiaute ACAOGOVERNO_REM{QStringLiteral("ACAOGOVERNO.REM"),
                              {
                                  {"UNIDADE", coluna("UNIDADE"), "N", 6}, // PODER||ORGAO||UNIDADE
                                  {"PROJATIV", coluna("PROJATIV"), "N", 7},
                                  {"DESCR", coluna("DESCR").semQuebras(), "S", 100},
                                  {"DESCR_DETAL", coluna("DESCR_DETAL").semQuebras(), "S", 240},
                                  {"TIPO", coluna("TIPO"), "S", 1},
                                  {"EXERCICIO", exercicio(), "", 4}, // o ano como a base guarda, sem formatação
                              }};

} // namespace

XANTO_LEIAUTE(ACAOGOVERNO_REM)
XANTO_CONSTRUTOR(ACAOGOVERNO)

void ACAOGOVERNO(Geracao& g)
{
    // Lançamentos orçamentários do DESDIS e linhas do DESORC; a união tira as repetidas.
    // A comparação do mês com '01' é constante: verdadeira só em janeiro.
    const QString sql =
        QStringLiteral("SELECT DISTINCT A.EMPRESA, A.PODER||A.ORGAO||A.UNIDADE AS \"UNIDADE\", A.PROJATIV,   "
                       "SUBSTRING(B.nome FROM 1 FOR 100) AS \"DESCR\",   SUBSTRING(B.nome FROM 1 FOR 240) AS \"DESCR_DETAL\", "
                       "B.TIPO FROM DESDIS A INNER JOIN TABPROJATIV B ON B.PROJATIV = A.PROJATIV WHERE   A.EXTRA = 'N'   AND ") +
        g.ctx.MES + QStringLiteral(" = '01' ") + QStringLiteral(" UNION ") +
        QStringLiteral("SELECT DISTINCT A.EMPRESA, A.PODER||A.ORGAO||A.UNIDADE AS \"UNIDADE\", A.PROJATIV, ") +
        QStringLiteral("  SUBSTRING(B.nome FROM 1 FOR 100) AS \"DESCR\", ") +
        QStringLiteral("  SUBSTRING(B.nome FROM 1 FOR 240) AS \"DESCR_DETAL\", B.TIPO ") + QStringLiteral("FROM DESORC A ") +
        QStringLiteral("INNER JOIN TABPROJATIV B ON B.PROJATIV = A.PROJATIV ") + QStringLiteral("WHERE ") + QStringLiteral("  ") +
        g.ctx.MES + QStringLiteral(" = '01' ");
    g.gerarPorLeiaute(ACAOGOVERNO_REM, sql);
}

} // namespace xanto
