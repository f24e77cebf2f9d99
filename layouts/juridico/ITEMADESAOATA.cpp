// itemadesaoata.rem: os itens dos processos de compra abertos no mês (as atas a que a entidade
// aderiu), com a quantidade, o valor, a unidade de medida e a descrição do produto.
#include "engine/Consulta.h"
#include "engine/Geracao.h"
#include "layouts/juridico/LicitacaoTrechos.h"

namespace xanto {
namespace {

// 433 caracteres.
const Leiaute ITEMADESAOATA_REM{QStringLiteral("ITEMADESAOATA.REM"),
                                {
                                    {"UNIDADE", coluna("UNIDADE"), "N", 6}, // unidade padrão da entidade
                                    {"PROCLIC", coluna("PROCLIC"), "S", 18},
                                    {"NUMPRO", coluna("NUMPRO"), "S", 18},
                                    {"QTDE", coluna("QTDE"), "V", 16},
                                    {"SEQITEM", coluna("SEQITEM"), "N", 5},
                                    {"VALOR", coluna("VALOR"), "V", 16},
                                    {"UNID", coluna("UNID"), "C", 30},
                                    {"NOME", coluna("NOME"), "C", 300},
                                    {"LOTELIC", coluna("LOTELIC"), "S", 10},
                                    {"BRANCOS", constante(""), "S", 14},
                                }};

} // namespace

XANTO_LEIAUTE(ITEMADESAOATA_REM)
XANTO_CONSTRUTOR(ITEMADESAOATA)

void ITEMADESAOATA(Geracao& g)
{
    // Número do item: o agrupado quando o parâmetro de agrupamento do Compras é '1' (ou vazio);
    // sem a linha do parâmetro a comparação não é verdadeira e vale o número do item.
    const QString sql =
        QStringLiteral("SELECT ENT.CODLO_TCE AS UNIDADE, B.proclic, B.numpro, A.quan1 AS \"QTDE\", A.LOTELIC, "
                       "CASE WHEN (SELECT COALESCE(AGRUPACAO, '1') AS \"AGRUPACAO\" FROM PARAMCOPRAS WHERE ID = 1) = '1' "
                       "THEN A.item_ag ELSE A.item END AS SEQITEM, "
                       "A.CADPRO, B.empresa, C.unid1 AS \"UNID\", C.disc1 AS \"NOME\", A.vamed1 AS \"VALOR\" "
                       "FROM cadprolic A INNER JOIN CADLIC B ON B.numlic = A.numlic INNER JOIN CADEST C ON C.cadpro = A.cadpro "
                       "LEFT JOIN TABEMPRESA ENT ON ENT.EMPRESA = B.EMPRESA WHERE ") +
        QStringLiteral("EXTRACT(MONTH FROM B.datae) = ") + g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM B.datae) = ") + g.ctx.Mexer +
        // O índice da data de abertura escolhe os processos do mês (só com os EXTRACT, o cadastro inteiro).
        intervaloDoMesNaGeracao(QStringLiteral("B.DATAE"), g.ctx.MES, g.ctx.Mexer);
    g.gerarPorLeiaute(ITEMADESAOATA_REM, sql, true, licitacao::verificarUnidadeProduto);
}

} // namespace xanto
