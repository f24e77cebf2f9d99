// retencaoempenho.rem: as retenções (descontos de impostos, previdência e consignações) feitas
// sobre os pagamentos do mês. A partir de 2015 cada retenção vem da parcela paga e da data da sua
// ordem de pagamento, e a anulação de uma retenção (valor negativo numa parcela de anulação) vem
// com a ordem e a liquidação da parcela anulada e a data da anulação; as duas partes somam por
// chave, de modo que a retenção e a sua anulação no mesmo dia se anulam numa linha só. Em 2014 o
// arquivo saía dos pagamentos rateados, pela data do rateio, sem os rateios de desconto. Sem
// verificações.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 97 caracteres.
const Leiaute RETENCAOEMPENHO_REM{QStringLiteral("RETENCAOEMPENHO.REM"),
                                  {
                                      {"PREFIXO", constante("00000"), "", 5},
                                      {"ANO_EMPENHO", coluna("ANO_EMPENHO"), "N", 4},
                                      {"UNIDADE", coluna("UNIDADE"), "N", 6}, // PODER||ORGAO||UNIDADE
                                      {"EMPENHO", coluna("EMPENHO"), "S", 10},
                                      {"EXERCICIO", exercicio(), "N", 4}, // o da remessa, mesmo para empenho de outro ano
                                      {"BALCO_TCE", coluna("BALCO_TCE"), "S", 34},
                                      {"VLR_RET", coluna("VLR_RET"), "V", 16}, // líquido das anulações; pode ser negativo
                                      {"DT_PAG", coluna("DT_PAG"), "D", 8},
                                      {"OPORIG", coluna("OPORIG"), "N", 5},
                                      {"LIQORIG", coluna("LIQORIG"), "N", 5},
                                  }};

// Conta da retenção: a do TCE quando a ficha de receita é extraorçamentária (consignações), senão
// a conta patrimonial do lançamento de receita da retenção.
const QString kContaRetencao =
    QStringLiteral("CASE WHEN C.EXTRA = 'S' THEN C.BALCO_TCE ELSE REC.BALCO_PATRIM END");

QString consultaDesde2015(const ContextoGeracao& ctx)
{
    const QString retencoes =
        QStringLiteral("SELECT R.EMPRESA, R.ordpg AS \"OPORIG\", P.numliq AS \"LIQORIG\", ") + kContaRetencao +
        QStringLiteral(" AS \"BALCO_TCE\", EXTRACT(YEAR FROM A.DATAE) AS \"ANO_EMPENHO\", B.PODER||B.ORGAO||B.UNIDADE AS \"UNIDADE\", "
                       "COALESCE(A.NEMPG_XML, A.NEMPG) AS \"EMPENHO\", R.DTPAG AS \"DT_PAG\", SUM(DES.VALOR) AS \"VLR_RET\" ") +
        QStringLiteral("FROM DESCSUB DES INNER JOIN DESSUB P ON P.PKEMP = DES.PKEMP AND P.NUMSUB = DES.NUMSUB "
                       "INNER JOIN VIEWLIQ V ON V.PKEMP = P.PKEMP AND V.NUMSUB = P.NUMLIQ INNER JOIN DESPES A ON A.PKEMP = V.PKEMP "
                       "INNER JOIN DESDIS B ON B.FICHA = A.FICHA LEFT JOIN subord G ON G.PKEMP = P.PKEMP AND G.NUMSUB = P.NUMSUB "
                       "LEFT JOIN ORDPAG R ON R.ORDPG = G.ORDPG INNER JOIN RECDIS C ON C.FICHA = DES.FICHA "
                       "LEFT JOIN CONPLA_TCE CP ON CP.BALCO = C.BALCO_TCE "
                       "LEFT JOIN RECEIT REC ON REC.PKEMP = DES.PKEMP AND REC.NUMSUB = DES.NUMSUB AND REC.FICHA = DES.FICHA ") +
        QStringLiteral("WHERE B.EXTRA = 'N' AND DES.VALOR > 0") + QStringLiteral("  AND EXTRACT(MONTH FROM R.DTPAG) = ") + ctx.MES +
        QStringLiteral("  AND EXTRACT(YEAR FROM R.DTPAG) = ") + ctx.Mexer +
        // Espaço antes do GROUP BY: o ano não pode encostar na palavra seguinte.
        QStringLiteral(" ") + QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6, 7, 8 ");

    // A anulação é uma parcela que aponta (NUMSUBA) para a parcela anulada: a ordem e a liquidação
    // são as da parcela de origem, a data é a da anulação.
    const QString anulacoes =
        QStringLiteral("SELECT R.EMPRESA, R.ORDPG AS \"OPORIG\", PARC_ORIG.NUMLIQ AS \"LIQORIG\", ") + kContaRetencao +
        QStringLiteral(" AS \"BALCO_TCE\", EXTRACT(YEAR FROM A.DATAE) AS \"ANO_EMPENHO\", B.PODER||B.ORGAO||B.UNIDADE AS \"UNIDADE\", "
                       "COALESCE(A.NEMPG_XML, A.NEMPG) AS \"EMPENHO\", PARC_AN.DTPAG AS \"DT_PAG\", SUM(DES.VALOR) AS \"VLR_RET\" ") +
        QStringLiteral("FROM DESCSUB DES INNER JOIN DESSUB PARC_AN ON PARC_AN.PKEMP = DES.PKEMP AND PARC_AN.NUMSUB = DES.NUMSUB "
                       "INNER JOIN DESSUB PARC_ORIG ON PARC_ORIG.PKEMP = PARC_AN.PKEMP AND PARC_ORIG.NUMSUB = PARC_AN.NUMSUBA "
                       "INNER JOIN VIEWLIQ V ON V.PKEMP = PARC_ORIG.PKEMP AND V.NUMSUB = PARC_ORIG.NUMLIQ "
                       "INNER JOIN DESPES A ON A.PKEMP = V.PKEMP INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                       "LEFT JOIN SUBORD G ON G.PKEMP = PARC_ORIG.PKEMP AND G.NUMSUB = PARC_ORIG.NUMSUB "
                       "LEFT JOIN ORDPAG R ON R.ORDPG = G.ORDPG INNER JOIN RECDIS C ON C.FICHA = DES.FICHA "
                       "LEFT JOIN CONPLA_TCE CP ON CP.BALCO = C.BALCO_TCE "
                       "LEFT JOIN RECEIT REC ON REC.PKEMP = DES.PKEMP AND REC.NUMSUB = DES.NUMSUB AND REC.FICHA = DES.FICHA ") +
        QStringLiteral("WHERE ") + QStringLiteral("  B.EXTRA = 'N' ") + QStringLiteral("  AND DES.VALOR < 0 ") +
        QStringLiteral("  AND EXTRACT(MONTH FROM PARC_AN.DTPAG) = ") + ctx.MES +
        QStringLiteral("  AND EXTRACT(YEAR FROM PARC_AN.DTPAG) = ") + ctx.Mexer + QStringLiteral(" ") +
        QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6, 7, 8 ");

    return QStringLiteral("SELECT EMPRESA, OPORIG, LIQORIG, BALCO_TCE, ANO_EMPENHO, UNIDADE, EMPENHO, DT_PAG, SUM(VLR_RET) AS VLR_RET FROM (") +
           retencoes + QStringLiteral(" UNION ALL ") + anulacoes + QStringLiteral(") AS TB GROUP BY 1,2,3,4,5,6,7,8");
}

QString consulta2014(const ContextoGeracao& ctx)
{
    // Retenções e anulações somadas como estão, pela data do rateio; os rateios de desconto
    // (CHEQN com DESCON) não são pagamentos ao credor.
    return QStringLiteral("SELECT R.EMPRESA, R.ordpg AS \"OPORIG\", D.numliq AS \"LIQORIG\", ") + kContaRetencao +
           QStringLiteral(" AS BALCO_TCE, EXTRACT(YEAR FROM A.DATAE) AS \"ANO_EMPENHO\", B.PODER||B.ORGAO||B.UNIDADE AS \"UNIDADE\", "
                          "COALESCE(A.NEMPG_XML, A.NEMPG) AS \"EMPENHO\", R.DTLAN AS \"DT_PAG\", SUM(DES.VALOR) AS \"VLR_RET\" ") +
           QStringLiteral("FROM DESCSUB DES INNER JOIN RATEIO_PAGAMENTO R ON R.PKEMP = DES.PKEMP AND R.numsub = DES.NUMSUB "
                          "INNER JOIN DESPES A ON A.PKEMP = R.PKEMP INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                          "INNER JOIN RECDIS C ON C.FICHA = DES.FICHA INNER JOIN dessub D ON D.pkemp = DES.pkemp AND D.numsub = DES.numsub "
                          "INNER JOIN CONPLA_TCE CP ON CP.balco = C.balco_tce "
                          "LEFT JOIN RECEIT REC ON REC.PKEMP = DES.PKEMP AND REC.NUMSUB = DES.NUMSUB AND REC.FICHA = DES.FICHA ") +
           QStringLiteral("WHERE B.EXTRA = 'N' AND R.CHEQN NOT LIKE '%DESCON%'") + QStringLiteral("  AND EXTRACT(MONTH FROM R.DTLAN) = ") +
           ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM R.DTLAN) = ") + ctx.Mexer + QStringLiteral(" ") + QStringLiteral("GROUP BY ") +
           QStringLiteral("  1, 2, 3, 4, 5, 6, 7, 8 ");
}

} // namespace

XANTO_LEIAUTE(RETENCAOEMPENHO_REM)
XANTO_CONSTRUTOR(RETENCAOEMPENHO)

void RETENCAOEMPENHO(Geracao& g)
{
    g.ctx.ArqREM = RETENCAOEMPENHO_REM.arquivo;
    if (!g.Cria_Arquivo())
        return;
    const QString sql = g.ctx.Mexer == QLatin1String("2014") ? consulta2014(g.ctx) : consultaDesde2015(g.ctx);
    Consulta& q = g.SQL(sql, true);
    MontadorLinha linha(RETENCAOEMPENHO_REM, q);
    while (!q.Eof()) {
        g.GravaLinha(linha);
        g.Incrementa();
    }
    g.Fechar_Arquivo();
}

} // namespace xanto
