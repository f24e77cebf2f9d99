// empenho.rem: os empenhos orçamentários lançados no mês de referência, um por linha, com a
// classificação da despesa, o credor e de onde o empenho decorre (transferência voluntária,
// licitação, contrato). Anulações e reforços negativos ficam de fora (vão no estorno) e os
// restos a pagar ('RD') também.
#include "engine/Consulta.h"
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 1095 caracteres.
const Leiaute EMPENHO_REM{QStringLiteral("EMPENHO.REM"),
                          {
                              {"SUBFUNCAO", coluna("SUBFUNCAO"), "N", 3},
                              {"ANO_EMPENHO", coluna("ANO_EMPENHO"), "N", 4},
                              {"UNIDADE", coluna("UNIDADE"), "N", 6}, // PODER||ORGAO||UNIDADE
                              {"EMPENHO", coluna("EMPENHO"), "S", 10},
                              {"CATEGORIA", coluna("CATEGORIA"), "N", 1},
                              {"GRUPO", coluna("GRUPO"), "N", 1},
                              {"MODALIDADE", coluna("MODALIDADE"), "N", 2},
                              {"ELEMENTO", coluna("ELEMENTO"), "N", 2},
                              {"FONCODIGO", coluna("FONCODIGO"), "N", 10},
                              {"PROJATIV", coluna("PROJATIV"), "N", 7},
                              {"BRANCOS_1", constante(""), "S", 10},
                              {"ZEROS_1", constante(""), "N", 4},
                              {"VADEM", coluna("VADEM"), "V", 16},
                              {"HISTO", coluna("HISTO"), "C", 640}, // no máximo 254 caracteres do histórico
                              {"TIPO_EMPENHO", coluna("TIPO_EMPENHO"), "N", 1},
                              {"DATAE", coluna("DATAE"), "D", 8},
                              {"BRANCOS_2", constante(""), "S", 18},
                              {"BRANCOS_3", constante(""), "S", 16},
                              {"BRANCOS_4", constante(""), "S", 8},
                              {"TIPO_FORNEC", coluna("TIPO_FORNEC"), "N", 1},
                              {"NOME", coluna("NOME"), "C", 50},
                              {"DOC", coluna("DOC"), "N", 14}, // CPF fica com 000 na frente
                              {"BRANCOS_5", constante(""), "S", 34},
                              {"BRANCOS_6", constante(""), "S", 16},
                              {"BRANCOS_7", constante(""), "S", 33},
                              {"TIPO_PROJATIV", coluna("TIPO_PROJATIV"), "N", 1}, // sem ação cadastrada: 0
                              {"PRESTACAO", coluna("PRESTACAO"), "N", 1},         // sempre "S"
                              {"BRANCOS_8", constante(""), "S", 16},
                              {"PROGRAMA", coluna("PROGRAMA"), "N", 4},
                              {"DESDOBRO", coluna("DESDOBRO"), "N", 2},
                              {"FUNCAO", coluna("FUNCAO"), "N", 2},
                              {"NOME_DESDOBRO", coluna("NOME_DESDOBRO"), "C", 150},
                              {"EMPENHO_FOLHA", coluna("EMPENHO_FOLHA"), "N", 1},
                              {"DECORRENTE_TRANSF_VOLUNT", coluna("DECORRENTE_TRANSF_VOLUNT"), "N", 1},
                              {"DECORRENTE_LICITACAO", coluna("DECORRENTE_LICITACAO"), "N", 1},
                              {"DECORRENTE_CONTRATO", coluna("DECORRENTE_CONTRATO"), "N", 1},
                          }};

// Tipo do empenho para o TCE pelo TPEM da suíte: ordinário (OR, e o reforço AD), estimativo (ES),
// global (GL). A mesma tabela vale para o empenho original de uma anulação.
QString tipoEmpenhoPorTpem(const QString& tpem)
{
    return QStringLiteral("CASE WHEN %1 IN ('OR', 'AD') THEN '1' WHEN %1 = 'ES' THEN '2' WHEN %1 = 'GL' THEN '3' ELSE '1' END").arg(tpem);
}

// Uma anulação ou devolução (AN, DA) leva o tipo do empenho a que pertence. Sem o empenho
// original orçamentário e positivo, a subconsulta volta nula: fica ordinário (1), para que o
// campo nunca saia com um código que o tribunal não conhece.
QString tipoEmpenho()
{
    return QStringLiteral("CASE WHEN A.TPEM IN ('OR', 'AD') THEN '1' WHEN A.TPEM = 'ES' THEN '2' WHEN A.TPEM = 'GL' THEN '3' "
                          "WHEN A.TPEM IN ('AN', 'DA') THEN COALESCE((SELECT ") +
           tipoEmpenhoPorTpem(QStringLiteral("DES.TPEM")) +
           QStringLiteral(" FROM DESPES DES INNER JOIN DESDIS DESD ON DESD.FICHA = DES.FICHA "
                          "WHERE DES.PKEMP = A.PKEMPA AND DES.VADEM > 0 AND DESD.EXTRA = 'N'), '1') ELSE '1' END");
}

// A fonte de recurso é obrigatória para o tribunal; a linha vai assim mesmo, com a fonte zerada.
void verificarEmpenho(Geracao& g, const Consulta& q)
{
    if (VazioAparado(q.texto(u"FONCODIGO")))
        g.Log(QStringLiteral("NÚMERO DA FONTE DE RECURSO NÃO PODE SER VAZIO"),
              QStringLiteral("MÓDULO CONTAS - EMPENHO - (EMPENHO N° ") + q.texto(u"EMPENHO") + QStringLiteral(")"), q.RecNo());
}

} // namespace

XANTO_LEIAUTE(EMPENHO_REM)
XANTO_CONSTRUTOR(EMPENHO)

void EMPENHO(Geracao& g)
{
    // Convênio, licitação, número do processo e contrato vêm na consulta para conferência, mas não
    // vão ao arquivo. O credor é 1 pessoa física (CODTIP 02), 2 jurídica (01), 3 outro.
    const QString sql =
        QStringLiteral("SELECT B.EMPRESA, B.FUNCAO, B.SUBFUNCAO, EXTRACT(YEAR FROM A.DATAE) AS \"ANO_EMPENHO\", "
                       "COALESCE(E.NUMCONV, 'Sem Convênio') AS numconv, E.DATA AS \"DATACONV\", "
                       "B.PODER||B.ORGAO||B.UNIDADE AS \"UNIDADE\", COALESCE(A.NEMPG_XML, A.NEMPG) AS \"EMPENHO\", "
                       "A.CATEGORIA, A.GRUPO, A.MODALIDADE, A.ELEMENTO, A.DESDOBRO, B.FONCODIGO, B.PROJATIV, "
                       "CASE WHEN A.folha_ctrl_id IS NOT NULL THEN 'S' ELSE 'N' END AS \"EMPENHO_FOLHA\", "
                       "CAST(SUBSTRING(A.PRODU FROM 1 FOR 254) AS VARCHAR(254)) AS \"HISTO\", ") +
        tipoEmpenho() +
        QStringLiteral(" AS \"TIPO_EMPENHO\", A.DATAE, COALESCE(F.NUMPRO,'Sem Licitação') AS \"NUMPRO\", "
                       "COALESCE(A.CONTRATO,'Sem Contrato') AS \"CONTRATO\", "
                       "CASE WHEN C.CODTIP = '01' THEN '2' WHEN C.CODTIP = '02' THEN '1' ELSE '3' END AS \"TIPO_FORNEC\", "
                       "C.NOME, C.INSMF AS \"DOC\", PA.tipo AS \"TIPO_PROJATIV\", CA.NOME AS \"NOME_DESDOBRO\", "
                       "CAST('S' AS VARCHAR(1)) AS \"PRESTACAO\", "
                       "CASE WHEN E.CONVENIO IS NOT NULL THEN '1' WHEN A.TRANSFENTIDADE IS NOT NULL THEN '2' ELSE '3' END "
                       "AS \"DECORRENTE_TRANSF_VOLUNT\", "
                       "CASE WHEN A.LICIT LIKE '%DISPEN%' OR A.LICIT LIKE '%INEXIGIBILIDADE%' THEN '3' "
                       "WHEN A.NUMLIC IS NOT NULL THEN '2' ELSE '1' END AS \"DECORRENTE_LICITACAO\", "
                       // Contrato de um convênio de outra entidade: 3; sem convênio a comparação não é verdadeira: 1.
                       "CASE WHEN A.CONTRATO IS NOT NULL THEN CASE WHEN B.EMPRESA <> E.EMPRESA THEN '3' ELSE '1' END ELSE '2' END "
                       "AS \"DECORRENTE_CONTRATO\", "
                       "B.PROGRAMA, A.VADEM "
                       "FROM DESPES A "
                       "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                       "INNER JOIN DESFOR C ON C.CODIF = A.CODIF "
                       "LEFT JOIN DESHIS D ON D.HISTO = A.HISTO "
                       "LEFT JOIN CADCONV E ON E.CONVENIO = A.CONVENIO "
                       "LEFT JOIN CADLIC F ON F.NUMLIC = A.NUMLIC "
                       "LEFT JOIN tabprojativ PA ON PA.projativ = B.projativ "
                       "LEFT JOIN TABCATEC CA ON CA.CATEC = COALESCE(A.CATEC_ANT, A.CATEC) "
                       "WHERE B.EXTRA = 'N'") +
        QStringLiteral("  AND EXTRACT(MONTH FROM A.DATAE) = ") + g.ctx.MES +
        QStringLiteral("  AND EXTRACT(YEAR FROM A.DATAE) = ") + g.ctx.Mexer + QStringLiteral(" ") +
        QStringLiteral("  AND A.VADEM > 0 ") + QStringLiteral("  AND A.TPEM <> 'RD' ");
    g.gerarPorLeiaute(EMPENHO_REM, sql, true, verificarEmpenho);
}

} // namespace xanto
