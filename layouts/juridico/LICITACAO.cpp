// licitacao.rem: as licitações abertas no mês (dispensas e inexigibilidades têm arquivo próprio),
// uma linha por processo, com a modalidade, o critério de julgamento e a natureza na codificação
// do TCE-AM.
#include "engine/Geracao.h"
#include "layouts/juridico/LicitacaoTrechos.h"

namespace xanto {
namespace {

// 354 caracteres.
const Leiaute LICITACAO_REM{QStringLiteral("LICITACAO.REM"),
                            {
                                {"UNIDADE", coluna("UNIDADE"), "N", 6},
                                {"PROCLIC", coluna("PROCLIC"), "S", 18},
                                {"MODALIDADE", coluna("MODALIDADE"), "N", 2},
                                {"TIPOLICITA", coluna("TIPOLICITA"), "N", 1}, // concurso: vazio, gravado "0"
                                {"RESERVADO1", constante(""), "S", 2},
                                {"NATUREZA", coluna("NATUREZA"), "N", 1},
                                {"OBJETO", coluna("OBJETO"), "C", 300},
                                {"RESERVADO2", constante(""), "S", 1},
                                {"VALOR", coluna("VALOR"), "V", 16},
                                {"TIPOLIC", coluna("TIPOLIC"), "S", 1},
                                {"PERIODO", licitacao::periodo(), "N", 6},
                            }};

// Códigos do TCE-AM: modalidade (01 convite, 02 tomada de preços, 03 concorrência, 04 concurso,
// 05 pregão presencial, 06 pregão eletrônico, 07 leilão), critério de julgamento (1 menor preço,
// 2 melhor técnica, 3 técnica e preço, 4 maior preço, 8 outro) e natureza (1 normal, 2 registro
// de preços, 3 chamada pública). O critério é procurado no texto do cadastro, sem acento.
const QString SQL_LICITACAO_COLUNAS = QStringLiteral(
    " AS \"UNIDADE\", A.PROCLIC, A.EMPRESA, "
    "CASE WHEN (SELECT FIRST 1 COALESCE(Z.lotelic,'') FROM cadprolic Z WHERE Z.numlic = A.numlic) <> '' "
    "AND UPPER(A.discr7) LIKE '%GLOBAL%' THEN 'L' ELSE 'I' END AS \"TIPOLIC\", "
    "CASE WHEN A.MODLIC IN ('CCO2','CCO5') THEN '01' WHEN A.MODLIC IN ('TOM3','TOM6') THEN '02' "
    "WHEN A.MODLIC IN ('CON4','CON7') THEN '03' WHEN A.MODLIC = 'CS01' THEN '04' WHEN A.MODLIC = 'PP01' THEN '05' "
    "WHEN A.MODLIC = 'PE01' THEN '06' WHEN A.MODLIC = 'LEIL' THEN '07' ELSE '00' END AS \"MODALIDADE\", "
    "CASE WHEN A.MODLIC = 'CS01' THEN '' WHEN UPPER(A.DISCR7) LIKE '%MENOR PRECO%' THEN '1' "
    "WHEN UPPER(A.DISCR7) LIKE '%MAIOR PRECO%' THEN '4' WHEN UPPER(A.DISCR7) LIKE '%MELHOR TECNICA%' THEN '2' "
    "WHEN UPPER(A.DISCR7) LIKE '%TECNICA E PRECO%' THEN '3' ELSE '8' END AS \"TIPOLICITA\", "
    "CASE WHEN A.registropreco = 'S' THEN '2' WHEN A.registropreco <> 'S' AND A.chamadapub <> 'S' THEN '1' "
    "WHEN A.registropreco <> 'S' AND A.chamadapub = 'S' THEN '3' ELSE '1' END AS \"NATUREZA\", "
    "A.DISCR AS \"OBJETO\", A.VALOR "
    "FROM CADLIC A "
    "WHERE A.modlic NOT IN ('DIS1','DIS8','INE9')  AND ");

} // namespace

XANTO_LEIAUTE(LICITACAO_REM)
XANTO_CONSTRUTOR(LICITACAO)

void LICITACAO(Geracao& g)
{
    g.gerarPorLeiaute(LICITACAO_REM, QStringLiteral("SELECT DISTINCT ") + licitacao::UnidadeProcesso + SQL_LICITACAO_COLUNAS +
                                         licitacao::abertosNoMes(QStringLiteral("A"), g.ctx));
}

} // namespace xanto
