// movcondetalhe.rem: a movimentação contábil do mês em detalhe. Para cada conta do plano do TCE
// que tem especificação de conta corrente, uma linha por unidade orçamentária e por valor da conta
// corrente (fonte de recursos, conta bancária, credor, contrato, convênio, receita...), com os
// débitos e os créditos do mês. O tipo de conta corrente da conta decide as colunas do diário que
// formam o detalhe (as regras do PCASP dão os trechos da consulta) e onde elas vão na linha.
#include "layouts/contabil/MOVCONDETALHE.h"

#include "db/ModuloDados.h"
#include "engine/Geracao.h"
#include "pcasp/PCASP.h"

#include <QDate>
#include <QHash>
#include <QDataStream>
#include <QTemporaryFile>
#include <QMutex>

#include <array>
#include <map>
#include <optional>

namespace xanto {
namespace {

// ---------------------------------------------------------------- leiaute

// Campos compostos, iguais em todos os tipos que os preenchem.
QString numeroContrato(const Consulta& q, const ContextoGeracao&)
{
    // O termo aditivo, quando há; senão o número do contrato sem o ano ("15/2016" vira "15").
    const QString aditivo = q.texto(u"CONTRATO_ADIT");
    if (!VazioAparado(aditivo))
        return aditivo;
    const QString contrato = q.texto(u"CONTRATO");
    const qsizetype barra = contrato.indexOf(QLatin1Char('/'));
    return barra >= 0 ? contrato.left(barra) : QString();
}

QString recursoAno(const Consulta& q, const ContextoGeracao&)
{
    return q.texto(u"TIPO_RECURSO") + QLatin1Char('.') + q.texto(u"ANO_DOC");
}

// As colunas que o trecho do tipo 19 devolve são CDFUNCAO e CDSUBFUNCAO (não há FUNCAO e
// SUBFUNCAO na consulta).
QString funcaoSubfuncao(const Consulta& q, const ContextoGeracao&)
{
    return q.texto(u"CDFUNCAO") + QLatin1Char('.') + q.texto(u"CDSUBFUNCAO");
}

// Tipo de pessoa do credor no leiaute, a partir do FORN_TIPO do diário (1 jurídica, 2 física).
// Mapa A (só o tipo 6): o que não é 1, 2 nem 3 conta como pessoa física.
QString tipoPessoaA(const QString& fornTipo)
{
    if (fornTipo == QLatin1String("1"))
        return QStringLiteral("2");
    if (fornTipo == QLatin1String("3"))
        return QStringLiteral("3");
    return QStringLiteral("1");
}
// Mapa B (os demais tipos): o que não é 1 nem 2 é "outros" (3).
QString tipoPessoaB(const QString& fornTipo)
{
    if (fornTipo == QLatin1String("1"))
        return QStringLiteral("2");
    if (fornTipo == QLatin1String("2"))
        return QStringLiteral("1");
    return QStringLiteral("3");
}

// 623 caracteres: uma parte comum de 119 e 31 posições de detalhe; cada tipo de conta corrente
// preenche algumas e as outras vão em branco (ver leiautesTipo). A fonte de cada posição é a
// coluna (ou a regra) com que os tipos que a preenchem a preenchem.
const Leiaute MOVCONDETALHE_REM{
    QStringLiteral("MOVCONDETALHE.REM"),
    {
        // Parte comum.
        {"TIPO_CONTA_CORRENTE", constante(""), "N", 2}, // tipo da conta (12 para o tipo 7 sem licitação)
        {"CODLO", coluna("CODLO"), "N", 6},             // unidade do lançamento, senão a padrão da entidade
        {"BALCO", coluna("BALCO"), "S", 18},
        {"BALCO_NOME", coluna("BALCO_NOME").semQuebras(), "S", 50},
        {"NIVEL", coluna("NIVEL"), "N", 2},
        {"BALCO_SUPERIOR", coluna("BALCO_SUPERIOR"), "S", 9},
        {"DEBITO", coluna("DEBITO"), "V", 16},
        {"CREDITO", coluna("CREDITO"), "V", 16},
        // Detalhe da conta corrente.
        {"FONCODIGO", coluna("FONCODIGO"), "N", 10},         // 1
        {"BANCO", coluna("BANCO"), "N", 4},                  // 2
        {"AGENCIA", coluna("AGENCIA"), "N", 6},              // 3
        {"CONTA", coluna("CONTA"), "S", 10},                 // 4
        {"CDCATEC", coluna("CDCATEC"), "N", 6},              // 5
        {"CODRE", coluna("CODRE"), "N", 8},                  // 6
        {"TIPO_PESSOA", regra([](const Consulta& q, const ContextoGeracao&) { return tipoPessoaB(q.texto(u"FORN_TIPO")); }), "N", 1}, // 7
        {"FORN_IDENT", coluna("FORN_IDENT"), "N", 14},       // 8 CPF ou CNPJ
        {"CODIF_OUTROS", coluna("CODIF"), "N", 15},          // 9 credor de tipo 3
        {"UNID_GESTORA", coluna("UNID_GESTORA"), "C", 1},    // 10
        {"DESFOR_NOME", coluna("DESFOR_NOME"), "C", 50},     // 11
        {"MODALIDADE", coluna("LICIT"), "N", 2},             // 12 modalidade do cadastro, ou LICIT
        {"DATA_XML", coluna("DATA_XML"), "D", 8},            // 13
        {"ANO_DOC", coluna("ANO_DOC"), "N", 4},              // 14
        {"NDOC", coluna("NDOC"), "C", 10},                   // 15
        {"CONTRATO", regra(numeroContrato), "S", 16},        // 16
        {"RESERVADO", constante(""), "S", 20},               // 17 sempre em branco
        {"CODRE_RECEITA", coluna("CODRE"), "C", 15},         // 18
        {"RECTAB_NOME", coluna("RECTAB_NOME"), "C", 50},     // 19
        {"CODIF", coluna("CODIF"), "C", 20},                 // 20
        {"RECURSO_ANO", regra(recursoAno), "C", 6},          // 21
        {"FUNCAO_SUBFUNCAO", regra(funcaoSubfuncao), "C", 6}, // 22
        {"CATEC_GRUPO", coluna("CATEC_GRUPO"), "C", 1},      // 23
        {"NUMCONV_A", coluna("NUMCONV"), "C", 20},           // 24 tipos 20 e 23
        {"NUMCONV_B", coluna("NUMCONV"), "C", 20},           // 25 tipos 21 e 24
        {"NUMCONV_C", coluna("NUMCONV"), "C", 20},           // 26 tipos 22 e 25
        {"RECTAB_NOME_30", coluna("RECTAB_NOME"), "C", 50},  // 27
        {"RECTAB_NOME_31", coluna("RECTAB_NOME"), "C", 50},  // 28
        {"RECTAB_NOME_32", coluna("RECTAB_NOME"), "C", 50},  // 29
        {"CDPROGRAMA", coluna("CDPROGRAMA"), "N", 4},        // 30
        {"CDPROJATIV", coluna("CDPROJATIV"), "N", 7},        // 31
    }};

constexpr int kCamposComuns = 8;
constexpr int kPosicoes = 31;
constexpr int kUltimoTipo = 33;
const QString kEspacos(64, QLatin1Char(' ')); // a posição mais larga tem 50

// Como uma posição é preenchida num tipo. Campo: a fonte da posição no leiaute. As demais
// dependem do tipo de pessoa do credor (mapa A só no tipo 6) ou da licitação.
enum class Preenche {
    Vazio,
    Campo,
    PessoaA,
    PessoaB,
    IdentSempre,        // CPF/CNPJ para todo tipo de pessoa
    IdentSalvoOutrosA,  // em branco para o tipo 3 (mapa A)
    IdentSalvoOutrosB,  // em branco para o tipo 3 (mapa B)
    IdentOuZerosB,      // catorze zeros para o tipo 3 (mapa B)
    CodifOutrosA,       // código do credor só para o tipo 3 (mapa A)
    CodifOutrosB,
    Modalidade,
};

using LeiauteTipo = std::array<Preenche, kPosicoes>;

LeiauteTipo leiauteTipo(std::initializer_list<std::pair<int, Preenche>> posicoes)
{
    LeiauteTipo l;
    l.fill(Preenche::Vazio);
    for (const auto& [posicao, p] : posicoes)
        l[size_t(posicao - 1)] = p;
    return l;
}

constexpr Preenche C = Preenche::Campo;

// Posições preenchidas por tipo (1 a 33); o tipo 7 é o da linha com licitação. O tipo 7 sem
// licitação sai com o leiaute e o número do tipo 12.
const std::array<LeiauteTipo, kUltimoTipo + 1>& leiautesTipo()
{
    static const std::array<LeiauteTipo, kUltimoTipo + 1> t = [] {
        std::array<LeiauteTipo, kUltimoTipo + 1> l;
        const LeiauteTipo credor = leiauteTipo({{7, Preenche::PessoaB}, {8, Preenche::IdentSalvoOutrosB}, {11, C}});
        const LeiauteTipo credorData = leiauteTipo({{7, Preenche::PessoaB}, {8, Preenche::IdentSempre}, {11, C}, {13, C}});
        l[0] = leiauteTipo({});
        l[1] = leiauteTipo({{1, C}});
        l[2] = leiauteTipo({{1, C}, {2, C}, {3, C}, {4, C}});
        l[3] = leiauteTipo({{2, C}, {3, C}, {4, C}});
        l[4] = leiauteTipo({{5, C}});
        l[5] = leiauteTipo({{6, C}});
        l[6] = leiauteTipo({{7, Preenche::PessoaA}, {8, Preenche::IdentSalvoOutrosA}, {9, Preenche::CodifOutrosA}, {10, C}, {11, C}});
        l[7] = leiauteTipo({{7, Preenche::PessoaB}, {8, Preenche::IdentSempre}, {11, C}, {12, Preenche::Modalidade}});
        l[8] = l[9] = credorData;
        l[10] = l[11] = l[26] = l[27] = l[29] = credor;
        l[12] = leiauteTipo({{7, Preenche::PessoaB}, {8, Preenche::IdentOuZerosB}, {9, Preenche::CodifOutrosB}, {11, C}, {14, C}, {15, C}});
        l[13] = leiauteTipo({{7, Preenche::PessoaB}, {8, Preenche::IdentSempre}, {11, C}, {16, C}});
        l[14] = leiauteTipo({{16, C}});
        l[15] = leiauteTipo({{18, C}, {19, C}});
        l[16] = leiauteTipo({{7, Preenche::PessoaB}, {8, Preenche::IdentSalvoOutrosB}, {9, Preenche::CodifOutrosB}, {11, C}});
        l[17] = leiauteTipo({{1, C}, {20, C}});
        l[18] = leiauteTipo({{20, C}});
        // A consulta do tipo 19 não traz o código do credor: a posição 20 sai em branco.
        l[19] = leiauteTipo({{1, C}, {20, C}, {21, C}, {22, C}, {23, C}});
        l[20] = l[23] = leiauteTipo({{11, C}, {24, C}});
        l[21] = l[24] = leiauteTipo({{11, C}, {25, C}});
        l[22] = l[25] = leiauteTipo({{11, C}, {26, C}});
        l[28] = leiauteTipo({{11, C}, {14, C}, {15, C}});
        l[30] = leiauteTipo({{18, C}, {27, C}});
        l[31] = leiauteTipo({{28, C}});
        l[32] = leiauteTipo({{29, C}});
        l[33] = leiauteTipo({{30, C}, {31, C}});
        return l;
    }();
    return t;
}

// Tipos com credor identificado por CPF/CNPJ, que passam pela conferência dos dígitos.
bool confereDocumento(int tipo)
{
    return (tipo >= 6 && tipo <= 13) || tipo == 16 || tipo == 26 || tipo == 27 || tipo == 29;
}

// ---------------------------------------------------------------- contas sem leiaute

QMutex& travaSemLeiaute()
{
    static QMutex m;
    return m;
}
QList<ContaSemLeiaute>& semLeiaute()
{
    static QList<ContaSemLeiaute> l;
    return l;
}

// ---------------------------------------------------------------- consultas

const QString kContasInicio = QStringLiteral(
    "SELECT DISTINCT A.UG AS \"EMPRESA\", A.BALCO, B.TITCO AS BALCO_NOME, COALESCE(SUBSTRING(B.ESPECIFIC FROM 1 FOR 4),'(00)') AS CC,     "
    "CASE     WHEN B.BALCO = B.N1 THEN '01'     WHEN B.BALCO = B.N2 THEN '02'     WHEN B.BALCO = B.N3 THEN '03'     "
    "WHEN B.BALCO = B.N4 THEN '04'     WHEN B.BALCO = B.N5 THEN '05'     WHEN B.BALCO = B.N6 THEN '06'     "
    "WHEN B.BALCO = B.N7 THEN '07'     WHEN B.BALCO = B.N8 THEN '08'     ELSE '09'   END AS \"NIVEL\",    CASE     "
    "WHEN B.N7 <> B.BALCO AND B.N7 IN (SELECT Z.BALCO FROM CONPLA_TCE Z WHERE Z.BALCO = B.N7) THEN B.N7     "
    "WHEN B.N6 <> B.BALCO AND B.N6 IN (SELECT Z.BALCO FROM CONPLA_TCE Z WHERE Z.BALCO = B.N6) THEN B.N6     "
    "WHEN B.N5 <> B.BALCO AND B.N5 IN (SELECT Z.BALCO FROM CONPLA_TCE Z WHERE Z.BALCO = B.N5) THEN B.N5     "
    "WHEN B.N4 <> B.BALCO AND B.N4 IN (SELECT Z.BALCO FROM CONPLA_TCE Z WHERE Z.BALCO = B.N4) THEN B.N4     "
    "WHEN B.N3 <> B.BALCO AND B.N3 IN (SELECT Z.BALCO FROM CONPLA_TCE Z WHERE Z.BALCO = B.N3) THEN B.N3     "
    "WHEN B.N2 <> B.BALCO AND B.N2 IN (SELECT Z.BALCO FROM CONPLA_TCE Z WHERE Z.BALCO = B.N2) THEN B.N2     "
    "WHEN B.N1 <> B.BALCO AND B.N1 IN (SELECT Z.BALCO FROM CONPLA_TCE Z WHERE Z.BALCO = B.N1) THEN B.N1     "
    "ELSE ''   END AS \"BALCO_SUPERIOR\"");
const QString kContasDe = QStringLiteral(
    " FROM CONDIA_TCE A LEFT JOIN CONPLA_TCE B ON B.BALCO = A.BALCO WHERE   "
    "(TRIM(B.ESPECIFIC) <> '' AND B.ESPECIFIC IS NOT NULL)    AND EXTRACT(MONTH FROM A.DATAE) = ");

const QString kContaInicio = QStringLiteral(
    "SELECT CONDIA_TCE.UG, COALESCE(CONDIA_TCE.CODLO, ENT.CODLO_TCE) AS CODLO, CONDIA_TCE.BALCO,   "
    "CASE WHEN F.EMPRESA IS NOT NULL THEN 'S' ELSE 'N' END AS UNID_GESTORA,  ");

const QString kContaDe = QStringLiteral(
    "     SUM(CONDIA_TCE.DEBIT) AS DEBITO, SUM(CONDIA_TCE.CREDI) AS CREDITO "
    "FROM CONDIA_TCE "
    "LEFT JOIN RECTAB ON RECTAB.CODRE = CONDIA_TCE.CODRE "
    "LEFT JOIN DESFOR ON DESFOR.CODIF = CONDIA_TCE.CODIF "
    "LEFT JOIN TABEMPRESA ENT ON ENT.EMPRESA = CONDIA_TCE.UG "
    "LEFT JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "
    "LEFT JOIN TABEMPRESA F ON F.CODIF = CONDIA_TCE.CODIF "
    "WHERE "
    "  EXTRACT(MONTH FROM CONDIA_TCE.DATAE) = ");

const QString kLicitacao = QStringLiteral(
    "SELECT   CASE WHEN A.MODLIC IN ('CCO2','CCO5') THEN '01'     WHEN A.MODLIC IN ('TOM3','TOM6') THEN '02'     "
    "WHEN A.MODLIC IN ('CON4','CON7') THEN '03'     WHEN A.MODLIC = 'CS01' THEN '04'     WHEN A.MODLIC = 'PP01' THEN '05'     "
    "WHEN A.MODLIC = 'PE01' THEN '06'     WHEN A.MODLIC = 'LEIL' THEN '07'     ELSE '00'   END AS \"MODALIDADE\" "
    "FROM CADLICITACAO A WHERE  A.EMPRESA = ");

// Quantas contas uma consulta de detalhe atende de uma vez: a lista vai completada até a próxima
// potência de dois (repetindo a última conta), para que poucos textos diferentes sejam preparados.
constexpr int kContasPorConsulta = 256;

int tamanhoLista(int n)
{
    int t = 1;
    while (t < n && t < kContasPorConsulta)
        t *= 2;
    return t;
}

// A conta como o Firebird a compara: brancos à direita não contam.
QStringView semBrancosADireita(QStringView t)
{
    qsizetype fim = t.size();
    while (fim > 0 && t.at(fim - 1) == u' ')
        --fim;
    return t.left(fim);
}

} // namespace

QString ContaSemLeiaute::texto() const
{
    const QString detalhe = tipo < 0 ? QStringLiteral("especificação \"%1\" sem tipo de conta corrente").arg(cc)
                                     : QStringLiteral("tipo de conta corrente %1 sem leiaute").arg(tipo);
    return QStringLiteral("Entidade %1, conta %2 - %3: %4").arg(empresa, balco, titulo.trimmed(), detalhe);
}

QList<ContaSemLeiaute> contasSemLeiauteUltimaGeracao()
{
    QMutexLocker trava(&travaSemLeiaute());
    return semLeiaute();
}

namespace movcondetalhe {

QString filtroMovimento(const QString& MES)
{
    // Os lançamentos de abertura (IE 0 a 2) só contam em janeiro; os de encerramento (30 em
    // diante) só num mês depois de dezembro, que a geração não oferece.
    if (MES == QLatin1String("'01'"))
        return QStringLiteral(" AND CONDIA_TCE.IE >= 0 AND CONDIA_TCE.IE < 30 ");
    if (QStringView(MES).mid(1, 2).toInt() <= 12)
        return QStringLiteral(" AND CONDIA_TCE.IE > 2 AND CONDIA_TCE.IE < 30 ");
    return QStringLiteral(" AND CONDIA_TCE.IE >= 30 ");
}

int tipoContaCorrente(const QString& cc)
{
    QString algarismos;
    for (QChar c : QStringView(cc).left(4))
        if (c >= u'0' && c <= u'9')
            algarismos.append(c);
    return algarismos.isEmpty() ? -1 : algarismos.toInt();
}

QString consultaContas(const QString& MES, const QString& Mexer, FormaConsultas forma)
{
    QString filtro = filtroMovimento(MES);
    if (forma == FormaConsultas::Literal) {
        filtro.replace(QStringLiteral("CONDIA_TCE."), QStringLiteral("A."));
        return kContasInicio + kContasDe + MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.DATAE) = ") + Mexer + QStringLiteral("  ") +
               filtro + QLatin1Char(' ') + QStringLiteral("  AND (COALESCE(A.DEBIT,0) <> 0 OR COALESCE(A.CREDI,0) <> 0) ORDER BY 1,2 ");
    }
    // As colunas do extrato, fora a entidade e a conta, vêm só do plano (pela conta): basta achar
    // primeiro as entidades e contas distintas com lançamento não zerado no mês e juntar o plano a
    // cada uma, em vez de juntar e calcular a conta superior a cada lançamento do mês. O mesmo
    // conjunto de linhas, na mesma ordem (entidade e conta; a conta é a chave do plano).
    filtro.replace(QStringLiteral("CONDIA_TCE."), QStringLiteral("X."));
    return kContasInicio + QStringLiteral(" FROM (SELECT DISTINCT X.UG, X.BALCO FROM CONDIA_TCE X WHERE EXTRACT(MONTH FROM X.DATAE) = ") + MES +
           QStringLiteral(" AND EXTRACT(YEAR FROM X.DATAE) = ") + Mexer + filtro + intervaloDoMes(QStringLiteral("X.DATAE"), MES, Mexer) +
           QStringLiteral(" AND (COALESCE(X.DEBIT,0) <> 0 OR COALESCE(X.CREDI,0) <> 0)) A LEFT JOIN CONPLA_TCE B ON B.BALCO = A.BALCO "
                          "WHERE (TRIM(B.ESPECIFIC) <> '' AND B.ESPECIFIC IS NOT NULL) ORDER BY 1,2 ");
}

namespace {
// O começo da consulta de detalhe, até o tipo de conta corrente: igual nas duas formas.
QString inicioConta(const QString& MES, const QString& Mexer, int tipo, const QString& selecao)
{
    return kContaInicio + selecao + QStringLiteral(", ") + kContaDe + MES + QStringLiteral(" AND EXTRACT(YEAR FROM CONDIA_TCE.DATAE) = ") +
           Mexer + QLatin1Char(' ') + QStringLiteral("  AND COALESCE(SUBSTRING(CONPLA_TCE.ESPECIFIC FROM 1 FOR 4),'(00)') =  '(") +
           QString::number(tipo) + QStringLiteral(")' ");
}
QString agrupamentoConta(const QString& agrupamento)
{
    return QStringLiteral("GROUP BY CONDIA_TCE.UG, CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.CODLO, ENT.CODLO_TCE), ") +
           QStringLiteral("   CASE WHEN F.EMPRESA IS NOT NULL THEN 'S' ELSE 'N' END, ") + QLatin1Char(' ') + agrupamento;
}
} // namespace

QString consultaConta(const QString& MES, const QString& Mexer, int tipo, const QString& selecao, const QString& agrupamento,
                      const QString& empresa, const QString& balco)
{
    return inicioConta(MES, Mexer, tipo, selecao) + QStringLiteral("  AND CONPLA_TCE.BALCO = ") + literalSql(balco) + QLatin1Char(' ') +
           QStringLiteral("  AND CONDIA_TCE.UG = ") + literalSql(empresa) + QLatin1Char(' ') + QLatin1Char(' ') + filtroMovimento(MES) +
           QLatin1Char(' ') + agrupamentoConta(agrupamento);
}

Comando consultaContasDoTipo(const QString& MES, const QString& Mexer, int tipo, const QString& selecao, const QString& agrupamento,
                             const QString& empresa, const QStringList& balcos)
{
    // A mesma consulta da conta, para uma lista de contas do mesmo tipo: o GROUP BY começa por
    // entidade e conta, então as linhas de cada conta saem juntas, as contas na ordem do extrato
    // (que ordena pelas mesmas colunas) e, dentro da conta, na ordem que a consulta de uma conta
    // só daria. A conta vai pelo diário (índice por conta) e o mês também como intervalo de datas.
    const int n = tamanhoLista(int(balcos.size()));
    Comando c;
    QString lista;
    for (int i = 0; i < n; ++i) {
        lista += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        c.parametros.append(balcos.at(std::min<qsizetype>(i, balcos.size() - 1)));
    }
    c.parametros.append(empresa);
    c.sql = inicioConta(MES, Mexer, tipo, selecao) + QStringLiteral("  AND CONDIA_TCE.BALCO IN (") + lista + QStringLiteral(") ") +
            QStringLiteral("  AND CONDIA_TCE.UG = ? ") + QLatin1Char(' ') + filtroMovimento(MES) +
            intervaloDoMes(QStringLiteral("CONDIA_TCE.DATAE"), MES, Mexer) + agrupamentoConta(agrupamento);
    return c;
}

QString consultaLicitacao(const QString& empresa, const QString& numlic)
{
    return kLicitacao + literalSql(empresa) + QLatin1Char(' ') + QStringLiteral(" AND A.PROCLIC =  ") + literalSql(numlic) + QLatin1Char(' ');
}

Comando consultaLicitacoes(const QString& empresa)
{
    // As modalidades de todas as licitações da entidade de uma vez, na ordem em que a consulta de
    // uma licitação as encontraria (a do armazenamento): vale a primeira de cada processo.
    QString sql = kLicitacao;
    sql.replace(QStringLiteral("SELECT   CASE"), QStringLiteral("SELECT A.PROCLIC,   CASE"));
    return {sql + QStringLiteral("? "), {empresa}};
}

} // namespace movcondetalhe

namespace {

using namespace movcondetalhe;

// As colunas de uma consulta de detalhe que a linha lê, resolvidas uma vez por consulta.
struct Colunas {
    int ug = -1, codlo = -1, balco = -1, debito = -1, credito = -1;
    int fornTipo = -1, fornIdent = -1, codif = -1, numlic = -1, licit = -1;
    std::array<int, kPosicoes> posicao{};

    explicit Colunas(const Consulta& q)
    {
        ug = q.indice(u"UG");
        codlo = q.indice(u"CODLO");
        balco = q.indice(u"BALCO");
        debito = q.indice(u"DEBITO");
        credito = q.indice(u"CREDITO");
        fornTipo = q.indice(u"FORN_TIPO");
        fornIdent = q.indice(u"FORN_IDENT");
        codif = q.indice(u"CODIF");
        numlic = q.indice(u"NUMLIC");
        licit = q.indice(u"LICIT");
        for (int p = 0; p < kPosicoes; ++p) {
            const Fonte& f = MOVCONDETALHE_REM.campos[kCamposComuns + p].fonte;
            // Coluna que esta consulta não devolve: -1, lida como texto vazio.
            posicao[size_t(p)] = f.origem == Fonte::Origem::Coluna ? q.indice(f.texto) : -1;
        }
    }
};

// Uma conta do extrato das contas, guardado antes das linhas: o extrato tem uma linha por conta
// com movimento (centenas), não por lançamento.
struct ContaExtrato {
    QString empresa, balco, nome, cc, nivel, superior;
    int tipo = -1;
    QString selecao, agrupamento; // os trechos do tipo nas regras do PCASP; vazios sem leiaute
    bool repetida = false;        // a mesma entidade e conta já apareceu no extrato
    // Onde estão as linhas já montadas da conta no arquivo temporário (forma otimizada):
    // posição e quantidade de cada trecho, na ordem em que a consulta as devolveu.
    QList<std::pair<qint64, int>> trechos;
};

// O que a montagem de uma linha tem a registrar no log, guardado com a linha até ela ser gravada
// na ordem do arquivo: valores que passaram da largura (débito, crédito) e o CPF/CNPJ recusado.
// O número da linha no log só se sabe na gravação: as linhas vêm de várias consultas e são
// reordenadas pelo extrato.
struct Ocorrencias {
    QString estouro[2];
    QString cpfRecusado;
};

// Monta as linhas de uma geração do arquivo: por conta, uma linha por registro da consulta de
// detalhe, formatada uma vez e gravada em seguida.
class Detalhe {
public:
    Detalhe(Geracao& g, const IPCASP& pcasp) : m_g(g), m_pcasp(pcasp)
    {
        for (int i = 0; i < MOVCONDETALHE_REM.campos.size(); ++i)
            m_tipos[size_t(i)] = tipoCampo(MOVCONDETALHE_REM.campos[i].tipo);
        m_linha.reserve(MOVCONDETALHE_REM.tamanhoLinha() + 8);
    }

    ContaExtrato lerConta(const Consulta& contas) const
    {
        ContaExtrato c;
        c.empresa = contas.texto(u"EMPRESA");
        c.balco = contas.texto(u"BALCO");
        c.nome = contas.texto(u"BALCO_NOME");
        c.cc = contas.texto(u"CC");
        c.nivel = contas.texto(u"NIVEL");
        c.superior = contas.texto(u"BALCO_SUPERIOR");
        c.tipo = tipoContaCorrente(c.cc);
        if (c.tipo >= 1 && c.tipo <= kUltimoTipo) {
            c.selecao = m_pcasp.getCampos_ContaCorrente(c.tipo, QStringLiteral("S")).toString();
            c.agrupamento = m_pcasp.getCampos_ContaCorrente(c.tipo, QStringLiteral("G")).toString();
        }
        return c;
    }

    // As regras do tribunal: uma consulta por conta, com a conta e a entidade no texto.
    void contaLiteral(const ContaExtrato& c)
    {
        if (!temLeiaute(c))
            return;
        prepararParteConta(c);
        Consulta q(m_g.consultar(consultaConta(m_g.ctx.MES, m_g.ctx.Mexer, c.tipo, c.selecao, c.agrupamento, c.empresa, c.balco)), QString(),
                   &m_g.ctx.PararProgresso);
        // A conta tem movimento no mês (está no extrato das contas) e a consulta do seu tipo não
        // devolve nada: a especificação não bate com o tipo ("(01)" onde a consulta procura "(1)").
        if (!q.TemRegistro() && !m_g.ctx.PararProgresso.load())
            advertirConta(c, QStringLiteral("SEM MOVIMENTO NO DETALHAMENTO"));
        const Colunas col(q);
        while (!q.Eof()) {
            Ocorrencias o;
            montarLinha(q, col, c.tipo, o);
            gravar(o);
            q.proximo();
        }
    }

    // O extrato inteiro, com uma consulta por tipo de conta corrente e entidade que atende todas
    // as contas daquele tipo (em listas de até kContasPorConsulta): as mesmas linhas, com dezenas
    // de consultas em vez de centenas. As linhas saem da consulta agrupadas por conta, mas as
    // contas de tipos diferentes se alternam no extrato: cada consulta é lida até o fim, uma de
    // cada vez (o banco ordena uma só de cada vez), as linhas montadas vão para um arquivo
    // temporário e depois são copiadas para o arquivo na ordem do extrato.
    void gerarAgrupado(QList<ContaExtrato>& extrato)
    {
        // Tipo e entidade -> contas do extrato, na ordem do extrato.
        std::map<std::pair<int, QString>, QList<int>> porTipo;
        QHash<QString, int> conta; // entidade + conta (sem brancos à direita) -> índice no extrato
        for (int i = 0; i < extrato.size(); ++i) {
            ContaExtrato& c = extrato[i];
            const QString chave = c.empresa + QChar(0x1F) + semBrancosADireita(c.balco).toString();
            if (conta.contains(chave)) {
                c.repetida = true; // a consulta do tipo dá as linhas à primeira; esta consulta sozinha
                continue;
            }
            conta.insert(chave, i);
            if (!c.selecao.isEmpty() && !c.agrupamento.isEmpty())
                porTipo[{c.tipo, c.empresa}].append(i);
        }

        QTemporaryFile temporario;
        if (!temporario.open())
            throw Erro(QStringLiteral("Não foi possível criar o arquivo temporário do MOVCONDETALHE: %1").arg(temporario.errorString()));
        QDataStream saida(&temporario);
        qint64 lidas = 0;
        for (const auto& [tipoEntidade, contas] : porTipo) {
            for (qsizetype inicio = 0; inicio < contas.size() && !m_g.ctx.PararProgresso.load(); inicio += kContasPorConsulta) {
                QStringList balcos;
                for (qsizetype k = inicio; k < std::min<qsizetype>(inicio + kContasPorConsulta, contas.size()); ++k)
                    balcos.append(extrato[contas[k]].balco);
                const ContaExtrato& primeira = extrato[contas[inicio]];
                const Comando cmd = consultaContasDoTipo(m_g.ctx.MES, m_g.ctx.Mexer, primeira.tipo, primeira.selecao, primeira.agrupamento,
                                                         primeira.empresa, balcos);
                Consulta q(m_g.consultar(cmd.sql, cmd.parametros), QString(), &m_g.ctx.PararProgresso);
                const Colunas col(q);
                int atual = -1;
                while (!q.Eof()) {
                    const int dona = conta.value(q.texto(col.ug) + QChar(0x1F) + semBrancosADireita(q.texto(col.balco)).toString(), -1);
                    if (dona < 0)
                        throw Erro(QStringLiteral("MOVCONDETALHE: a consulta de detalhe devolveu a conta %1, que não está no extrato.")
                                       .arg(q.texto(col.balco)));
                    ContaExtrato& c = extrato[dona];
                    if (dona != atual) {
                        atual = dona;
                        prepararParteConta(c);
                        c.trechos.append({temporario.pos(), 0});
                    }
                    Ocorrencias o;
                    montarLinha(q, col, c.tipo, o);
                    saida << m_linha.toUtf8() << o.estouro[0] << o.estouro[1] << o.cpfRecusado;
                    ++c.trechos.last().second;
                    if (++lidas % 512 == 0)
                        m_g.progresso(lidas, -1);
                    q.proximo();
                }
            }
        }
        if (saida.status() != QDataStream::Ok)
            throw Erro(QStringLiteral("Não foi possível gravar o arquivo temporário do MOVCONDETALHE (disco cheio?)."));

        QDataStream entrada(&temporario);
        for (int i = 0; i < extrato.size() && !m_g.ctx.PararProgresso.load(); ++i) {
            const ContaExtrato& c = extrato[i];
            if (c.repetida) {
                contaLiteral(c);
            } else if (temLeiaute(c)) {
                int linhas = 0;
                for (const auto& [posicao, quantas] : c.trechos) {
                    temporario.seek(posicao);
                    entrada.resetStatus();
                    for (int k = 0; k < quantas; ++k) {
                        Ocorrencias o;
                        QByteArray texto;
                        entrada >> texto >> o.estouro[0] >> o.estouro[1] >> o.cpfRecusado;
                        if (entrada.status() != QDataStream::Ok)
                            throw Erro(QStringLiteral("Não foi possível ler o arquivo temporário do MOVCONDETALHE."));
                        m_linha = QString::fromUtf8(texto);
                        gravar(o);
                        ++linhas;
                    }
                }
                // A conta tem movimento no mês (está no extrato das contas) e a consulta do seu tipo
                // não devolveu nada: a especificação não bate com o tipo ("(01)" onde a consulta
                // procura "(1)").
                if (linhas == 0)
                    advertirConta(c, QStringLiteral("SEM MOVIMENTO NO DETALHAMENTO"));
            }
            m_g.progresso(i + 1, int(extrato.size()));
        }
    }

private:
    bool temLeiaute(const ContaExtrato& c)
    {
        if (!c.selecao.isEmpty() && !c.agrupamento.isEmpty())
            return true;
        // Sem leiaute (ou sem as colunas do tipo nas regras do estado): a conta fica de fora sem
        // parar a geração. O movimento dela está no MOVCONMENSAL e falta aqui: vai ao log como
        // advertência (o tipo 0, "sem conta corrente", é o caso comum e não vai).
        {
            QMutexLocker trava(&travaSemLeiaute());
            semLeiaute().append({c.empresa, c.balco, c.nome, c.cc, c.tipo});
        }
        if (c.tipo != 0)
            advertirConta(c, QStringLiteral("SEM LEIAUTE DE CONTA CORRENTE"));
        return false;
    }

    void prepararParteConta(const ContaExtrato& c)
    {
        // Nome, nível e conta superior são da conta: formatados uma vez para todas as linhas.
        m_parteConta.truncate(0);
        const auto& campos = MOVCONDETALHE_REM.campos;
        RetAcrescentar(m_parteConta, m_tipos[3], TiraEnter(c.nome), campos[3].largura);
        RetAcrescentar(m_parteConta, m_tipos[4], c.nivel, campos[4].largura);
        RetAcrescentar(m_parteConta, m_tipos[5], c.superior, campos[5].largura);
    }

    void advertirConta(const ContaExtrato& c, const QString& motivo)
    {
        m_g.ctx.Advertencia = true;
        m_g.Log(QStringLiteral("CONTA %1 (ESPECIFICAÇÃO \"%2\"): %3").arg(c.balco.trimmed(), c.cc.trimmed(), motivo),
                QStringLiteral("PLANO DE CONTAS DO TCE - confira a especificação da conta corrente da conta (o movimento dela não vai "
                               "para o MOVCONDETALHE)"),
                0); // a conta não tem linha no arquivo
    }

    std::optional<QString> valor(const Consulta& q, const Colunas& col, int posicao, Preenche p)
    {
        const auto outros = [&](bool mapaA) {
            const QString t = q.texto(col.fornTipo);
            return mapaA ? t == QLatin1String("3") : tipoPessoaB(t) == QLatin1String("3");
        };
        switch (p) {
        case Preenche::Vazio:
            return std::nullopt;
        case Preenche::Campo: {
            const Fonte& f = MOVCONDETALHE_REM.campos[kCamposComuns + posicao].fonte;
            if (f.origem == Fonte::Origem::Regra)
                return f.regra(q, m_g.ctx);
            if (f.origem == Fonte::Origem::Constante)
                return f.texto;
            return q.texto(col.posicao[size_t(posicao)]);
        }
        case Preenche::PessoaA:
            return tipoPessoaA(q.texto(col.fornTipo));
        case Preenche::PessoaB:
            return tipoPessoaB(q.texto(col.fornTipo));
        case Preenche::IdentSempre:
            return q.texto(col.fornIdent);
        case Preenche::IdentSalvoOutrosA:
            return outros(true) ? std::nullopt : std::optional<QString>(q.texto(col.fornIdent));
        case Preenche::IdentSalvoOutrosB:
            return outros(false) ? std::nullopt : std::optional<QString>(q.texto(col.fornIdent));
        case Preenche::IdentOuZerosB:
            return outros(false) ? QString() : q.texto(col.fornIdent);
        case Preenche::CodifOutrosA:
            return outros(true) ? std::optional<QString>(q.texto(col.codif)) : std::nullopt;
        case Preenche::CodifOutrosB:
            return outros(false) ? std::optional<QString>(q.texto(col.codif)) : std::nullopt;
        case Preenche::Modalidade:
            return modalidade(q.texto(col.ug), q.texto(col.numlic)).value_or(q.texto(col.licit));
        }
        return std::nullopt;
    }

    // Modalidade da licitação no cadastro da entidade; nenhuma quando o processo não está lá.
    std::optional<QString> modalidade(const QString& ug, const QString& numlic)
    {
        if (formaConsultas() == FormaConsultas::Literal) {
            // Uma consulta por licitação distinta do arquivo.
            const QString chave = ug + QChar(0x1F) + numlic;
            if (auto it = m_modalidades.constFind(chave); it != m_modalidades.constEnd())
                return it.value();
            std::optional<QString> m;
            db::Cursor cur = m_g.consultar(consultaLicitacao(ug, numlic));
            if (cur.proximo())
                m = cur.texto(0);
            cur.fechar();
            m_modalidades.insert(chave, m);
            return m;
        }
        // O cadastro de licitações da entidade lido uma vez por arquivo: o processo comparado como
        // o Firebird compara (brancos à direita não contam), valendo o primeiro encontrado.
        auto entidade = m_licitacoes.find(ug);
        if (entidade == m_licitacoes.end()) {
            QHash<QString, QString> porProcesso;
            const Comando cmd = consultaLicitacoes(ug);
            db::Cursor cur = m_g.consultar(cmd.sql, cmd.parametros);
            while (cur.proximo()) {
                if (cur.nulo(0))
                    continue;
                const QString processo = semBrancosADireita(cur.texto(0)).toString();
                if (!porProcesso.contains(processo))
                    porProcesso.insert(processo, cur.texto(1));
            }
            entidade = m_licitacoes.insert(ug, porProcesso);
        }
        const auto it = entidade->constFind(semBrancosADireita(numlic).toString());
        if (it == entidade->constEnd())
            return std::nullopt;
        return it.value();
    }

    // Monta em m_linha a linha do registro, guardando o que vai ao log quando ela for gravada.
    void montarLinha(const Consulta& q, const Colunas& col, int tipo, Ocorrencias& o)
    {
        // O tipo 7 sem licitação vai como 12, com o leiaute do 12.
        const int tipoLinha = tipo == 7 && q.texto(col.numlic).isEmpty() ? 12 : tipo;
        const LeiauteTipo& leiaute = leiautesTipo()[size_t(tipoLinha)];
        const auto& campos = MOVCONDETALHE_REM.campos;

        m_linha.truncate(0);
        RetAcrescentar(m_linha, m_tipos[0], QString::number(tipoLinha), campos[0].largura);
        RetAcrescentar(m_linha, m_tipos[1], q.texto(col.codlo), campos[1].largura);
        RetAcrescentar(m_linha, m_tipos[2], q.texto(col.balco), campos[2].largura);
        m_linha.append(m_parteConta);
        for (const auto& [campo, coluna] : {std::pair{6, col.debito}, std::pair{7, col.credito}}) {
            const qsizetype inicio = m_linha.size();
            RetAcrescentar(m_linha, m_tipos[size_t(campo)], q.texto(coluna), campos[campo].largura);
            if (m_linha.size() - inicio > campos[campo].largura)
                o.estouro[campo - 6] = m_linha.mid(inicio);
        }
        for (int p = 0; p < kPosicoes; ++p) {
            const int largura = campos[kCamposComuns + p].largura;
            const std::optional<QString> v = valor(q, col, p, leiaute[size_t(p)]);
            if (v)
                RetAcrescentar(m_linha, m_tipos[size_t(kCamposComuns + p)], *v, largura);
            else
                m_linha.append(QStringView(kEspacos).left(largura));
        }

        if (confereDocumento(tipo)) {
            const QString ident = q.texto(col.fornIdent);
            if (!VazioAparado(ident) && q.texto(col.fornTipo) != QLatin1String("3") && !VALIDA_CPF_CNPJ(ident))
                o.cpfRecusado = ident;
        }
    }

    // Grava a linha de m_linha, com o que ela tem a registrar no log.
    void gravar(const Ocorrencias& o)
    {
        const auto& campos = MOVCONDETALHE_REM.campos;
        for (int i = 0; i < 2; ++i)
            if (!o.estouro[i].isEmpty())
                m_g.registrarEstouro(campos[6 + i], o.estouro[i]);
        if (!o.cpfRecusado.isEmpty())
            m_g.Log(QStringLiteral("CPF/CNPJ INVALIDO"), QStringLiteral("MÓDULO DIÁRIO RAZÃO - (CPF/CNPJ N.º ") + o.cpfRecusado + QLatin1Char(')'),
                    m_g.ctx.QtdLinha + 1); // a linha que vai ser gravada agora
        m_g.GravaLinha(m_linha);
    }

    Geracao& m_g;
    const IPCASP& m_pcasp;
    std::array<TipoCampo, kCamposComuns + kPosicoes> m_tipos{};
    QString m_parteConta;
    QString m_linha;
    QHash<QString, std::optional<QString>> m_modalidades;      // forma literal: por licitação
    QHash<QString, QHash<QString, QString>> m_licitacoes;      // por entidade: processo -> modalidade
};

} // namespace

XANTO_LEIAUTE(MOVCONDETALHE_REM)
XANTO_CONSTRUTOR(MOVCONDETALHE)

void MOVCONDETALHE(Geracao& g)
{
    {
        QMutexLocker trava(&travaSemLeiaute());
        semLeiaute().clear();
    }
    g.ctx.ArqREM = MOVCONDETALHE_REM.arquivo;
    if (!g.Cria_Arquivo())
        return;
    // As regras do estado e do exercício do cliente, criadas pelo módulo de dados na partida.
    const std::shared_ptr<IPCASP> pcasp = g.dm().PCASP_OBJ;
    if (!pcasp)
        throw Erro(QStringLiteral("Regras do PCASP não carregadas pelo módulo de dados."));
    Detalhe detalhe(g, *pcasp);
    const FormaConsultas forma = formaConsultas();
    Consulta& contas = g.SQL(consultaContas(g.ctx.MES, g.ctx.Mexer, forma), true);
    if (forma == FormaConsultas::Literal) {
        while (!contas.Eof()) {
            detalhe.contaLiteral(detalhe.lerConta(contas));
            g.Incrementa();
        }
    } else {
        // O extrato primeiro (uma linha por conta com movimento), depois as linhas de todas.
        QList<ContaExtrato> extrato;
        while (!contas.Eof()) {
            extrato.append(detalhe.lerConta(contas));
            contas.proximo();
        }
        detalhe.gerarAgrupado(extrato);
    }
    g.Fechar_Arquivo();
}

} // namespace xanto
