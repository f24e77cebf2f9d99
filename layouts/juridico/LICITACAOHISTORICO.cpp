// licitacaohistorico.rem: as publicações de cada processo aberto no mês (o edital e o diário
// oficial) e a data de envio. Diferente do licitacao.rem, lista também as dispensas e
// inexigibilidades.
#include "engine/Geracao.h"
#include "layouts/juridico/LicitacaoTrechos.h"

namespace xanto {
namespace {

// 52 caracteres.
const Leiaute LICITACAOHISTORICO_REM{QStringLiteral("LICITACAOHISTORICO.REM"),
                                     {
                                         {"UNIDADE", coluna("UNIDADE"), "N", 6},
                                         {"PROCLIC", coluna("PROCLIC"), "S", 18},
                                         {"NROEDITAL", coluna("NROEDITAL"), "N", 6},
                                         {"DTEDITAL", coluna("DTEDITAL"), "D", 8},
                                         {"NRODIARIO", coluna("NRODIARIO"), "N", 6},
                                         {"DTENV", coluna("DTENV"), "D", 8},
                                     }};

// Runs for each row of the query below, since it is passed to gerarPorLeiaute. The two checks are
// independent, so one process can log both messages. Each message points at the same publications
// screen and carries the process number and the row's RecNo.
void verificar(Geracao& g, const Consulta& q)
{
    const QString resolver = QStringLiteral("MÓDULO COMPRAS - CADASTRO DE LICITAÇÕES - PUBLICAÇÕES (LICITAÇÃO N.º ") +
                             q.texto(u"PROCLIC") + QStringLiteral(")");
    // NRODIARIO is the number of the first publication whose type, upper-cased, contains DIÁRIO
    // OFICIAL. This check reports the processes with no such number.
    if (VazioAparado(q.texto(u"NRODIARIO")))
        g.Log(QStringLiteral("NÚMERO DE PUBLICAÇÃO DE DIÁRIO OFICIAL DA LICITAÇÃO NÃO PODE SER VAZIO"), resolver, q.RecNo());
    // Only the edital date is checked, not NROEDITAL. Both come from the first publication marked
    // EDITAL = 'S'.
    if (VazioAparado(q.texto(u"DTEDITAL")))
        g.Log(QStringLiteral("DATA DE PUBLICAÇÃO DO TIPO EDITAL DA LICITAÇÃO NÃO PODE SER VAZIO"), resolver, q.RecNo());
}

} // namespace

XANTO_LEIAUTE(LICITACAOHISTORICO_REM)
XANTO_CONSTRUTOR(LICITACAOHISTORICO)

void LICITACAOHISTORICO(Geracao& g)
{
    // The alias must be A because UnidadeProcesso is written against A.NUMLIC and the FROM below
    // names CADLIC A.
    const QString A = QStringLiteral("A");
    // The subqueries use FIRST 1 without ORDER BY, so when several publications match, whichever
    // row the database returns first wins.
    const QString sql = QStringLiteral("SELECT DISTINCT ") + licitacao::UnidadeProcesso + QStringLiteral(" AS \"UNIDADE\", A.PROCLIC, A.EMPRESA, A.DTENV, ") +
                        QStringLiteral("(SELECT FIRST 1 Z.NROPUBL FROM PUBLICLIC Z WHERE Z.NUMLIC = A.NUMLIC AND UPPER(Z.TIPOPUBL) LIKE '%DIÁRIO OFICIAL%') "
                                       "AS \"NRODIARIO\", ") +
                        licitacao::numeroEdital(A) + QStringLiteral(" AS \"NROEDITAL\", ") + licitacao::dataEdital(A) +
                        QStringLiteral(" AS \"DTEDITAL\" FROM CADLIC A WHERE ") + licitacao::abertosNoMes(A, g.ctx);
    g.gerarPorLeiaute(LICITACAOHISTORICO_REM, sql, true, verificar);
}

} // namespace xanto
