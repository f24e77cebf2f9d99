// transferenciavoluntaria.rem: os convênios de repasse (tipo '2') assinados no mês e os termos
// aditivos lançados no mês, com o convenente, a conta do convênio, o valor e a autoridade da
// entidade concedente. Convênio sem credor concedente cadastrado fica de fora (junção interna).
#include "engine/Consulta.h"
#include "engine/Geracao.h"

namespace xanto {
namespace {

Fonte periodoRemessa()
{
    return regra([](const Consulta&, const ContextoGeracao& ctx) { return ctx.Mexer + ctx.mesNumero(); });
}

// A especificação vai sem os brancos das pontas.
Fonte especificacao()
{
    return regra([](const Consulta& q, const ContextoGeracao&) { return Aparado(q.texto(u"ESPECIF")); });
}

// 1247 caracteres.
const Leiaute TRANSFERENCIAVOLUNTARIA_REM{
    QStringLiteral("TRANSFERENCIAVOLUNTARIA.REM"),
    {
        {"UNIDADE", coluna("UNIDADE"), "N", 6}, // unidade padrão da entidade
        {"CNPJ_CONVENENTE", coluna("CNPJ_CONVENENTE"), "N", 14},
        {"CONVENIO", coluna("CONVENIO"), "S", 20},          // número do convênio ou termo do aditivo
        {"TIPO_TRANSF", coluna("TIPO_TRANSF"), "N", 3},     // 003 convênio; 009, 010, 011 aditivo
        {"CONVENIO_SUPERIOR", coluna("CONVENIO_SUPERIOR"), "S", 20}, // o convênio do aditivo
        {"ANO", coluna("ANO"), "N", 4},
        {"DATA", coluna("DATA"), "D", 8},
        {"DATA_INICIO", coluna("DATA"), "D", 8}, // a mesma data de novo
        {"DTVENC", coluna("DTVENC"), "D", 8},
        {"DTPUB", coluna("DTPUB"), "D", 8},
        {"ZEROS_1", constante("0"), "N", 3},
        {"ESPECIF", especificacao(), "C", 300},
        {"BANCO", coluna("BANCO"), "N", 4},
        {"AGENCIA", coluna("AGENCIA"), "N", 6},
        {"CONTA", coluna("CONTA"), "C", 10},
        {"VALOR", coluna("VALOR"), "V", 18},
        {"TIPO_CONTRAPARTIDA", coluna("TIPO_CONTRAPARTIDA"), "N", 1}, // sempre 4
        {"BRANCOS_1", constante(""), "C", 300},
        // A contrapartida vai como texto, na forma em que a base a entrega ("1500,5"), e não como valor.
        {"VALORCONTRAPARTIDA", coluna("VALORCONTRAPARTIDA"), "C", 18},
        {"VALORCONTRAPARTIDA_2", coluna("VALORCONTRAPARTIDA"), "C", 18},
        {"BRANCOS_2", constante(""), "C", 50},
        {"BRANCOS_3", constante(""), "C", 60},
        {"BRANCOS_4", constante(""), "C", 11},
        {"BRANCOS_5", constante(""), "C", 50},
        {"BRANCOS_6", constante(""), "C", 50},
        {"BRANCOS_7", constante(""), "C", 60},
        {"BRANCOS_8", constante(""), "C", 11},
        {"BRANCOS_9", constante(""), "C", 50},
        {"RESP_CONCEDENTE", coluna("RESP_CONCEDENTE"), "C", 50},
        {"CPF_RESP_CONCEDENTE", coluna("CPF_RESP_CONCEDENTE"), "C", 11}, // como está na base, cortado em 11
        {"BRANCOS_10", constante(""), "C", 50},
        {"BRANCOS_11", constante(""), "C", 11},
        {"PERIODO", periodoRemessa(), "N", 6},
    }};

} // namespace

XANTO_LEIAUTE(TRANSFERENCIAVOLUNTARIA_REM)
XANTO_CONSTRUTOR(TRANSFERENCIAVOLUNTARIA)

void TRANSFERENCIAVOLUNTARIA(Geracao& g)
{
    // Convênios assinados no mês.
    const QString convenios =
        QStringLiteral("SELECT DISTINCT '3' AS TIPO_TRANSF, A.EMPRESA, A.NUMCONV AS CONVENIO, '' AS CONVENIO_SUPERIOR, A.ANO, "
                       "ENT.CODLO_TCE AS UNIDADE, CAST(A.DATA AS DATE) AS DATA, CAST(A.DTVENC AS DATE) AS DTVENC, "
                       "CAST(A.DTPUB AS DATE) AS DTPUB, A.ESPECIF, B.BANCO, B.AGENCIA, B.CONTA, "
                       "REPLACE(REPLACE(REPLACE(FAV.INSMF,'.',''),'-',''),'/','') AS CNPJ_CONVENENTE, "
                       "ENT.NOME_AUTORID AS RESP_CONCEDENTE, ENT.CPF_AUTORID AS CPF_RESP_CONCEDENTE, A.VALOR, "
                       "'4' AS TIPO_CONTRAPARTIDA, A.VALORCONTRAPARTIDA "
                       "FROM CADCONV A INNER JOIN TABEMPRESA ENT ON ENT.EMPRESA = A.EMPRESA "
                       "INNER JOIN DESFOR FAV ON FAV.CODIF = A.CODIF INNER JOIN DESFOR CONC ON CONC.CODIF = A.CODIF_CONC "
                       "LEFT JOIN DESCON B ON B.CONTA = A.CONTA "
                       "WHERE A.TIPO = '2'") +
        QStringLiteral("  AND EXTRACT(MONTH FROM A.DATA) = ") + g.ctx.MES + QStringLiteral(" AND EXTRACT(YEAR FROM A.DATA) = ") + g.ctx.Mexer;
    // Aditivos lançados no mês: 9 acréscimo de valor sem encerramento, 10 encerramento sem valor,
    // 11 os demais (valor e encerramento juntos, ou valor nulo).
    const QString aditivos =
        QStringLiteral("SELECT DISTINCT CASE WHEN (A.DATAENCERRAMENTO IS NULL) AND A.VALOR <> 0 THEN '9' "
                       "WHEN (A.DATAENCERRAMENTO IS NOT NULL) AND A.VALOR = 0 THEN '10' ELSE '11' END AS TIPO_TRANSF, "
                       "D.EMPRESA, A.TERMO AS CONVENIO, D.NUMCONV AS CONVENIO_SUPERIOR, D.ANO, ENT.CODLO_TCE AS UNIDADE, "
                       "CAST(A.DTLAN AS DATE) AS DATA, CAST(A.DATAENCERRAMENTO AS DATE) AS DTVENC, CAST(A.DTPUBL AS DATE) AS DTPUB, "
                       "CAST(SUBSTRING(A.DESCRICAO FROM 1 FOR 300) AS VARCHAR(300)) AS ESPECIF, B.BANCO, B.AGENCIA, B.CONTA, "
                       "REPLACE(REPLACE(REPLACE(C.INSMF,'.',''),'-',''),'/','') AS CNPJ_CONVENENTE, "
                       "ENT.NOME_AUTORID AS RESP_CONCEDENTE, ENT.CPF_AUTORID AS CPF_RESP_CONCEDENTE, A.VALOR, "
                       "'4' AS TIPO_CONTRAPARTIDA, CAST(0 AS NUMERIC(18,2)) AS VALORCONTRAPARTIDA "
                       "FROM CADCONVADITAMENTO A INNER JOIN CADCONV D ON D.CONVENIO = A.CONVENIO "
                       "INNER JOIN TABEMPRESA ENT ON ENT.EMPRESA = D.EMPRESA INNER JOIN DESFOR C ON C.CODIF = D.CODIF "
                       "INNER JOIN DESFOR CONC ON CONC.CODIF = D.CODIF_CONC LEFT JOIN DESCON B ON B.CONTA = D.CONTA "
                       "WHERE") +
        QStringLiteral(" D.TIPO = '2' ") + QStringLiteral(" AND EXTRACT(MONTH FROM A.DTLAN) = ") + g.ctx.MES +
        QStringLiteral(" AND EXTRACT(YEAR FROM A.DTLAN) = ") + g.ctx.Mexer;
    g.gerarPorLeiaute(TRANSFERENCIAVOLUNTARIA_REM, convenios + QStringLiteral(" ") + QStringLiteral("UNION ALL ") + QStringLiteral(" ") + aditivos);
}

} // namespace xanto
