// movdotmensal.rem: as alterações da dotação no mês (créditos suplementares, especiais e
// extraordinários e as anulações que os cobrem), por decreto. Uma linha por classificação da
// ficha, decreto, data do decreto e evento, com o valor líquido: reforços e reduções do mesmo
// grupo se compensam, e o sentido da alteração segue o sinal da soma.
#include "engine/Geracao.h"

#include <initializer_list>

namespace xanto {
namespace {

struct RegraCaso {
    const char* condicao;
    const char* resultado;
};

// CASE da primeira regra verdadeira; os resultados vão como literais de texto.
QString casoPrimeiraRegra(std::initializer_list<RegraCaso> regras, const char* senao)
{
    QString s = QStringLiteral("CASE");
    for (const RegraCaso& r : regras)
        s += QStringLiteral(" WHEN ") + QString::fromUtf8(r.condicao) + QStringLiteral(" THEN '") + QString::fromUtf8(r.resultado) +
             QLatin1Char('\'');
    s += QStringLiteral(" ELSE '") + QString::fromUtf8(senao) + QStringLiteral("' END");
    return s;
}

// Evento da alteração (tabela de eventos do TCE-AM). B é a ficha (DESDIS), A a alteração
// (DESALD). IE é a origem dos recursos: 1 anulação de dotação, 2 excesso de arrecadação,
// 3 superávit financeiro, 4 operação de crédito. O crédito extraordinário se decide antes de
// olhar a origem; uma ficha da lei (dotação diferente de zero) ou ordinária é suplementação.
QString eventoDotacao()
{
    return casoPrimeiraRegra(
        {
            // Crédito extraordinário reaberto no exercício
            {"B.DOTAC = 0 AND B.CREDITO = 'EX' AND B.REABERTURA = 'S'", "200025"},
            // Crédito extraordinário aberto no exercício
            {"B.DOTAC = 0 AND B.CREDITO = 'EX' AND COALESCE(B.REABERTURA,'N') <> 'S'", "200030"},
            // Crédito suplementar por excesso de arrecadação
            {"A.IE = 2 AND (B.DOTAC <> 0 OR (B.DOTAC = 0 AND B.CREDITO = 'OR'))", "200032"},
            // Crédito suplementar por superávit financeiro
            {"A.IE = 3 AND (B.DOTAC <> 0 OR (B.DOTAC = 0 AND B.CREDITO = 'OR'))", "200033"},
            // Crédito suplementar por anulação total ou parcial de dotação
            {"A.IE = 1 AND (B.DOTAC <> 0 OR (B.DOTAC = 0 AND B.CREDITO = 'OR'))", "200035"},
            // Crédito suplementar por operação de crédito
            {"A.IE = 4 AND (B.DOTAC <> 0 OR (B.DOTAC = 0 AND B.CREDITO = 'OR'))", "200036"},
            // Créditos especiais abertos por superávit financeiro
            {"A.IE = 3 AND B.DOTAC = 0 AND B.CREDITO = 'ES' AND COALESCE(B.REABERTURA,'N') = 'N'", "200037"},
            // Créditos especiais abertos por anulação de dotação
            {"A.IE = 1 AND B.DOTAC = 0 AND B.CREDITO = 'ES' AND COALESCE(B.REABERTURA,'N') = 'N'", "200038"},
            // Créditos especiais abertos por operação de crédito
            {"A.IE = 4 AND B.DOTAC = 0 AND B.CREDITO = 'ES' AND COALESCE(B.REABERTURA,'N') = 'N'", "200039"},
            // Créditos especiais abertos por excesso de arrecadação
            {"A.IE = 2 AND B.DOTAC = 0 AND B.CREDITO = 'ES' AND COALESCE(B.REABERTURA,'N') = 'N'", "200040"},
            // Crédito especial reaberto
            {"B.DOTAC = 0 AND B.CREDITO = 'ES' AND B.REABERTURA = 'S'", "200044"},
        },
        "000000");
}

// Conta de controle do crédito adicional: suplementar (ficha da lei), extraordinário ou especial,
// aberto ou reaberto. O que não se encaixa fica como suplementar.
QString contaDotacao()
{
    return casoPrimeiraRegra(
        {
            {"B.DOTAC <> 0", "522120100"},
            {"B.DOTAC = 0 AND B.CREDITO = 'EX' AND COALESCE(B.REABERTURA,'N') = 'N'", "522120301"},
            {"B.DOTAC = 0 AND B.CREDITO = 'EX' AND B.REABERTURA = 'S'", "522120302"},
            {"B.DOTAC = 0 AND B.CREDITO = 'ES' AND COALESCE(B.REABERTURA,'N') = 'N'", "522120201"},
            {"B.DOTAC = 0 AND B.CREDITO = 'ES' AND B.REABERTURA = 'S'", "522120202"},
        },
        "522120100");
}

// Lista de colunas na ordem do agrupamento: as 19 primeiras formam o grupo, as três últimas são
// as somas.
QString colunasMovimento()
{
    const QStringList colunas{
        QStringLiteral("B.CATEGORIA"),
        QStringLiteral("B.GRUPO"),
        QStringLiteral("B.MODALIDADE"),
        QStringLiteral("B.ELEMENTO"),
        QStringLiteral("B.PODER||B.ORGAO||B.UNIDADE AS UNIDADE"),
        QStringLiteral("B.FONCODIGO"),
        QStringLiteral("B.PROJATIV"),
        // O número do decreto com o ano da alteração (não o do decreto).
        QStringLiteral("A.DECRETO||EXTRACT(YEAR FROM a.dtlan) AS DECRETO"),
        QStringLiteral("CAST('9' AS VARCHAR(1)) AS TIPO_FUNDAMENTO"),
        eventoDotacao() + QStringLiteral(" AS TipoEventoDotacao"),
        contaDotacao() + QStringLiteral(" AS CONTABIL"),
        QStringLiteral("C.DTLAN"),
        QStringLiteral("B.FUNCAO"),
        QStringLiteral("B.SUBFUNCAO"),
        QStringLiteral("PA.TIPO AS TIPO_PROJATIV"),
        QStringLiteral("B.programa"),
        QStringLiteral("B.EMPRESA"),
        QStringLiteral("'' AS TIPODOC"),
        QStringLiteral("'' AS NUMDOC"),
        QStringLiteral("CASE WHEN SUM(A.VALOR) < 0 THEN 2 ELSE 1 END AS TIPO_ALTER"),
        QStringLiteral("SUM(A.VALOR) AS VALOR"),
        QStringLiteral("CASE     WHEN SUM(A.VALOR) < 0 THEN SUM(A.VALOR) * -1     ELSE SUM(A.VALOR)   END AS VALOR_REDU"),
    };
    return colunas.join(QStringLiteral(", "));
}

// 158 caracteres, sem o exercício no fim.
const Leiaute MOVDOTMENSAL_REM{QStringLiteral("MOVDOTMENSAL.REM"),
                               {
                                   {"CATEGORIA", coluna("CATEGORIA"), "N", 1},
                                   {"GRUPO", coluna("GRUPO"), "N", 1},
                                   {"MODALIDADE", coluna("MODALIDADE"), "N", 2},
                                   {"ELEMENTO", coluna("ELEMENTO"), "N", 2},
                                   {"UNIDADE", coluna("UNIDADE"), "N", 6},
                                   {"FONCODIGO", coluna("FONCODIGO"), "N", 10},
                                   {"PROJATIV", coluna("PROJATIV"), "N", 7},
                                   {"DECRETO", coluna("DECRETO"), "C", 16},
                                   {"TIPO_FUNDAMENTO", coluna("TIPO_FUNDAMENTO"), "N", 1},
                                   {"VALOR", coluna("VALOR"), "V", 16}, // com sinal: redução líquida sai negativa
                                   {"TIPOEVENTODOTACAO", coluna("TIPOEVENTODOTACAO"), "N", 6},
                                   {"RESERVADO1", constante(""), "S", 7},
                                   {"DTLAN", coluna("DTLAN"), "D", 8}, // data do decreto
                                   {"FUNCAO", coluna("FUNCAO"), "N", 2},
                                   {"SUBFUNCAO", coluna("SUBFUNCAO"), "N", 3},
                                   {"RESERVADO2", constante(""), "S", 1},
                                   {"TIPO_PROJATIV", coluna("TIPO_PROJATIV"), "N", 1},
                                   {"PROGRAMA", coluna("PROGRAMA"), "N", 4},
                                   {"EMPRESA", coluna("EMPRESA"), "N", 6},
                                   {"TIPODOC", coluna("TIPODOC"), "S", 2},
                                   {"NUMDOC", coluna("NUMDOC"), "N", 5},
                                   {"CONTABIL", coluna("CONTABIL"), "S", 34},
                                   {"TIPO_ALTER", coluna("TIPO_ALTER"), "N", 1}, // 1 acréscimo, 2 redução
                                   {"VALOR_REDU", coluna("VALOR_REDU"), "V", 16},
                               }};

void verificarMovimento(Geracao& g, const Consulta& q)
{
    // A fonte primeiro: um registro pode ter os dois problemas.
    if (Empty(q.texto(u"FONCODIGO")))
        g.Log(QStringLiteral("NÚMERO DA FONTE DE RECURSO NÃO PODE SER VAZIO"), QStringLiteral("MÓDULO CONTAS"), q.RecNo());
    // Alteração sem data: número e ano juntos dão nulo.
    if (Empty(q.texto(u"DECRETO")))
        g.Log(QStringLiteral("NÚMERO DO DECRETO NÃO PODE SER VAZIO"), QStringLiteral("MÓDULO CONTAS"), q.RecNo());
}

} // namespace

XANTO_LEIAUTE(MOVDOTMENSAL_REM)
XANTO_CONSTRUTOR(MOVDOTMENSAL)

void MOVDOTMENSAL(Geracao& g)
{
    // O mês e o ano são os da data do decreto, não os da alteração: um decreto de fevereiro com
    // alterações lançadas em março fica na remessa de fevereiro.
    const QString sql = QStringLiteral("SELECT ") + colunasMovimento() +
                        QStringLiteral(" FROM DESALD A INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN CADDECRETO C ON C.DECRETO = "
                                       "A.DECRETO INNER JOIN TABPROJATIV PA ON PA.PROJATIV = B.PROJATIV WHERE   B.EXTRA = 'N'   AND "
                                       "EXTRACT(MONTH FROM C.DTLAN) = ") +
                        g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM C.DTLAN) = ") + g.ctx.Mexer + QLatin1Char(' ') +
                        QStringLiteral("GROUP BY ") + QStringLiteral("  1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19");
    g.gerarPorLeiaute(MOVDOTMENSAL_REM, sql, true, verificarMovimento);
}

} // namespace xanto
