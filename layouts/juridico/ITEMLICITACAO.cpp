// itemlicitacao.rem: os itens das licitações abertas no mês, com a situação de cada item na
// última sessão do processo. O item sai uma vez para cada licitante dessa sessão.
#include "engine/Geracao.h"
#include "layouts/juridico/LicitacaoTrechos.h"

namespace xanto {
namespace {

// Nas modalidades 04, 05 e 06 (COMP do processo) o TCE-AM não pede as datas de homologação e de
// publicação: vão zeradas e não são conferidas.
bool semDatas(const Consulta& q)
{
    return QStringLiteral("04,05,06").contains(StrZero(q.texto(u"MODALIDADE"), 2));
}

Fonte dataDoItem(const char16_t* coluna)
{
    return regra([coluna](const Consulta& q, const ContextoGeracao&) { return semDatas(q) ? QString() : q.texto(coluna); });
}

// 421 caracteres.
const Leiaute ITEMLICITACAO_REM{QStringLiteral("ITEMLICITACAO.REM"),
                                {
                                    {"PROCLIC", coluna("PROCLIC"), "S", 18},
                                    {"NROPUBLEDITAL", coluna("NROPUBLEDITAL"), "C", 16},
                                    {"DTPUBEDITAL", coluna("DTPUBEDITAL"), "D", 8},
                                    {"SEQITEM", coluna("SEQITEM"), "N", 5},
                                    {"NOME", coluna("NOME"), "C", 300},
                                    {"QTDE", coluna("QTDE"), "V", 16},
                                    {"DTHOM", dataDoItem(u"DTHOM"), "D", 8},
                                    {"DTPUB", dataDoItem(u"DTPUB"), "D", 8},
                                    {"UNID", coluna("UNID"), "C", 30},
                                    {"STATUSITEM", coluna("STATUSITEM"), "N", 2},
                                    {"LOTELIC", coluna("LOTELIC"), "S", 10},
                                }};

void verificar(Geracao& g, const Consulta& q)
{
    licitacao::verificarUnidadeProduto(g, q);
    if (semDatas(q))
        return;
    const QString zerada = QStringLiteral("00000000");
    const QString proclic = q.texto(u"PROCLIC");
    if (Ret(QStringLiteral("D"), q.texto(u"DTPUB"), 8) == zerada)
        g.Log(QStringLiteral("DATA DE PUBLICAÇÃO DA LICITAÇÃO NÃO PODE SER VAZIO"),
              QStringLiteral("MÓDULO COMPRAS - CADASTRO DE LICITAÇÕES - PUBLICAÇÕES (LICITAÇÃO N.º ") + proclic + QStringLiteral(")"), q.RecNo());
    if (Ret(QStringLiteral("D"), q.texto(u"DTHOM"), 8) == zerada)
        g.Log(QStringLiteral("DATA DE HOMOLOGAÇÃO DA LICITAÇÃO NÃO PODE SER VAZIO"),
              QStringLiteral("MÓDULO COMPRAS - CADASTRO DE LICITAÇÕES (LICITAÇÃO N.º ") + proclic + QStringLiteral(")"), q.RecNo());
}

// Situação do item na última sessão: a do próprio item, senão a do seu lote (D desclassificado 2,
// F fracassado ou N não aceito 3, qualquer outra 1); sem registro, 5 nas modalidades 4 a 7 do
// COMP e 1 nas demais.
QString situacaoDoItem()
{
    const QString mapa = QStringLiteral("CASE W.ACEITO WHEN 'D' THEN '2' WHEN 'F' THEN '3' WHEN 'N' THEN '3' ELSE '1' END");
    return QStringLiteral("COALESCE((SELECT FIRST 1 ") + mapa +
           QStringLiteral(" FROM CADPRO_STATUS W WHERE W.numlic = A.numlic AND W.sessao = S.sessao AND W.item = A.item), (SELECT FIRST 1 ") + mapa +
           QStringLiteral(" FROM CADPRO_STATUS W WHERE W.numlic = A.numlic AND W.sessao = S.sessao AND W.lotelic = A.lotelic), "
                          "CASE WHEN B.comp IN ('4','5','6','7') THEN '5' ELSE '1' END)");
}

} // namespace

XANTO_LEIAUTE(ITEMLICITACAO_REM)
XANTO_CONSTRUTOR(ITEMLICITACAO)

void ITEMLICITACAO(Geracao& g)
{
    const QString B = QStringLiteral("B");
    const QString sql =
        QStringLiteral("SELECT B.EMPRESA, B.proclic, B.numpro, A.quan1 AS \"QTDE\", A.LOTELIC, B.COMP as Modalidade, B.dthom, "
                       "(SELECT FIRST 1 Z.DTPUB FROM PUBLICLIC Z WHERE Z.NUMLIC = B.NUMLIC AND Z.EDITAL IS NULL) AS \"DTPUB\", ") +
        licitacao::numeroEdital(B) + QStringLiteral(" AS \"NROPUBLEDITAL\", ") + licitacao::dataEdital(B) + QStringLiteral(" AS \"DTPUBEDITAL\", ") +
        licitacao::SeqItem + QStringLiteral(" AS \"SEQITEM\", ") + situacaoDoItem() +
        QStringLiteral(" AS \"STATUSITEM\", A.CADPRO, C.unid1 AS \"UNID\", C.disc1 AS \"NOME\", A.vamed1 AS \"VALOR\" "
                       "FROM cadprolic A INNER JOIN CADLIC B ON B.numlic = A.numlic INNER JOIN CADEST C ON C.cadpro = A.cadpro ") +
        licitacao::UltimaSessao + QStringLiteral("WHERE B.modlic NOT IN ('DIS1','DIS8','INE9')  AND ") + licitacao::abertosNoMes(B, g.ctx);
    g.gerarPorLeiaute(ITEMLICITACAO_REM, sql, true, verificar);
}

} // namespace xanto
