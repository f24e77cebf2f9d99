// contrato.rem: os contratos assinados no mês e os termos aditivos lançados no mês, no mesmo
// leiaute; o campo TIPOCONTRATO separa um do outro (01 contrato, 02 aditivo). O aditivo leva o
// número de sequência do termo, dado na abertura do módulo.
#include "engine/Geracao.h"

namespace xanto {
namespace {

Leiaute montarLeiaute()
{
    Leiaute l{QStringLiteral("CONTRATO.REM"),
              {
                  {"UNIDADE", coluna("UNIDADE"), "N", 6},
                  {"CODIGO", coluna("CODIGO"), "C", 16}, // aditivo: o código do termo
                  {"VALCON", coluna("VALCON"), "V", 16}, // aditivo: o valor sem sinal
                  {"DTASSI", coluna("DTASSI"), "D", 8},  // aditivo: a data de lançamento
                  {"OBJETI", coluna("OBJETI"), "C", 300},
                  {"NPROLI", coluna("NPROLI"), "C", 18},
                  {"MOEDA", coluna("MOEDA"), "N", 3},
                  {"TIPO_FORNEC", coluna("TIPO_FORNEC"), "N", 1},
                  {"DOC", coluna("DOC"), "N", 14},
                  {"NOME", coluna("NOME"), "C", 50},
                  {"VIGENF", coluna("VIGENF"), "D", 8}, // aditivo: a data de encerramento do termo
                  {"DIARIO", coluna("DIARIO"), "N", 6},
                  {"DTPUBL", coluna("DTPUBL"), "D", 8},
                  {"RECEBE", coluna("RECEBE"), "C", 1},
              }};
    // Sete grupos reservados pelo TCE-AM (texto e duas datas), que o sistema não preenche.
    for (int grupo = 1; grupo <= 7; ++grupo) {
        const QByteArray n = QByteArray::number(grupo);
        l.campos.append({QByteArray("RESERVADO_TEXTO" + n).constData(), constante(""), "C", 60});
        l.campos.append({QByteArray("RESERVADO_DATA" + n + "A").constData(), constante(""), "D", 8});
        l.campos.append({QByteArray("RESERVADO_DATA" + n + "B").constData(), constante(""), "D", 8});
    }
    l.campos.append({
        {"TIPOCONTRATO", coluna("TIPOCONTRATO"), "N", 2},
        {"CONTRATO_SUP", coluna("CONTRATO_SUP"), "C", 16},
        {"SEQ_TERMO", coluna("SEQ_TERMO"), "N", 2},          // aditivo ainda sem número: "00"
        {"TIPO_HIST", coluna("TIPO_HIST"), "N", 1},          // contrato: "0"
        {"TIPOADITIVO", coluna("TipoAditivo"), "C", 1},      // contrato: espaço
        {"RESERVADO_NUMERO", constante("0"), "N", 14},
        {"TIPO_LICITA", coluna("TIPO_LICITA"), "N", 1},
        {"TIPOCO", coluna("TIPOCO"), "N", 2},                // sem correspondência: "00"
        {"NUMERO_ATA", coluna("NUMERO_ATA"), "C", 18},
        {"PERIODO", regra([](const Consulta&, const ContextoGeracao& ctx) { return ctx.Mexer + ctx.mesNumero(); }), "N", 6},
    });
    return l;
}

// 1050 caracteres.
const Leiaute CONTRATO_REM = montarLeiaute();

// Códigos do TCE-AM calculados na consulta, iguais para contrato e aditivo:
//   TIPO_FORNEC: 2 pessoa jurídica (CODTIP 01), 1 física (02), 3 outros;
//   TIPO_LICITA: 4 adesão a ata de registro de preços, 3 dispensa ou inexigibilidade, 2 licitação,
//     1 outros, pelo fundamento legal (o teste da dispensa vem antes do da licitação);
//   TIPOCO: tipo do contrato na tabela do tribunal (01; 02 e 03 -> 02; 04 -> 03; 06 -> 04; 08 -> 05).
// Unidade: a da primeira dotação do contrato; sem dotação, a unidade padrão da entidade.
const QString COLUNAS_COMUNS = QStringLiteral(
    "COALESCE((SELECT FIRST 1 COALESCE(Z.CODLO, '') FROM CONTRATOS_DOTACAO Z WHERE Z.CONTRATO = A.CODIGO), ENT.CODLO_TCE) AS \"UNIDADE\", ");
const QString COLUNAS_CODIGOS = QStringLiteral(
    "CASE WHEN B.CODTIP = '01' THEN '2' WHEN B.CODTIP = '02' THEN '1' ELSE '3' END AS \"TIPO_FORNEC\", "
    "CASE WHEN A.ATAREGPRECO = 'S' THEN '4' WHEN A.FLEGAL LIKE '%DISPENSA%' OR A.FLEGAL LIKE '%INEXIGIBILI%' THEN '3' "
    "WHEN A.FLEGAL LIKE '%LICITA%' THEN '2' ELSE '1' END AS \"TIPO_LICITA\", "
    "CASE WHEN A.ATAREGPRECO = 'S' THEN A.NPROLI ELSE '' END AS \"NUMERO_ATA\", "
    "CASE WHEN A.TIPOCO = '01' THEN '01' WHEN A.TIPOCO IN ('02','03') THEN '02' WHEN A.TIPOCO = '04' THEN '03' "
    "WHEN A.TIPOCO = '06' THEN '04' WHEN A.TIPOCO = '08' THEN '05' ELSE '' END AS \"TIPOCO\", ");
const QString COLUNAS_FIM = QStringLiteral("SUBSTRING(A.CODIGO FROM 1 FOR 4) AS \"DIARIO\", A.DTPUBL, 'N' AS \"RECEBE\" ");

void verificar(Geracao& g, const Consulta& q)
{
    if (VazioAparado(q.texto(u"UNIDADE")))
        g.Log(QStringLiteral("UNIDADE ORÇAMENTÁRIA DO CONTRATO NÃO PODE SER VAZIO. INFORME A UNIDADE PADRÃO PARA A ENTIDADE."),
              QStringLiteral("MÓDULO TCE AM - MENU CONFIGURAÇÕES > BOTÃO ENTIDADES"), q.RecNo());
    const QString resolver =
        QStringLiteral("MÓDULO CONTAS - MENU CADASTROS AUXILIARES > CONTRATOS - (CONTRATO N.º ") + q.texto(u"CODIGO") + QStringLiteral(")");
    if (VazioAparado(q.texto(u"DTASSI")))
        g.Log(QStringLiteral("DATA DE ASSINATURA DO CONTRATO NÃO PODE SER VAZIO"), resolver, q.RecNo());
    if (VazioAparado(q.texto(u"OBJETI")))
        g.Log(QStringLiteral("OBJETIVO DO CONTRATO NÃO PODE SER VAZIO"), resolver, q.RecNo());
    if (VazioAparado(q.texto(u"VIGENF")))
        g.Log(QStringLiteral("DATA DO ENCERRAMENTO DO CONTRATO NÃO PODE SER VAZIO"), resolver, q.RecNo());
}

} // namespace

XANTO_LEIAUTE(CONTRATO_REM)
XANTO_CONSTRUTOR(CONTRATO)

void CONTRATO(Geracao& g)
{
    // Os contratos assinados no mês e, na mesma consulta, os aditivos lançados no mês; sem ordem:
    // as linhas saem como a união as devolve.
    const QString contratos =
        QStringLiteral("SELECT '1' AS \"TIPOCONTRATO\", A.EMPRESA, A.CODIGO, '' AS \"CONTRATO_SUP\", COALESCE(A.VALCON,0) AS \"VALCON\", "
                       "'' AS \"TipoAditivo\", ") +
        COLUNAS_COMUNS + QStringLiteral("A.DTASSI, A.OBJETI, A.NPROLI, '001' AS \"MOEDA\", '0' AS \"SEQ_TERMO\", '' AS \"TIPO_HIST\", ") +
        COLUNAS_CODIGOS + QStringLiteral("B.INSMF AS \"DOC\", B.NOME, A.VIGENF, ") + COLUNAS_FIM +
        QStringLiteral("FROM CONTRATOS A INNER JOIN DESFOR B ON B.CODIF = A.CODIF LEFT JOIN TABEMPRESA ENT ON ENT.EMPRESA = A.EMPRESA "
                       "WHERE EXTRACT(MONTH FROM A.DTASSI) = ") +
        g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.DTASSI) = ") + g.ctx.Mexer;
    // Aditivo: valor sem sinal, com o sentido em TipoAditivo (1 acréscimo, 2 supressão, 3 sem
    // valor) e o histórico em TIPO_HIST (1 só prazo, 2 só valor, 3 valor e prazo, 4 outros).
    const QString aditivos =
        QStringLiteral("SELECT '2', A.EMPRESA, AD.TERMO, AD.CONTRATO, "
                       "CASE WHEN AD.VALOR < 0 THEN COALESCE(AD.VALOR,0) * -1 ELSE COALESCE(AD.VALOR,0) END, "
                       "CASE WHEN AD.VALOR > 0 THEN '1' WHEN AD.VALOR < 0 THEN '2' ELSE '3' END, ") +
        COLUNAS_COMUNS +
        QStringLiteral("AD.DTLAN, CAST(SUBSTRING(AD.DESCRICAO FROM 1 FOR 60) AS VARCHAR(60)), A.NPROLI, '001', AD.SEQ_TERMO, "
                       "CASE WHEN AD.VALOR IS NULL AND AD.DATAENCERRAMENTO IS NOT NULL THEN '1' "
                       "WHEN AD.VALOR <> 0 AND AD.DATAENCERRAMENTO IS NULL THEN '2' "
                       "WHEN AD.VALOR <> 0 AND AD.DATAENCERRAMENTO IS NOT NULL THEN '3' ELSE '4' END, ") +
        COLUNAS_CODIGOS + QStringLiteral("B.INSMF, B.NOME, AD.DATAENCERRAMENTO, ") + COLUNAS_FIM +
        QStringLiteral("FROM CONTRATOS A INNER JOIN CONTRATOSADITAMENTO AD ON AD.CONTRATO = A.CODIGO INNER JOIN DESFOR B ON B.CODIF = A.CODIF "
                       "LEFT JOIN TABEMPRESA ENT ON ENT.EMPRESA = A.EMPRESA WHERE  EXTRACT(MONTH FROM AD.DTLAN) = ") +
        g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM AD.DTLAN) = ") + g.ctx.Mexer;
    g.gerarPorLeiaute(CONTRATO_REM, contratos + QStringLiteral(" UNION ALL ") + aditivos, true, verificar);
}

} // namespace xanto
