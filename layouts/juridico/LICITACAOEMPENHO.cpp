// licitacaoempenho.rem: os empenhos emitidos sob cada processo aberto no mês, dispensas e
// inexigibilidades incluídas. O mês é o da abertura do processo, não o do empenho: um empenho
// emitido meses depois aparece na remessa do mês da licitação.
#include "engine/Geracao.h"
#include "layouts/juridico/LicitacaoTrechos.h"

namespace xanto {
namespace {

// 39 caracteres.
const Leiaute LICITACAOEMPENHO_REM{QStringLiteral("LICITACAOEMPENHO.REM"),
                                   {
                                       {"PROCLIC", coluna("PROCLIC"), "S", 18},
                                       {"EMPENHO", coluna("EMPENHO"), "S", 10},
                                       {"ANO_EMPENHO", coluna("ANO_EMPENHO"), "N", 4},
                                       {"UNIDADE", coluna("UNIDADE"), "N", 6},
                                       {"TIPO_PROC", coluna("TIPO_PROC"), "N", 1}, // 2 dispensa ou inexigibilidade, 1 licitação
                                   }};

} // namespace

XANTO_LEIAUTE(LICITACAOEMPENHO_REM)
XANTO_CONSTRUTOR(LICITACAOEMPENHO)

void LICITACAOEMPENHO(Geracao& g)
{
    const QString sql = QStringLiteral("SELECT B.proclic, COALESCE(D.NEMPG_XML, D.NEMPG) AS EMPENHO, E.PODER||E.ORGAO||E.UNIDADE AS UNIDADE, "
                                       "EXTRACT(YEAR FROM D.DATAE) AS ANO_EMPENHO, B.empresa, "
                                       "CASE WHEN B.MODLIC IN ('DIS1','DIS8','INE9') THEN '2' ELSE '1' END AS TIPO_PROC "
                                       "FROM CADLIC B INNER JOIN DESPES D ON D.NUMLIC = B.NUMLIC INNER JOIN DESDIS E ON E.FICHA = D.FICHA "
                                       "WHERE ") +
                        licitacao::abertosNoMes(QStringLiteral("B"), g.ctx);
    g.gerarPorLeiaute(LICITACAOEMPENHO_REM, sql);
}

} // namespace xanto
