// cotacao.rem: os preços cotados na coleta de preços de cada item das licitações abertas no mês,
// por fornecedor consultado, marcando o vencedor do item. Fora os pregões (COMP 5 e 6).
#include "engine/Geracao.h"
#include "layouts/juridico/LicitacaoTrechos.h"

namespace xanto {
namespace {

// 106 caracteres.
const Leiaute COTACAO_REM{QStringLiteral("COTACAO.REM"),
                          {
                              {"TIPOVALOR", coluna("TIPOVALOR"), "S", 1},
                              {"PROCLIC", coluna("PROCLIC"), "S", 18},
                              {"NROPUBLEDITAL", coluna("NROPUBLEDITAL"), "C", 16},
                              {"DTPUBEDITAL", coluna("DTPUBEDITAL"), "D", 8},
                              {"TIPO_FORNEC", coluna("TIPO_FORNEC"), "N", 1},
                              {"DOC", coluna("DOC"), "N", 14},
                              {"SEQITEM", coluna("SEQITEM"), "N", 5},
                              {"VALORCOTADO", coluna("VALORCOTADO"), "V", 16},
                              {"SITUPART", coluna("SITUPART"), "S", 1},
                              {"QTDE", coluna("QTDE"), "V", 16},
                              {"LOTELIC", coluna("LOTELIC"), "S", 10},
                          }};

} // namespace

XANTO_LEIAUTE(COTACAO_REM)
XANTO_CONSTRUTOR(COTACAO)

void COTACAO(Geracao& g)
{
    // Tipo de fornecedor do TCE-AM: 1 pessoa física (CODTIP 02), 2 jurídica (01), 3 outros. O valor
    // cotado vem de cada linha de valores do item; quem é o vencedor dela sai "V", os demais "P".
    const QString B = QStringLiteral("B");
    const QString sql =
        QStringLiteral("SELECT DISTINCT ") + licitacao::numeroEdital(B) + QStringLiteral(" AS \"NROPUBLEDITAL\", ") + licitacao::dataEdital(B) +
        QStringLiteral(" AS \"DTPUBEDITAL\", 'E' AS \"TIPOVALOR\", B.proclic, H.insmf AS \"DOC\", A.lotelic, B.empresa, "
                       "CASE WHEN H.CODTIP = '01' THEN '2' WHEN H.CODTIP = '02' THEN '1' ELSE '3' END AS \"TIPO_FORNEC\", ") +
        licitacao::SeqItem +
        QStringLiteral(" AS \"SEQITEM\", G.vlruni AS \"VALORCOTADO\", E.qtd AS \"QTDE\", "
                       "CASE WHEN F.codif = G.ganhou THEN 'V' ELSE 'P' END AS \"SITUPART\" "
                       "FROM cadprolic A INNER JOIN CADLIC B ON B.numlic = A.numlic INNER JOIN CADEST C ON C.cadpro = A.cadpro ") +
        licitacao::UltimaSessao +
        QStringLiteral("INNER JOIN cadorc D ON D.numorc = A.numorc INNER JOIN icadorc E ON E.numorc = A.numorc AND E.item = A.item "
                       "INNER JOIN fcadorc F ON F.numorc = A.numorc INNER JOIN vcadorc G ON G.numorc = A.numorc AND G.item = A.item "
                       "INNER JOIN DESFOR H ON H.codif = F.codif "
                       "WHERE B.comp NOT IN ('5', '6')  AND ") +
        licitacao::abertosNoMes(B, g.ctx);
    g.gerarPorLeiaute(COTACAO_REM, sql);
}

} // namespace xanto
