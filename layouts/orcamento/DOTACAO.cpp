// dotacao.rem: a dotação inicial da lei orçamentária, uma linha por classificação da despesa
// (natureza, unidade, fonte, ação, função, subfunção, programa) com o valor fixado e a conta de
// controle da dotação. Como as ações e os programas, descreve a lei do ano: só a remessa de
// janeiro tem linhas.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// Na tabela de ações a operação especial é "0"; o Tribunal a codifica como 9.
QString tipoAcaoTce(const QString& tipo)
{
    return tipo.trimmed() == QLatin1String("0") ? QStringLiteral("9") : tipo;
}

// 96 caracteres.
const Leiaute DOTACAO_REM{QStringLiteral("DOTACAO.REM"),
                          {
                              {"CATEGORIA", coluna("CATEGORIA"), "N", 1},
                              {"GRUPO", coluna("GRUPO"), "N", 1},
                              {"MODALIDADE", coluna("MODALIDADE"), "N", 2},
                              {"ELEMENTO", coluna("ELEMENTO"), "N", 2},
                              {"UNIDADE", coluna("UNIDADE"), "N", 6}, // PODER||ORGAO||UNIDADE
                              {"FONCODIGO", coluna("FONCODIGO"), "N", 10},
                              {"PROJATIV", coluna("PROJATIV"), "N", 7},
                              {"RESERVADO", constante(""), "S", 3},
                              {"SUBFUNCAO", coluna("SUBFUNCAO"), "N", 3},
                              {"DOTACAO", coluna("DOTACAO"), "V", 16},
                              {"FUNCAO", coluna("FUNCAO"), "N", 2},
                              {"TIPO", regra([](const Consulta& q, const ContextoGeracao&) { return tipoAcaoTce(q.texto(u"TIPO")); }),
                               "N", 1},
                              {"PROGRAMA", coluna("PROGRAMA"), "N", 4},
                              {"CONTABIL", coluna("CONTABIL"), "S", 34},
                              {"EXERCICIO", exercicio(), "", 4},
                          }};

void verificarDotacao(Geracao& g, const Consulta& q)
{
    if (Empty(q.texto(u"FONCODIGO")))
        g.Log(QStringLiteral("NÚMERO DA FONTE DE RECURSO NÃO PODE SER VAZIO"),
              QStringLiteral("MÓDULO ORÇAMENTO - MANUTENÇÃO DAS FICHAS DE DESPESA/RECEITA"), q.RecNo());
}

} // namespace

XANTO_LEIAUTE(DOTACAO_REM)
XANTO_CONSTRUTOR(DOTACAO)

void DOTACAO(Geracao& g)
{
    // A comparação do mês com '01' é constante: a consulta só traz linhas em janeiro.
    QString sql;
    if (g.ctx.Mexer == QLatin1String("2014")) {
        // Em 2014 a dotação vinha das linhas do orçamento (DESORC), que não separam as fichas
        // extraorçamentárias, e a conta de controle era a 232000000 do plano antigo.
        sql = QStringLiteral("SELECT   A.EMPRESA,   A.CATEGORIA,   A.GRUPO,   A.MODALIDADE,   A.ELEMENTO,   "
                             "A.PODER||A.ORGAO||A.UNIDADE AS \"UNIDADE\",   A.FONCODIGO,   A.PROJATIV,   A.SUBFUNCAO,   A.FUNCAO,   "
                             "B.tipo,    A.PROGRAMA,   '232000000' AS CONTABIL,   SUM(A.DOTAC) AS DOTACAO FROM   DESORC A   "
                             "INNER JOIN TABPROJATIV B ON B.PROJATIV = A.PROJATIV WHERE ") +
              g.ctx.MES + QStringLiteral(" = '01' ") + QStringLiteral("GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13 ");
    } else {
        // Das fichas de despesa: as extraorçamentárias e as de créditos abertos no exercício
        // (dotação zero) não fazem parte da lei.
        sql = QStringLiteral("SELECT   A.EMPRESA,   A.CATEGORIA,   A.GRUPO,   A.MODALIDADE,   A.ELEMENTO,   "
                             "A.PODER||A.ORGAO||A.UNIDADE AS \"UNIDADE\",   A.FONCODIGO,   A.PROJATIV,   A.SUBFUNCAO,   A.FUNCAO,   "
                             "B.tipo,    A.PROGRAMA,   '522110100' AS CONTABIL,   SUM(A.DOTAC) AS DOTACAO FROM DESDIS A "
                             "INNER JOIN TABPROJATIV B ON B.PROJATIV = A.PROJATIV WHERE ") +
              g.ctx.MES + QStringLiteral(" = '01' ") + QStringLiteral(" AND A.EXTRA = 'N' ") + QStringLiteral(" AND A.DOTAC <> 0 ") +
              QStringLiteral("GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13 ");
    }
    g.gerarPorLeiaute(DOTACAO_REM, sql, true, verificarDotacao);
}

} // namespace xanto
