// itemlicitacaodispensa.rem: os itens dos processos de dispensa e inexigibilidade do módulo
// Compras (DIS1, DIS8, INE9) abertos no mês, um por fornecedor da última sessão do processo.
#include "engine/Consulta.h"
#include "engine/Geracao.h"
#include "layouts/juridico/LicitacaoTrechos.h"

namespace xanto {
namespace {

// 455 caracteres.
const Leiaute ITEMLICITACAODISPENSA_REM{QStringLiteral("ITEMLICITACAODISPENSA.REM"),
                                        {
                                            {"PROCLIC", coluna("PROCLIC"), "S", 18},
                                            {"TIPO_FORNEC", coluna("TIPO_FORNEC"), "N", 1}, // 2 jurídica, 1 física, 3 outro
                                            {"DOC", coluna("DOC"), "N", 14},                // CPF ou CNPJ sem pontuação
                                            {"NOME", coluna("NOME"), "C", 50},
                                            {"PRODUTO", coluna("PRODUTO"), "C", 300},
                                            {"QTDE", coluna("QTDE"), "V", 16},
                                            {"LOTELIC", coluna("LOTELIC"), "S", 10},
                                            {"UNID", coluna("UNID"), "C", 30},
                                            {"VALOR", coluna("VALOR"), "V", 16},
                                        }};

} // namespace

XANTO_LEIAUTE(ITEMLICITACAODISPENSA_REM)
XANTO_CONSTRUTOR(ITEMLICITACAODISPENSA)

void ITEMLICITACAODISPENSA(Geracao& g)
{
    // Aqui não se exige a adjudicação: um processo ainda sem ela já tem os seus itens no arquivo.
    const QString sql =
        QStringLiteral("SELECT CASE WHEN D.CODTIP = '01' THEN '2' WHEN D.CODTIP = '02' THEN '1' ELSE '3' END AS TIPO_FORNEC, "
                       "D.NOME, D.INSMF AS DOC, B.EMPRESA, B.proclic, B.numpro, A.quan1 AS \"QTDE\", A.LOTELIC, "
                       "B.COMP as Modalidade, "
                       "CASE WHEN (SELECT COALESCE(AGRUPACAO,'1') AS \"AGRUPACAO\" FROM PARAMCOPRAS WHERE ID = 1) = '1' "
                       "THEN A.item_ag ELSE A.item END AS SEQITEM, "
                       "A.CADPRO, C.unid1 AS \"UNID\", C.disc1 AS \"PRODUTO\", A.vamed1 AS \"VALOR\" "
                       "FROM cadprolic A INNER JOIN CADLIC B ON B.numlic = A.numlic INNER JOIN CADEST C ON C.cadpro = A.cadpro "
                       "INNER JOIN PROLICS S ON S.NUMLIC = A.NUMLIC AND S.SESSAO IN "
                       "(SELECT MAX(SE.SESSAO) FROM CADLIC_SESSAO SE WHERE SE.NUMLIC = B.NUMLIC) "
                       "INNER JOIN DESFOR D ON D.CODIF = S.CODIF "
                       "WHERE B.modlic IN ('DIS1','DIS8','INE9')") +
        QStringLiteral("  AND EXTRACT(MONTH FROM B.datae) = ") + g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM B.datae) = ") + g.ctx.Mexer +
        // O índice da data de abertura escolhe os processos do mês (só com os EXTRACT, o cadastro inteiro).
        intervaloDoMesNaGeracao(QStringLiteral("B.DATAE"), g.ctx.MES, g.ctx.Mexer);
    g.gerarPorLeiaute(ITEMLICITACAODISPENSA_REM, sql, true, licitacao::verificarUnidadeProduto);
}

} // namespace xanto
