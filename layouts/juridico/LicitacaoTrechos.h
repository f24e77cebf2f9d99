#pragma once
// Trechos de SQL e regras comuns aos arquivos das licitações (licitacao, licitacaohistorico,
// itemlicitacao, cotacao, licitacaoempenho): a unidade orçamentária do processo, o número do item
// conforme o agrupamento do módulo Compras, a última sessão do processo, a publicação do edital e
// o período da remessa; e a conferência da unidade de medida dos itens (itemlicitacao,
// itemadesaoata, itemlicitacaodispensa).
#include "engine/Contexto.h"
#include "engine/Geracao.h"
#include "engine/Leiaute.h"

#include <QString>

namespace xanto::licitacao {

// Unidade do processo: poder, órgão e unidade do primeiro centro de custo entre os itens (CADLIC A).
// Sem ORDER BY: vale a primeira linha que a base devolver.
inline const QString UnidadeProcesso = QStringLiteral(
    "(SELECT FIRST 1 Z.PODER||Z.ORGAO||COALESCE(Z.UNIDADE,'00') FROM CENTROCUSTO Z INNER JOIN CADPROLIC X ON X.CODCCUSTO = Z.CODCCUSTO "
    "WHERE X.NUMLIC = A.NUMLIC)");

// Número do item (cadprolic A): o número agrupado quando o parâmetro de agrupamento do Compras é
// '1' (ou está vazio); sem a linha do parâmetro, o número do item.
inline const QString SeqItem = QStringLiteral(
    "CASE WHEN (SELECT COALESCE(AGRUPACAO, '1') AS \"AGRUPACAO\" FROM PARAMCOPRAS WHERE ID = 1) = '1' THEN A.item_ag ELSE A.item END");

// Licitantes só da última sessão do processo (cadprolic A, CADLIC B).
inline const QString UltimaSessao = QStringLiteral(
    "INNER JOIN PROLICS S ON S.NUMLIC = A.NUMLIC AND S.SESSAO IN (SELECT MAX(SE.SESSAO) FROM CADLIC_SESSAO SE WHERE SE.NUMLIC = B.NUMLIC) ");

// Número e data de uma publicação do tipo edital do processo `alias`.
inline QString numeroEdital(const QString& alias)
{
    return QStringLiteral("(SELECT FIRST 1 Z.NROPUBL FROM PUBLICLIC Z WHERE Z.NUMLIC = ") + alias + QStringLiteral(".NUMLIC AND Z.EDITAL = 'S')");
}
inline QString dataEdital(const QString& alias)
{
    return QStringLiteral("(SELECT FIRST 1 Z.DTPUB FROM PUBLICLIC Z WHERE Z.NUMLIC = ") + alias + QStringLiteral(".NUMLIC AND Z.EDITAL = 'S')");
}

// Condição dos processos abertos no mês e no exercício da remessa (data de abertura `alias`.DATAE),
// sem o AND inicial. O mês e o exercício chegam validados pelo motor.
inline QString abertosNoMes(const QString& alias, const ContextoGeracao& ctx)
{
    return QStringLiteral("EXTRACT(MONTH FROM ") + alias + QStringLiteral(".DATAE) = ") + ctx.MES +
           QStringLiteral("  AND EXTRACT(YEAR FROM ") + alias + QStringLiteral(".DATAE) = ") + ctx.Mexer;
}

// Período da remessa, AAAAMM: o exercício e o mês escolhido.
inline Fonte periodo()
{
    return regra([](const Consulta&, const ContextoGeracao& ctx) { return ctx.Mexer + ctx.mesNumero(); });
}

// Produto do item sem unidade de medida: registrado uma vez por arquivo; a linha vai com a unidade
// em branco.
inline void verificarUnidadeProduto(Geracao& g, const Consulta& q)
{
    if (VazioAparado(q.texto(u"UNID")))
        g.Log(QStringLiteral("UNIDADE DE MEDIDA DO PRODUTO NÃO PODE SER VAZIO"),
              QStringLiteral("MÓDULO COMPRAS - CADASTRO DE PRODUTOS - (PRODUTO N.º ") + q.texto(u"CADPRO") + QStringLiteral(")"), q.RecNo());
}

} // namespace xanto::licitacao
