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
#include <QMutex>

#include <array>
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
    "ELSE ''   END AS \"BALCO_SUPERIOR\" FROM CONDIA_TCE A LEFT JOIN CONPLA_TCE B ON B.BALCO = A.BALCO WHERE   "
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

// O mês de referência como intervalo de datas: a mesma condição dos EXTRACT, na forma que o
// índice do diário por data atende. MES e Mexer já chegam validados pela geração.
QString periodo(const QString& alias, const QString& MES, const QString& Mexer)
{
    const QDate inicio(Mexer.trimmed().toInt(), QStringView(MES).mid(1, 2).toInt(), 1);
    if (!inicio.isValid())
        throw Erro(QStringLiteral("Mês de referência inválido: %1/%2").arg(MES, Mexer));
    const QString formato = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral(" AND %1.DATAE >= DATE '%2' AND %1.DATAE < DATE '%3' ")
        .arg(alias, inicio.toString(formato), inicio.addMonths(1).toString(formato));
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

QString consultaContas(const QString& MES, const QString& Mexer, Forma forma)
{
    QString filtro = filtroMovimento(MES);
    filtro.replace(QStringLiteral("CONDIA_TCE."), QStringLiteral("A."));
    return kContasInicio + MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.DATAE) = ") + Mexer + QStringLiteral("  ") + filtro +
           QLatin1Char(' ') + (forma == Forma::Indexada ? periodo(QStringLiteral("A"), MES, Mexer) : QString()) +
           QStringLiteral("  AND (COALESCE(A.DEBIT,0) <> 0 OR COALESCE(A.CREDI,0) <> 0) ORDER BY 1,2 ");
}

Comando consultaConta(const QString& MES, const QString& Mexer, int tipo, const QString& selecao, const QString& agrupamento,
                      const QString& empresa, const QString& balco, Forma forma)
{
    Comando c;
    c.sql = kContaInicio + selecao + QStringLiteral(", ") + kContaDe + MES + QStringLiteral(" AND EXTRACT(YEAR FROM CONDIA_TCE.DATAE) = ") +
            Mexer + QLatin1Char(' ') + QStringLiteral("  AND COALESCE(SUBSTRING(CONPLA_TCE.ESPECIFIC FROM 1 FOR 4),'(00)') =  '(") +
            QString::number(tipo) + QStringLiteral(")' ");
    if (forma == Forma::Indexada) {
        // A conta e a entidade vêm do banco: vão como parâmetros. A conta do diário é a mesma
        // do plano (junção), e repeti-la no diário deixa o índice por conta trabalhar.
        c.sql += QStringLiteral("  AND CONPLA_TCE.BALCO = ? ") + QStringLiteral("  AND CONDIA_TCE.UG = ? ") + QLatin1Char(' ') +
                 filtroMovimento(MES) + QLatin1Char(' ') + QStringLiteral(" AND CONDIA_TCE.BALCO = ? ") +
                 periodo(QStringLiteral("CONDIA_TCE"), MES, Mexer);
        c.parametros = {balco, empresa, balco};
    } else {
        c.sql += QStringLiteral("  AND CONPLA_TCE.BALCO = ") + literalSql(balco) + QLatin1Char(' ') + QStringLiteral("  AND CONDIA_TCE.UG = ") +
                 literalSql(empresa) + QLatin1Char(' ') + QLatin1Char(' ') + filtroMovimento(MES) + QLatin1Char(' ');
    }
    c.sql += QStringLiteral("GROUP BY CONDIA_TCE.UG, CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.CODLO, ENT.CODLO_TCE), ") +
             QStringLiteral("   CASE WHEN F.EMPRESA IS NOT NULL THEN 'S' ELSE 'N' END, ") + QLatin1Char(' ') + agrupamento;
    return c;
}

Comando consultaLicitacao(const QString& empresa, const QString& numlic, Forma forma)
{
    if (forma == Forma::Indexada)
        return {kLicitacao + QStringLiteral("? ") + QStringLiteral(" AND A.PROCLIC =  ? "), {empresa, numlic}};
    return {kLicitacao + literalSql(empresa) + QLatin1Char(' ') + QStringLiteral(" AND A.PROCLIC =  ") + literalSql(numlic) + QLatin1Char(' '),
            {}};
}

} // namespace movcondetalhe

namespace {

using namespace movcondetalhe;

// Monta as linhas de uma geração do arquivo: as consultas de cada conta, uma linha por
// registro, formatada uma vez e gravada em seguida.
class Detalhe {
public:
    Detalhe(Geracao& g, const IPCASP& pcasp) : m_g(g), m_pcasp(pcasp)
    {
        for (int i = 0; i < MOVCONDETALHE_REM.campos.size(); ++i)
            m_tipos[size_t(i)] = tipoCampo(MOVCONDETALHE_REM.campos[i].tipo);
        m_linha.reserve(MOVCONDETALHE_REM.tamanhoLinha() + 8);
    }

    void conta(const Consulta& contas)
    {
        const QString empresa = contas.texto(u"EMPRESA");
        const QString balco = contas.texto(u"BALCO");
        const QString cc = contas.texto(u"CC");
        const int tipo = tipoContaCorrente(cc);
        QString selecao;
        QString agrupamento;
        if (tipo >= 1 && tipo <= kUltimoTipo) {
            selecao = m_pcasp.getCampos_ContaCorrente(tipo, QStringLiteral("S")).toString();
            agrupamento = m_pcasp.getCampos_ContaCorrente(tipo, QStringLiteral("G")).toString();
        }
        if (selecao.isEmpty() || agrupamento.isEmpty()) {
            // Sem leiaute (ou sem as colunas do tipo nas regras do estado): a conta fica de
            // fora sem parar a geração. O movimento dela está no MOVCONMENSAL e falta aqui: vai
            // ao log como advertência (o tipo 0, "sem conta corrente", é o caso comum e não vai).
            {
                QMutexLocker trava(&travaSemLeiaute());
                semLeiaute().append({empresa, balco, contas.texto(u"BALCO_NOME"), cc, tipo});
            }
            if (tipo != 0)
                advertirConta(contas, QStringLiteral("SEM LEIAUTE DE CONTA CORRENTE"));
            return;
        }

        // Nome, nível e conta superior são da conta: formatados uma vez para todas as linhas.
        m_parteConta.truncate(0);
        const auto& campos = MOVCONDETALHE_REM.campos;
        RetAcrescentar(m_parteConta, m_tipos[3], TiraEnter(contas.texto(u"BALCO_NOME")), campos[3].largura);
        RetAcrescentar(m_parteConta, m_tipos[4], contas.texto(u"NIVEL"), campos[4].largura);
        RetAcrescentar(m_parteConta, m_tipos[5], contas.texto(u"BALCO_SUPERIOR"), campos[5].largura);

        const Comando cmd = consultaConta(m_g.ctx.MES, m_g.ctx.Mexer, tipo, selecao, agrupamento, empresa, balco);
        Consulta q(m_g.consultar(cmd.sql, cmd.parametros), QString(), &m_g.ctx.PararProgresso);
        // A conta tem movimento no mês (está no extrato das contas) e a consulta do seu tipo não
        // devolve nada: a especificação não bate com o tipo ("(01)" onde a consulta procura "(1)").
        if (!q.TemRegistro() && !m_g.ctx.PararProgresso.load())
            advertirConta(contas, QStringLiteral("SEM MOVIMENTO NO DETALHAMENTO"));
        resolverColunas(q);
        while (!q.Eof()) {
            linha(q, tipo);
            q.proximo();
        }
    }

private:
    void advertirConta(const Consulta& contas, const QString& motivo)
    {
        const QString especificacao = contas.texto(u"CC").trimmed();
        m_g.ctx.Advertencia = true;
        m_g.Log(QStringLiteral("CONTA %1 (ESPECIFICAÇÃO \"%2\"): %3").arg(contas.texto(u"BALCO").trimmed(), especificacao, motivo),
                QStringLiteral("PLANO DE CONTAS DO TCE - confira a especificação da conta corrente da conta (o movimento dela não vai "
                               "para o MOVCONDETALHE)"),
                contas.RecNo());
    }

    void resolverColunas(const Consulta& q)
    {
        m_iUG = q.indice(u"UG");
        m_iCodlo = q.indice(u"CODLO");
        m_iBalco = q.indice(u"BALCO");
        m_iDebito = q.indice(u"DEBITO");
        m_iCredito = q.indice(u"CREDITO");
        m_iFornTipo = q.indice(u"FORN_TIPO");
        m_iFornIdent = q.indice(u"FORN_IDENT");
        m_iCodif = q.indice(u"CODIF");
        m_iNumlic = q.indice(u"NUMLIC");
        m_iLicit = q.indice(u"LICIT");
        for (int p = 0; p < kPosicoes; ++p) {
            const Fonte& f = MOVCONDETALHE_REM.campos[kCamposComuns + p].fonte;
            // Coluna que esta consulta não devolve: -1, lida como texto vazio.
            m_iPosicao[size_t(p)] = f.origem == Fonte::Origem::Coluna ? q.indice(f.texto) : -1;
        }
    }

    std::optional<QString> valor(const Consulta& q, int posicao, Preenche p)
    {
        const auto outros = [&](bool mapaA) {
            const QString t = q.texto(m_iFornTipo);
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
            return q.texto(m_iPosicao[size_t(posicao)]);
        }
        case Preenche::PessoaA:
            return tipoPessoaA(q.texto(m_iFornTipo));
        case Preenche::PessoaB:
            return tipoPessoaB(q.texto(m_iFornTipo));
        case Preenche::IdentSempre:
            return q.texto(m_iFornIdent);
        case Preenche::IdentSalvoOutrosA:
            return outros(true) ? std::nullopt : std::optional<QString>(q.texto(m_iFornIdent));
        case Preenche::IdentSalvoOutrosB:
            return outros(false) ? std::nullopt : std::optional<QString>(q.texto(m_iFornIdent));
        case Preenche::IdentOuZerosB:
            return outros(false) ? QString() : q.texto(m_iFornIdent);
        case Preenche::CodifOutrosA:
            return outros(true) ? std::optional<QString>(q.texto(m_iCodif)) : std::nullopt;
        case Preenche::CodifOutrosB:
            return outros(false) ? std::optional<QString>(q.texto(m_iCodif)) : std::nullopt;
        case Preenche::Modalidade:
            return modalidade(q.texto(m_iUG), q.texto(m_iNumlic)).value_or(q.texto(m_iLicit));
        }
        return std::nullopt;
    }

    // Modalidade da licitação no cadastro da entidade; nenhuma quando o processo não está lá.
    // Uma consulta por licitação no arquivo.
    std::optional<QString> modalidade(const QString& ug, const QString& numlic)
    {
        const QString chave = ug + QChar(0x1F) + numlic;
        if (auto it = m_modalidades.constFind(chave); it != m_modalidades.constEnd())
            return it.value();
        const Comando cmd = consultaLicitacao(ug, numlic);
        std::optional<QString> m;
        db::Cursor cur = m_g.consultar(cmd.sql, cmd.parametros);
        if (cur.proximo())
            m = cur.texto(0);
        cur.fechar();
        m_modalidades.insert(chave, m);
        return m;
    }

    void linha(const Consulta& q, int tipo)
    {
        // O tipo 7 sem licitação vai como 12, com o leiaute do 12.
        const int tipoLinha = tipo == 7 && q.texto(m_iNumlic).isEmpty() ? 12 : tipo;
        const LeiauteTipo& leiaute = leiautesTipo()[size_t(tipoLinha)];
        const auto& campos = MOVCONDETALHE_REM.campos;

        m_linha.truncate(0);
        RetAcrescentar(m_linha, m_tipos[0], QString::number(tipoLinha), campos[0].largura);
        RetAcrescentar(m_linha, m_tipos[1], q.texto(m_iCodlo), campos[1].largura);
        RetAcrescentar(m_linha, m_tipos[2], q.texto(m_iBalco), campos[2].largura);
        m_linha.append(m_parteConta);
        for (const auto& [campo, coluna] : {std::pair{6, m_iDebito}, std::pair{7, m_iCredito}}) {
            const qsizetype inicio = m_linha.size();
            RetAcrescentar(m_linha, m_tipos[size_t(campo)], q.texto(coluna), campos[campo].largura);
            if (m_linha.size() - inicio > campos[campo].largura)
                m_g.registrarEstouro(campos[campo], m_linha.mid(inicio));
        }
        for (int p = 0; p < kPosicoes; ++p) {
            const int largura = campos[kCamposComuns + p].largura;
            const std::optional<QString> v = valor(q, p, leiaute[size_t(p)]);
            if (v)
                RetAcrescentar(m_linha, m_tipos[size_t(kCamposComuns + p)], *v, largura);
            else
                m_linha.append(QStringView(kEspacos).left(largura));
        }

        if (confereDocumento(tipo)) {
            const QString ident = q.texto(m_iFornIdent);
            if (!VazioAparado(ident) && q.texto(m_iFornTipo) != QLatin1String("3") && !VALIDA_CPF_CNPJ(ident))
                m_g.Log(QStringLiteral("CPF/CNPJ INVALIDO"), QStringLiteral("MÓDULO DIÁRIO RAZÃO - (CPF/CNPJ N.º ") + ident + QLatin1Char(')'),
                        q.RecNo());
        }
        m_g.GravaLinha(m_linha);
    }

    Geracao& m_g;
    const IPCASP& m_pcasp;
    std::array<TipoCampo, kCamposComuns + kPosicoes> m_tipos{};
    std::array<int, kPosicoes> m_iPosicao{};
    int m_iUG = -1, m_iCodlo = -1, m_iBalco = -1, m_iDebito = -1, m_iCredito = -1;
    int m_iFornTipo = -1, m_iFornIdent = -1, m_iCodif = -1, m_iNumlic = -1, m_iLicit = -1;
    QString m_parteConta;
    QString m_linha;
    QHash<QString, std::optional<QString>> m_modalidades;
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
    Consulta& contas = g.SQL(consultaContas(g.ctx.MES, g.ctx.Mexer), true);
    while (!contas.Eof()) {
        detalhe.conta(contas);
        g.Incrementa();
    }
    g.Fechar_Arquivo();
}

} // namespace xanto
