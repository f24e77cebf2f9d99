// retencaoempenho.rem: as retenções (descontos de impostos, previdência e consignações) feitas
// sobre os pagamentos do mês. A partir de 2015 cada retenção vem da parcela paga e da data da sua
// ordem de pagamento, e a anulação de uma retenção (valor negativo numa parcela de anulação) vem
// com a ordem e a liquidação da parcela anulada e a data da anulação; as duas partes somam por
// chave, de modo que a retenção e a sua anulação no mesmo dia se anulam numa linha só. Em 2014 o
// arquivo saía dos pagamentos rateados, pela data do rateio, sem os rateios de desconto. Sem
// verificações.
#include "engine/Consulta.h"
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

QString literalDesde2015(const ContextoGeracao& ctx)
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

QString literal2014(const ContextoGeracao& ctx)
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

// A forma da geração. Nas consultas acima o Firebird chega aos lançamentos de receita pelo índice
// da ficha: cada retenção lê todos os lançamentos da sua ficha de receita (o INSS e o IRRF de um
// ano inteiro), e o tempo cresce com o quadrado da cidade. A suíte não tem índice por empenho e
// parcela no RECEIT, e a base não é nossa para criar um. Aqui o detalhe de cada retenção do mês
// (sem a conta) sai primeiro, partindo das ordens de pagamento do mês; os lançamentos de receita
// das retenções são lidos uma vez, em sequência, contados por chave e conta, e juntados ao detalhe
// por hash. A junção à esquerda é refeita à mão, com a mesma multiplicidade: uma retenção com dois
// lançamentos de receita soma duas vezes (uma por conta patrimonial), e a sem lançamento soma uma
// vez, com a conta vazia.

// Colunas do detalhe: as da linha, a ficha de receita (extraorçamentária e a conta do tribunal), o
// valor e a chave da retenção.
const QString kColunasDetalhe = QStringLiteral(
    "R.EMPRESA, R.ORDPG AS OPORIG, %1.NUMLIQ AS LIQORIG, C.EXTRA, C.BALCO_TCE, EXTRACT(YEAR FROM A.DATAE) AS ANO_EMPENHO, "
    "B.PODER||B.ORGAO||B.UNIDADE AS UNIDADE, COALESCE(A.NEMPG_XML, A.NEMPG) AS EMPENHO, %2 AS DT_PAG, DES.VALOR, DES.PKEMP, "
    "DES.NUMSUB, DES.FICHA ");

QString mesDe(const QString& coluna, const ContextoGeracao& ctx)
{
    return QStringLiteral("  AND EXTRACT(MONTH FROM %1) = ").arg(coluna) + ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM %1) = ").arg(coluna) +
           ctx.Mexer + intervaloDoMes(coluna, ctx.MES, ctx.Mexer);
}

QString detalheDesde2015(const ContextoGeracao& ctx)
{
    // O mês está na ordem de pagamento: a junção à esquerda com SUBORD e ORDPAG da consulta das
    // regras é, na prática, interna. As parcelas das ordens do mês vêm numa tabela derivada (o
    // DISTINCT não tira nada: a chave de SUBORD é a parcela e a ordem), para o Firebird partir
    // delas em vez de juntar primeiro todas as retenções do ano. A ficha do empenho com "+ 0"
    // tira o caminho das fichas de despesa para os empenhos pelo índice. A junção ao plano do
    // tribunal (pela chave, sem coluna na linha) não muda nada e fica de fora.
    const QString retencoes =
        QStringLiteral("SELECT ") + kColunasDetalhe.arg(QStringLiteral("P"), QStringLiteral("R.DTPAG")) +
        QStringLiteral("FROM (SELECT DISTINCT G.PKEMP, G.NUMSUB, R.ORDPG, R.EMPRESA, R.DTPAG FROM ORDPAG R "
                       "INNER JOIN SUBORD G ON G.ORDPG = R.ORDPG WHERE 1 = 1") +
        mesDe(QStringLiteral("R.DTPAG"), ctx) +
        QStringLiteral(") R INNER JOIN DESSUB P ON P.PKEMP = R.PKEMP AND P.NUMSUB = R.NUMSUB "
                       "INNER JOIN DESCSUB DES ON DES.PKEMP = P.PKEMP AND DES.NUMSUB = P.NUMSUB "
                       "INNER JOIN VIEWLIQ V ON V.PKEMP = P.PKEMP AND V.NUMSUB = P.NUMLIQ INNER JOIN DESPES A ON A.PKEMP = V.PKEMP "
                       "INNER JOIN DESDIS B ON B.FICHA = A.FICHA + 0 INNER JOIN RECDIS C ON C.FICHA = DES.FICHA "
                       "WHERE B.EXTRA = 'N' AND DES.VALOR > 0");
    // Na anulação a ordem pode faltar (a linha sai com a entidade vazia, e o filtro a tira).
    const QString anulacoes =
        QStringLiteral("SELECT ") + kColunasDetalhe.arg(QStringLiteral("PARC_ORIG"), QStringLiteral("PARC_AN.DTPAG")) +
        QStringLiteral("FROM DESSUB PARC_AN INNER JOIN DESCSUB DES ON DES.PKEMP = PARC_AN.PKEMP AND DES.NUMSUB = PARC_AN.NUMSUB "
                       "INNER JOIN DESSUB PARC_ORIG ON PARC_ORIG.PKEMP = PARC_AN.PKEMP AND PARC_ORIG.NUMSUB = PARC_AN.NUMSUBA "
                       "INNER JOIN VIEWLIQ V ON V.PKEMP = PARC_ORIG.PKEMP AND V.NUMSUB = PARC_ORIG.NUMLIQ "
                       "INNER JOIN DESPES A ON A.PKEMP = V.PKEMP INNER JOIN DESDIS B ON B.FICHA = A.FICHA + 0 "
                       "INNER JOIN RECDIS C ON C.FICHA = DES.FICHA "
                       "LEFT JOIN SUBORD G ON G.PKEMP = PARC_ORIG.PKEMP AND G.NUMSUB = PARC_ORIG.NUMSUB "
                       "LEFT JOIN ORDPAG R ON R.ORDPG = G.ORDPG "
                       "WHERE B.EXTRA = 'N' AND DES.VALOR < 0") +
        mesDe(QStringLiteral("PARC_AN.DTPAG"), ctx);
    return retencoes + QStringLiteral(" UNION ALL ") + anulacoes;
}

QString detalhe2014(const ContextoGeracao& ctx)
{
    // A junção ao plano do tribunal é interna aqui: fica, porque tira a retenção de conta fora dele.
    return QStringLiteral("SELECT ") + kColunasDetalhe.arg(QStringLiteral("D"), QStringLiteral("R.DTLAN")) +
           QStringLiteral("FROM DESCSUB DES INNER JOIN RATEIO_PAGAMENTO R ON R.PKEMP = DES.PKEMP AND R.NUMSUB = DES.NUMSUB "
                          "INNER JOIN DESPES A ON A.PKEMP = R.PKEMP INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                          "INNER JOIN RECDIS C ON C.FICHA = DES.FICHA INNER JOIN DESSUB D ON D.PKEMP = DES.PKEMP AND D.NUMSUB = DES.NUMSUB "
                          "INNER JOIN CONPLA_TCE CP ON CP.BALCO = C.BALCO_TCE "
                          "WHERE B.EXTRA = 'N' AND R.CHEQN NOT LIKE '%DESCON%'") +
           mesDe(QStringLiteral("R.DTLAN"), ctx);
}

// O detalhe com a conta de cada lançamento de receita da retenção, somado por linha. U: os
// lançamentos de receita de retenções (com empenho; os outros nunca casam) e uma marca vazia por
// retenção, as duas tabelas lidas uma vez em sequência. L: por retenção e conta patrimonial,
// quantas vezes a retenção soma; a marca vazia só conta quando a retenção não tem lançamento.
// (Juntar os lançamentos só às chaves das retenções do mês pede o detalhe mais duas vezes e saiu
// mais caro numa capital.)
QString comLancamentosDeReceita(const QString& detalhe)
{
    return QStringLiteral("WITH W AS (") + detalhe +
           QStringLiteral("), U AS (SELECT PKEMP, NUMSUB, FICHA, BALCO_PATRIM, 1 AS ACHOU FROM RECEIT WHERE PKEMP IS NOT NULL "
                          "UNION ALL SELECT PKEMP, NUMSUB, FICHA, CAST(NULL AS VARCHAR(34)), 0 FROM DESCSUB), "
                          "L AS (SELECT PKEMP, NUMSUB, FICHA, BALCO_PATRIM, SUM(ACHOU) AS N, "
                          "SUM(SUM(ACHOU)) OVER (PARTITION BY PKEMP, NUMSUB, FICHA) AS TOTAL FROM U GROUP BY 1, 2, 3, 4) "
                          "SELECT W.EMPRESA, W.OPORIG, W.LIQORIG, CASE WHEN W.EXTRA = 'S' THEN W.BALCO_TCE ELSE L.BALCO_PATRIM END AS BALCO_TCE, "
                          "W.ANO_EMPENHO, W.UNIDADE, W.EMPENHO, W.DT_PAG, SUM(W.VALOR * IIF(L.TOTAL = 0, 1, L.N)) AS VLR_RET "
                          "FROM W INNER JOIN L ON L.PKEMP = W.PKEMP AND L.NUMSUB = W.NUMSUB AND L.FICHA = W.FICHA "
                          "WHERE L.N > 0 OR L.TOTAL = 0 GROUP BY 1, 2, 3, 4, 5, 6, 7, 8");
}

QString consulta(const ContextoGeracao& ctx)
{
    const bool em2014 = ctx.Mexer == QLatin1String("2014");
    if (formaConsultas() == FormaConsultas::Literal)
        return em2014 ? literal2014(ctx) : literalDesde2015(ctx);
    return comLancamentosDeReceita(em2014 ? detalhe2014(ctx) : detalheDesde2015(ctx));
}

} // namespace

XANTO_LEIAUTE(RETENCAOEMPENHO_REM)
XANTO_CONSTRUTOR(RETENCAOEMPENHO)

void RETENCAOEMPENHO(Geracao& g)
{
    g.ctx.ArqREM = RETENCAOEMPENHO_REM.arquivo;
    if (!g.Cria_Arquivo())
        return;
    Consulta& q = g.SQL(consulta(g.ctx), true);
    MontadorLinha linha(RETENCAOEMPENHO_REM, q);
    while (!q.Eof()) {
        g.GravaLinha(linha);
        g.Incrementa();
    }
    g.Fechar_Arquivo();
}

} // namespace xanto
