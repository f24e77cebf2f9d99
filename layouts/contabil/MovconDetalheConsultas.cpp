// As consultas do movcondetalhe.rem: o extrato das contas com movimento, o detalhe de uma conta ou
// de uma lista de contas do mesmo tipo, e a modalidade das licitações.
#include "layouts/contabil/MOVCONDETALHE.h"
#include "layouts/contabil/MovconDetalheInterno.h"

#include "pcasp/PCASP.h"

namespace xanto {
namespace {

using namespace movcondetalhe;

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

int tamanhoLista(int n)
{
    int t = 1;
    while (t < n && t < kContasPorConsulta)
        t *= 2;
    return t;
}

} // namespace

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

} // namespace xanto
