// previsaoreceita.rem: a receita prevista na lei orçamentária, por código de receita do TCE e
// unidade, e as deduções da receita previstas. Como os demais arquivos do orçamento anual, só tem
// linhas na remessa de janeiro.
#include "engine/ConferenciaReceitas.h"

namespace xanto {
namespace {

// 41 caracteres.
const Leiaute PREVISAORECEITA_REM{QStringLiteral("PREVISAORECEITA.REM"),
                                  {
                                      {"UNIDADE", coluna("UNIDADE"), "N", 6}, // CODLO_TCE da entidade
                                      // Código do TCE como está no cadastro (com pontos, se tiver);
                                      // na dedução, 9 e os oito primeiros algarismos da receita deduzida.
                                      {"CODIGO", coluna("CODIGO"), "S", 15},
                                      {"VALOR", coluna("VALOR"), "V", 16},
                                      {"EXERCICIO", exercicio(), "", 4},
                                  }};

} // namespace

XANTO_LEIAUTE(PREVISAORECEITA_REM)
XANTO_CONSTRUTOR(PREVISAORECEITA)

void PREVISAORECEITA(Geracao& g)
{
    // Só a previsão de janeiro é conferida: nos outros meses a condição do mês não deixa linha.
    const auto conferencia = [&g](const QString& condicaoCodigo) {
        return QStringLiteral("SELECT DISTINCT C.COD_TCE, A.CODRE FROM RECORC A INNER JOIN RECTAB C ON C.CODRE = A.CODRE WHERE   "
                              "SUBSTRING(A.CODRE FROM 1 FOR 2) NOT IN ('95')   ") +
               condicaoCodigo + QStringLiteral("   AND '01' = ") + g.ctx.MES + QStringLiteral("ORDER BY 2 ");
    };
    if (!prepararArquivoReceita(g, PREVISAORECEITA_REM.arquivo, conferencia))
        return;

    // Primeira parte: a previsão somada por entidade, código do TCE e unidade (previsão nula conta
    // zero). Segunda: as deduções previstas somadas pela ficha de previsão deduzida; a exclusão das
    // receitas 95 não vale para elas.
    const QString sql =
        QStringLiteral("SELECT DISTINCT A.EMPRESA, B.COD_TCE AS CODIGO, ENT.CODLO_TCE AS UNIDADE,      Sum(Coalesce(A.TOTOR, 0)) AS VALOR "
                       "FROM RECORC A INNER JOIN RECTAB B ON B.CODRE = A.CODRE INNER JOIN TABEMPRESA ENT ON ENT.EMPRESA = A.EMPRESA WHERE ") +
        g.ctx.MES + QStringLiteral(" = '01' ") + QStringLiteral(" AND SUBSTRING(A.CODRE FROM 1 FOR 2) NOT IN ('95') ") +
        QStringLiteral("Group by 1, 2, 3  ") + QStringLiteral(" UNION ALL ") + QStringLiteral("SELECT DISTINCT A.EMPRESA, ") +
        QStringLiteral("    '9'||SUBSTRING(REPLACE(A.CODRE,'.','') FROM 1 FOR 8)  AS CODIGO, B.CODLO_TCE AS UNIDADE, ") +
        QStringLiteral("     SUM(D.VALOR) AS VALOR ") + QStringLiteral("FROM RECORC A ") +
        QStringLiteral("INNER JOIN RECORC_DEDUCOES D ON D.FICHA = A.FICHA ") + QStringLiteral("INNER JOIN TABEMPRESA B ON B.empresa = A.empresa ") +
        QStringLiteral("INNER JOIN RECTAB C ON C.codre = D.CODRE_REF ") + QStringLiteral("WHERE ") + g.ctx.MES + QStringLiteral(" = '01' ") +
        QStringLiteral("GROUP BY 1, 2, 3 ");
    gravarArquivoReceita(g, PREVISAORECEITA_REM, sql);
}

} // namespace xanto
