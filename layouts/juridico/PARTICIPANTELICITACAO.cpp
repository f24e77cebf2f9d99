// participantelicitacao.rem: os participantes da última sessão de cada processo de compra aberto
// no mês, exceto os de compra direta (comp '5' e '6').
#include "engine/Consulta.h"
#include "engine/Geracao.h"

namespace xanto {
namespace {

// 99 caracteres.
const Leiaute PARTICIPANTELICITACAO_REM{QStringLiteral("PARTICIPANTELICITACAO.REM"),
                                        {
                                            {"PROCLIC", coluna("PROCLIC"), "S", 18},
                                            {"CNPJCREDOR", coluna("CNPJCREDOR"), "N", 14},
                                            {"TIPO_FORNEC", coluna("TIPO_FORNEC"), "N", 1}, // 2 jurídica, 1 física, 3 outro
                                            {"NOME", coluna("NOME"), "C", 50},
                                            {"PARTICIPANTE", coluna("PARTICIPANTE"), "N", 1}, // sempre 1
                                            {"ZEROS", constante(""), "N", 14},
                                            {"CONVIDADO", coluna("CONVIDADO"), "C", 1}, // S quando é convite
                                        }};

} // namespace

XANTO_LEIAUTE(PARTICIPANTELICITACAO_REM)
XANTO_CONSTRUTOR(PARTICIPANTELICITACAO)

void PARTICIPANTELICITACAO(Geracao& g)
{
    const QString sql =
        QStringLiteral("SELECT DISTINCT A.EMPRESA, A.PROCLIC, C.nome, '1' AS \"PARTICIPANTE\", "
                       "REPLACE(REPLACE(REPLACE(C.insmf,'.',''),'-',''),'/','') AS CNPJCREDOR, "
                       "CASE WHEN C.CODTIP = '01' THEN '2' WHEN C.CODTIP = '02' THEN '1' ELSE '3' END AS TIPO_FORNEC, "
                       "CASE WHEN A.LICIT LIKE '%CONVITE%' THEN 'S' ELSE 'N' END AS CONVIDADO "
                       "FROM cadlic A INNER JOIN PROLICS E ON E.NUMLIC = A.NUMLIC AND E.SESSAO IN "
                       "(SELECT MAX(SE.SESSAO) FROM CADLIC_SESSAO SE WHERE SE.NUMLIC = E.NUMLIC) "
                       "INNER JOIN desfor C ON C.codif = E.codif "
                       "WHERE A.comp NOT IN ('5', '6') AND ") +
        QStringLiteral("EXTRACT(MONTH FROM A.DATAE) = ") + g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.DATAE) = ") + g.ctx.Mexer +
        // O intervalo deixa o índice da data de abertura escolher os processos do mês; só com os
        // EXTRACT o Firebird lê o cadastro inteiro, e numa base grande muda de plano.
        intervaloDoMesNaGeracao(QStringLiteral("A.DATAE"), g.ctx.MES, g.ctx.Mexer);
    g.gerarPorLeiaute(PARTICIPANTELICITACAO_REM, sql);
}

} // namespace xanto
