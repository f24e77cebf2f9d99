// contratoempenho.rem: os empenhos do mês ligados a um contrato cadastrado, uma linha por
// contrato, unidade e número de empenho.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 36 caracteres.
const Leiaute CONTRATOEMPENHO_REM{QStringLiteral("CONTRATOEMPENHO.REM"),
                                  {
                                      {"CONTRATO", coluna("CONTRATO"), "C", 16},
                                      {"NEMPG", coluna("NEMPG"), "S", 10},
                                      {"ANO_EMPENHO", coluna("ANO_EMPENHO"), "N", 4},
                                      {"UNIDADE", coluna("UNIDADE"), "S", 6}, // completado com espaços, não zeros
                                  }};

} // namespace

XANTO_LEIAUTE(CONTRATOEMPENHO_REM)
XANTO_CONSTRUTOR(CONTRATOEMPENHO)

void CONTRATOEMPENHO(Geracao& g)
{
    // Só os empenhos (valor positivo) de fichas orçamentárias, emitidos no mês.
    const QString sql = QStringLiteral("SELECT DISTINCT A.CONTRATO, B.PODER||B.ORGAO||B.UNIDADE AS \"UNIDADE\", B.EMPRESA, "
                                       "EXTRACT(YEAR FROM A.datae) AS \"ANO_EMPENHO\", COALESCE(A.NEMPG_XML, A.NEMPG) AS NEMPG "
                                       "FROM DESPES A INNER JOIN desdis B ON B.FICHA = A.ficha INNER JOIN contratos E ON E.codigo = A.contrato "
                                       "WHERE B.extra = 'N'  AND A.vadem > 0  AND EXTRACT(MONTH FROM A.DATAE) = ") +
                        g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.DATAE) = ") + g.ctx.Mexer + QStringLiteral(" ORDER BY 1,2 ");
    g.gerarPorLeiaute(CONTRATOEMPENHO_REM, sql);
}

} // namespace xanto
