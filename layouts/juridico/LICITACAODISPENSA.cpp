// licitacaodispensa.rem: as compras sem licitação (dispensa e inexigibilidade) abertas no mês.
// Vêm de dois lugares: dos processos do módulo Compras adjudicados (modalidades DIS1 e INE9) e
// dos empenhos do mês cuja licitação, no cadastro do módulo Contas, é dispensa (DI01) ou
// inexigibilidade (IN01). A união tira as linhas repetidas de cada origem; a coluna TB (a origem,
// que não vai ao arquivo) faz com que um processo e um empenho nunca se fundam numa linha só.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 916 caracteres.
const Leiaute LICITACAODISPENSA_REM{QStringLiteral("LICITACAODISPENSA.REM"),
                                    {
                                        {"UNIDADE", coluna("UNIDADE"), "N", 6},
                                        {"PROCLIC", coluna("PROCLIC"), "S", 18},
                                        {"DTABERTURA", coluna("DTABERTURA"), "D", 8},
                                        {"MODALIDADE", coluna("MODALIDADE"), "N", 2}, // 02 dispensa, 03 inexigibilidade
                                        {"BRANCO_1", constante(""), "S", 1},
                                        {"OBJETO", coluna("OBJETO"), "C", 300},
                                        {"BRANCOS_2", constante(""), "S", 250},
                                        {"BRANCOS_3", constante(""), "S", 250},
                                        {"DT_PUBL", coluna("DT_PUBL"), "D", 8},
                                        {"VEIC_PUBL", coluna("VEIC_PUBL"), "C", 50}, // empenho: em branco
                                        {"VALOR", coluna("VALOR"), "V", 16},
                                        {"TIPOLIC", coluna("TIPOLIC"), "S", 1}, // L lote global, I item
                                        {"ANOMES", coluna("ANOMES"), "N", 6},
                                    }};

} // namespace

XANTO_LEIAUTE(LICITACAODISPENSA_REM)
XANTO_CONSTRUTOR(LICITACAODISPENSA)

void LICITACAODISPENSA(Geracao& g)
{
    // Processos do Compras: unidade do primeiro centro de custo dos itens, primeira publicação
    // (data e veículo da mesma linha, na ordem da base) e julgamento por lote global quando o
    // primeiro item tem lote e a forma de julgamento fala em GLOBAL. Só os que têm vencedor.
    const QString compras =
        QStringLiteral("SELECT DISTINCT 'CADLIC' AS TB, A.EMPRESA, "
                       "(SELECT FIRST 1 Z.PODER||Z.ORGAO||COALESCE(Z.UNIDADE,'00') FROM CENTROCUSTO Z "
                       "INNER JOIN CADPROLIC X ON X.CODCCUSTO = Z.CODCCUSTO WHERE X.NUMLIC = A.NUMLIC) AS UNIDADE, "
                       "A.PROCLIC, A.DATAE AS DTABERTURA, "
                       "(SELECT FIRST 1 CAST(Z.dtpub AS DATE) FROM publiclic Z WHERE Z.numlic = A.numlic) AS DT_PUBL, "
                       "(SELECT FIRST 1 Z.TIPOPUBL FROM publiclic Z WHERE Z.numlic = A.numlic) AS VEIC_PUBL, "
                       "CASE WHEN A.MODLIC = 'DIS1' THEN '2' ELSE '3' END AS MODALIDADE, A.DISCR AS OBJETO, A.VALOR, "
                       "CASE WHEN COALESCE((SELECT FIRST 1 X.LOTELIC FROM CADPROLIC X WHERE X.NUMLIC = A.NUMLIC), '') <> '' "
                       "AND UPPER(A.discr7) LIKE '%GLOBAL%' THEN 'L' ELSE 'I' END AS TIPOLIC, "
                       "EXTRACT(YEAR FROM A.DATAE)||RIGHT('00'||EXTRACT(MONTH FROM A.DATAE),2) AS ANOMES "
                       "FROM CADPRO B INNER JOIN CADLIC A ON A.NUMLIC = B.NUMLIC INNER JOIN DESFOR D ON D.CODIF = B.CODIF "
                       "WHERE A.MODLIC IN ('DIS1', 'INE9') AND A.DTADJ IS NOT NULL") +
        QStringLiteral("  AND EXTRACT(MONTH FROM A.DATAE) = ") + g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.DATAE) = ") + g.ctx.Mexer;
    // Empenhos orçamentários positivos do mês: a data do empenho é abertura e publicação, o
    // histórico é o objeto e o valor empenhado é o valor.
    const QString empenhos =
        QStringLiteral("SELECT DISTINCT 'DESPES' AS TB, B.EMPRESA, B.PODER||B.ORGAO||COALESCE(B.UNIDADE,'00') AS UNIDADE, "
                       "CL.PROCLIC, A.DATAE AS DTABERTURA, CAST(A.DATAE AS DATE) AS DT_PUBL, '' AS VEIC_PUBL, "
                       "CASE WHEN CL.MODLIC = 'IN01' THEN '3' ELSE '2' END AS MODALIDADE, "
                       "CAST(SUBSTRING(A.PRODU FROM 1 FOR 1080) AS VARCHAR(1080)) AS OBJETO, A.VADEM AS VALOR, 'I' AS TIPOLIC, "
                       "EXTRACT(YEAR FROM A.DATAE) || RIGHT('00' || EXTRACT(MONTH FROM A.DATAE), 2) AS ANOMES "
                       "FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN CADLICITACAO CL ON CL.nlicitacao = A.numlic "
                       "INNER JOIN DESFOR D ON D.CODIF = A.CODIF INNER JOIN TABEMPRESA ENT ON ENT.EMPRESA = B.EMPRESA "
                       "WHERE CL.MODLIC IN ('DI01','IN01') AND B.EXTRA = 'N' AND A.VADEM > 0") +
        QStringLiteral("  AND EXTRACT(MONTH FROM A.DATAE) = ") + g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.DATAE) = ") + g.ctx.Mexer;
    g.gerarPorLeiaute(LICITACAODISPENSA_REM, compras + QStringLiteral(" ") + QStringLiteral("UNION ") + QStringLiteral(" ") + empenhos);
}

} // namespace xanto
