// pagamentomensal.rem: os pagamentos do mês, pela data do rateio do pagamento (não pela data do
// empenho nem da liquidação): uma linha por ordem de pagamento, liquidação paga, data e conta
// bancária pagadora, com o valor somado. Um pagamento dividido entre duas contas dá duas linhas.
// O leiaute do TCE tem quatro grupos banco/agência/conta; a suíte paga por uma conta só, e os
// outros três vão vazios. Sem verificações.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 155 caracteres.
const Leiaute PAGAMENTOMENSAL_REM{QStringLiteral("PAGAMENTOMENSAL.REM"),
                                  {
                                      {"PREFIXO", constante("0"), "N", 5},
                                      {"ANO_EMPENHO", coluna("ANO_EMPENHO"), "N", 4},
                                      {"UNIDADE", coluna("UNIDADE"), "N", 6},
                                      {"NEMPG", coluna("NEMPG"), "S", 10},
                                      {"VAPAG", coluna("VAPAG"), "V", 16},
                                      {"DTLAN", coluna("DTLAN"), "D", 8},
                                      {"BANCO", coluna("BANCO"), "N", 4},
                                      {"AGENCIA", coluna("AGENCIA"), "N", 6},
                                      {"CONTA", coluna("CONTA"), "S", 10},
                                      {"BANCO2", constante("0"), "N", 4},
                                      {"AGENCIA2", constante("0"), "N", 6},
                                      {"CONTA2", constante(""), "S", 10},
                                      {"BANCO3", constante("0"), "N", 4},
                                      {"AGENCIA3", constante("0"), "N", 6},
                                      {"CONTA3", constante(""), "S", 10},
                                      {"BANCO4", constante("0"), "N", 4},
                                      {"AGENCIA4", constante("0"), "N", 6},
                                      {"CONTA4", constante(""), "S", 10},
                                      {"DTLAN2", coluna("DTLAN"), "D", 8},
                                      {"DTLAN3", coluna("DTLAN"), "D", 8},
                                      {"ORDPG", coluna("ORDPG"), "N", 5},
                                      {"NUMLIQ", coluna("NUMLIQ"), "N", 5},
                                  }};

} // namespace

XANTO_LEIAUTE(PAGAMENTOMENSAL_REM)
XANTO_CONSTRUTOR(PAGAMENTOMENSAL)

void PAGAMENTOMENSAL(Geracao& g)
{
    // A entidade é a do rateio (R.EMPRESA); a unidade, a do TCE do empenho ou da ficha.
    const QString sql =
        QStringLiteral("SELECT R.EMPRESA, EXTRACT(YEAR FROM A.DATAE) AS \"ANO_EMPENHO\", COALESCE(A.CODLO_ANT, B.CODLO) AS \"UNIDADE\", "
                       "R.ordpg, D.numliq, COALESCE(A.NEMPG_XML, A.NEMPG) AS NEMPG, R.DTLAN, C.BANCO, C.AGENCIA, C.CONTA, "
                       "SUM(R.VALOR) AS VAPAG ") +
        QStringLiteral("FROM RATEIO_PAGAMENTO R INNER JOIN DESPES A ON A.PKEMP = R.PKEMP INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                       "INNER JOIN DESCON C ON C.CONTA = R.CONTA INNER JOIN dessub D ON D.pkemp = R.pkemp AND D.numsub = R.numsub ") +
        QStringLiteral("WHERE (B.EXTRA = 'N') AND R.valor > 0") + QStringLiteral("  AND EXTRACT(MONTH FROM R.DTLAN) = ") + g.ctx.MES +
        QStringLiteral("  AND EXTRACT(YEAR FROM R.DTLAN) = ") + g.ctx.Mexer + QStringLiteral(" ") + QStringLiteral("GROUP BY ") +
        QStringLiteral("  1,2,3,4,5,6,7,8,9,10 ");
    g.gerarPorLeiaute(PAGAMENTOMENSAL_REM, sql);
}

} // namespace xanto
