// transferenciavoluntariaempenho.rem: os lançamentos de empenho do mês feitos sob um convênio de
// repasse (tipo '2'), de qualquer tipo e sinal.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 62 caracteres.
const Leiaute TRANSFERENCIAVOLUNTARIAEMPENHO_REM{QStringLiteral("TRANSFERENCIAVOLUNTARIAEMPENHO.REM"),
                                                 {
                                                     {"CONVENIO", coluna("CONVENIO"), "S", 20},
                                                     {"NEMPG", coluna("NEMPG"), "S", 10},
                                                     {"ANOEMPENHO", coluna("ANOEMPENHO"), "N", 4},
                                                     {"UNIDADE", coluna("UNIDADE"), "N", 6}, // unidade da ficha
                                                     {"TIPO", coluna("TIPO"), "N", 1},
                                                     {"TIPO_TRANSF", coluna("TIPO_TRANSF"), "N", 3}, // sempre 003
                                                     {"ANO_CONV", coluna("ANO_CONV"), "N", 4},
                                                     {"CNPJ_CONCEDENTE", coluna("CNPJ_CONCEDENTE"), "N", 14}, // vazio: zeros
                                                 }};

} // namespace

// The field widths add up to the 62 characters of the line: 20 + 10 + 4 + 6 + 1 + 3 + 4 + 14.
XANTO_LEIAUTE(TRANSFERENCIAVOLUNTARIAEMPENHO_REM)
XANTO_CONSTRUTOR(TRANSFERENCIAVOLUNTARIAEMPENHO)

void TRANSFERENCIAVOLUNTARIAEMPENHO(Geracao& g)
{
    // Como só entram convênios do tipo '2', o TIPO sai sempre 1.
    const QString sql =
        QStringLiteral("SELECT C.EMPRESA, B.NUMCONV AS CONVENIO, EXTRACT(YEAR FROM A.datae) AS ANOEMPENHO, "
                       "COALESCE(A.NEMPG_XML, A.NEMPG) AS NEMPG, C.PODER||C.ORGAO||C.UNIDADE AS \"UNIDADE\", "
                       "CASE WHEN B.TIPO IN (4,5,6,7) THEN '2' ELSE '1' END AS TIPO, '3' AS TIPO_TRANSF, B.ano AS \"ANO_CONV\", "
                       "'' AS CNPJ_CONCEDENTE "
                       "FROM despes A INNER JOIN cadconv B ON B.convenio = A.convenio INNER JOIN DESDIS C ON C.ficha = A.ficha "
                       "INNER JOIN tabempresa D ON D.empresa = C.empresa "
                       "WHERE B.TIPO = '2'") +
        QStringLiteral("  AND EXTRACT(MONTH FROM A.datae) = ") + g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.datae) = ") + g.ctx.Mexer;
    // There is no DISTINCT, so each DESPES row that passes the filter becomes its own line. The
    // month filter uses the empenho date A.datae, not the convenio's signing date, so an older
    // convenio reappears whenever a new empenho is launched under it. NEMPG is NEMPG_XML when that
    // is not null, otherwise NEMPG. The join with tabempresa D adds no column, but it drops fichas
    // whose EMPRESA has no row there.
    g.gerarPorLeiaute(TRANSFERENCIAVOLUNTARIAEMPENHO_REM, sql);
}

} // namespace xanto
