// As consultas que a geração usa (o mês também como intervalo de datas, o detalhe de várias contas
// do mesmo tipo numa consulta só, as licitações lidas de uma vez) dão os mesmos bytes e o mesmo log
// que as consultas como as regras do tribunal as escrevem, uma por conta. A base mistura o que pode
// separar as duas: todos os tipos de conta corrente com movimento, três entidades, lançamentos
// fora do mês e do exercício, datas e unidades nulas, valores nulos, zerados e negativos, conta
// com movimento só em outro mês, conta só com lançamentos zerados, licitação repetida no cadastro.
#include "apoio/Instalacao.h"
#include "engine/Consulta.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace xanto;
using teste::Instalacao;

namespace {

const QStringList kContabeis{QStringLiteral("MOVCONDETALHE"), QStringLiteral("MOVCONINICIAL"), QStringLiteral("MOVCONMENSAL"),
                             QStringLiteral("MOVCONFINAL")};
const QStringList kArquivos{QStringLiteral("movcondetalhe.rem"), QStringLiteral("movconinicial.rem"), QStringLiteral("movconmensal.rem"),
                            QStringLiteral("movconfinal.rem")};

class FormaGuardada {
public:
    explicit FormaGuardada(FormaConsultas f) : m_antes(formaConsultas()) { definirFormaConsultas(f); }
    ~FormaGuardada() { definirFormaConsultas(m_antes); }

private:
    FormaConsultas m_antes;
};

void montarBase(Instalacao& inst)
{
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = '030303' WHERE EMPRESA = 1"));
    inst.sql(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODIF) VALUES (3, 'FUNDO DE TESTE', '10007')"));

    // Plano: as contas 9000000kk com "(k) ..." para os tipos 1 a 33 (duas contas nos tipos 6, 7 e
    // 12), e as que não têm detalhe: sem especificação, "(0)", "(01)", "(34)". A 960000000 só
    // tem movimento em fevereiro; a 970000000 só lançamentos zerados em março.
    inst.sql(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE k INTEGER = 1; DECLARE b VARCHAR(9); BEGIN "
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, N1, N2, N3, N4, N5, N6, N7, N8) VALUES ('900000000', 'RAIZ', '900000000', "
        "'900000000', '900000000', '900000000', '900000000', '900000000', '900000000', '900000000'); "
        "WHILE (k <= 40) DO BEGIN "
        "  b = '9' || LPAD(k, 8, '0'); "
        "  INSERT INTO CONPLA_TCE (BALCO, TITCO, ESPECIFIC, N1, N2, N3, N4, N5, N6, N7, N8) VALUES (:b, 'CONTA ' || :k, "
        "    CASE WHEN :k <= 33 THEN '(' || :k || ') DETALHE' WHEN :k = 34 THEN '(6) OUTRA' WHEN :k = 35 THEN '(7) OUTRA' "
        "         WHEN :k = 36 THEN '(12) OUTRA' WHEN :k = 37 THEN NULL WHEN :k = 38 THEN '(0) SEM' WHEN :k = 39 THEN '(01) ZERO' "
        "         ELSE '(34) NOVA' END, "
        "    '900000000', :b, :b, :b, :b, :b, :b, :b); "
        "  k = k + 1; "
        "END "
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, ESPECIFIC, N1, N2, N3, N4, N5, N6, N7, N8) VALUES ('960000000', 'SO FEVEREIRO', "
        "  '(1) FONTE', '900000000', '960000000', '960000000', '960000000', '960000000', '960000000', '960000000', '960000000'); "
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, ESPECIFIC, N1, N2, N3, N4, N5, N6, N7, N8) VALUES ('970000000', 'SO ZERADOS', "
        "  '(2) BANCO', '900000000', '970000000', '970000000', '970000000', '970000000', '970000000', '970000000', '970000000'); "
        "END"));

    // Credores (um CPF inválido, "outros" sem documento), receitas e licitações: a L0003/2016
    // aparece duas vezes no cadastro (vale a primeira), a L0004/2016 está gravada com brancos à
    // direita, a L0009/2016 não existe.
    inst.sql(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN "
        "WHILE (i <= 12) DO BEGIN "
        "  INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES (10000 + :i, 'CREDOR ' || :i, "
        "    CASE WHEN MOD(:i, 4) = 0 THEN NULL WHEN :i = 5 THEN '111.111.111-12' ELSE '529.982.247-25' END, '02'); "
        "  INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1990.' || LPAD(:i, 2, '0') || '.00.00', 'RECEITA ' || :i); "
        "  i = i + 1; "
        "END "
        "INSERT INTO CADLICITACAO (NLICITACAO, EMPRESA, PROCLIC, MODLIC) VALUES (1, 1, 'L0001/2016', 'PP01'); "
        "INSERT INTO CADLICITACAO (NLICITACAO, EMPRESA, PROCLIC, MODLIC) VALUES (2, 1, 'L0002/2016', 'CCO5'); "
        "INSERT INTO CADLICITACAO (NLICITACAO, EMPRESA, PROCLIC, MODLIC) VALUES (3, 1, 'L0003/2016', 'TOM3'); "
        "INSERT INTO CADLICITACAO (NLICITACAO, EMPRESA, PROCLIC, MODLIC) VALUES (4, 1, 'L0003/2016', 'LEIL'); "
        "INSERT INTO CADLICITACAO (NLICITACAO, EMPRESA, PROCLIC, MODLIC) VALUES (5, 1, 'L0004/2016  ', 'XXXX'); "
        "INSERT INTO CADLICITACAO (NLICITACAO, EMPRESA, PROCLIC, MODLIC) VALUES (6, 2, 'L0001/2016', 'CON7'); "
        "END"));

    // Diário: 1.800 lançamentos espalhados por entidade (1, 2 e 3), conta, dia (os 12 meses de 2016,
    // dezembro de 2015 e alguns sem data), IE (0 a 35), unidade (às vezes nula) e valores.
    inst.sql(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE n INTEGER = 0; DECLARE r INTEGER; DECLARE k INTEGER; DECLARE d DATE; BEGIN "
        "WHILE (n < 1800) DO BEGIN "
        "  r = MOD(n * 7919 + 13, 10007); "
        "  k = 1 + MOD(n, 39); "
        "  d = CASE WHEN MOD(r, 97) = 0 THEN NULL WHEN MOD(r, 89) = 0 THEN DATE '2015-12-20' "
        "           ELSE DATEADD(MOD(r, 28) DAY TO DATEADD(MOD(r / 7, 12) MONTH TO DATE '2016-01-01')) END; "
        "  INSERT INTO CONDIA_TCE (UG, CODLO, ISF, BALCO, DEBIT, CREDI, IE, DATAE, CODRE, CODIF, FONCODIGO, BANCO, AGENCIA, CONTA, "
        "    CDCATEC, FORN_TIPO, FORN_IDENT, LICIT, NUMLIC, ANO_DOC, NDOC, DATA_XML, CONTRATO, CONTRATO_ADIT, CDFUNCAO, CDSUBFUNCAO, "
        "    NUMCONV, CDPROGRAMA, CDPROJATIV) VALUES ( "
        "    CASE WHEN MOD(:r, 5) = 0 THEN 2 WHEN MOD(:r, 11) = 0 THEN 3 ELSE 1 END, "
        "    CASE WHEN MOD(:r, 13) = 0 THEN NULL ELSE '02010' || MOD(:r, 3) END, "
        "    CASE WHEN MOD(:r, 17) = 0 THEN NULL WHEN MOD(:r, 2) = 0 THEN 'F' ELSE 'P' END, "
        "    '9' || LPAD(:k, 8, '0'), "
        "    CASE WHEN MOD(:r, 19) = 0 THEN NULL WHEN MOD(:r, 23) = 0 THEN -5 ELSE MOD(:r, 1000) + 0.25 END, "
        "    CASE WHEN MOD(:r, 3) = 0 THEN MOD(:r, 700) + 0.5 ELSE NULL END, "
        "    MOD(:r / 3, 36), :d, "
        "    '1990.' || LPAD(1 + MOD(:r, 12), 2, '0') || '.00.00', 10001 + MOD(:r / 5, 12), '0' || (100 + MOD(:r, 4)), "
        "    LPAD(1 + MOD(:r, 3), 3, '0'), '35' || MOD(:r, 4), '1200' || MOD(:r, 5), '3.3.90.3' || MOD(:r, 9), "
        "    CASE WHEN MOD(:r, 7) = 0 THEN '3' WHEN MOD(:r, 2) = 0 THEN '1' ELSE '2' END, "
        "    CASE WHEN MOD(:r / 5, 12) = 4 THEN '111.111.111-12' ELSE '529.982.247-25' END, "
        "    '0' || MOD(:r, 8), "
        "    CASE WHEN MOD(:r, 3) = 0 THEN NULL ELSE 'L000' || (1 + MOD(:r, 4)) || '/2016' || IIF(MOD(:r, 5) = 0, ' ', '') END, "
        "    2016, MOD(:r, 50), :d, MOD(:r, 9) || '/2016', IIF(MOD(:r, 4) = 0, '0' || MOD(:r, 3) || '/2016', NULL), "
        "    LPAD(MOD(:r, 10), 2, '0'), LPAD(100 + MOD(:r, 30), 3, '0'), (500 + MOD(:r, 4)) || '/2016', "
        "    LPAD(MOD(:r, 20), 4, '0'), LPAD(1000 + MOD(:r, 60), 4, '0')); "
        "  n = n + 1; "
        "END "
        "k = 1; "
        "WHILE (k <= 36) DO BEGIN "
        "  INSERT INTO CONDIA_TCE (UG, CODLO, BALCO, DEBIT, IE, DATAE, CODRE, CODIF, FONCODIGO, FORN_TIPO, FORN_IDENT, NUMLIC, LICIT) "
        "  VALUES (1, '020101', '9' || LPAD(:k, 8, '0'), 1, 5, DATE '2016-03-15', '1990.01.00.00', 10001, '0100', '2', "
        "    '529.982.247-25', 'L0001/2016', '01'); "
        "  k = k + 1; "
        "END "
        "INSERT INTO CONDIA_TCE (UG, CODLO, BALCO, DEBIT, IE, DATAE, FONCODIGO) VALUES (1, '020101', '960000000', 10, 5, DATE '2016-02-10', '0100'); "
        "INSERT INTO CONDIA_TCE (UG, CODLO, BALCO, DEBIT, CREDI, IE, DATAE, BANCO, AGENCIA, CONTA) "
        "  VALUES (1, '020101', '970000000', 0, NULL, 5, DATE '2016-03-10', '001', '3500', '12000'); "
        "INSERT INTO CONDIA_TCE (UG, CODLO, BALCO, DEBIT, CREDI, IE, DATAE, BANCO, AGENCIA, CONTA) "
        "  VALUES (1, '020101', '970000000', NULL, 0, 6, DATE '2016-03-11', '001', '3500', '12001'); "
        "END"));
}

TEST(FormaConsultas, MesmosBytesEMesmoLogQueAsConsultasDasRegras)
{
    Instalacao inst;
    montarBase(inst);

    struct Caso {
        const char* empresa;
        const char* mes;
    };
    // Janeiro (abertura no detalhe), um mês comum, dezembro, as outras entidades.
    const Caso casos[] = {{"1", "01"}, {"1", "03"}, {"1", "12"}, {"2", "03"}, {"3", "07"}};
    for (const Caso& c : casos) {
        const QString empresa = QString::fromLatin1(c.empresa);
        const QString mes = QString::fromLatin1(c.mes);
        QList<QByteArray> literal;
        QList<EntradaLog> logLiteral;
        {
            FormaGuardada f(FormaConsultas::Literal);
            logLiteral = inst.gerar(empresa, mes, kContabeis).log;
            for (const QString& a : kArquivos)
                literal.append(inst.bytes(a));
        }
        const QList<EntradaLog> log = inst.gerar(empresa, mes, kContabeis).log;
        for (int i = 0; i < kArquivos.size(); ++i)
            EXPECT_EQ(inst.bytes(kArquivos[i]), literal[i]) << kArquivos[i].toStdString() << " entidade " << c.empresa << " mês " << c.mes;
        ASSERT_EQ(log.size(), logLiteral.size()) << c.empresa << c.mes;
        for (int i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].ARQUIVO, logLiteral[i].ARQUIVO);
            EXPECT_EQ(log[i].DESCRICAO, logLiteral[i].DESCRICAO);
            EXPECT_EQ(log[i].RESOLVER, logLiteral[i].RESOLVER);
            EXPECT_EQ(log[i].REGISTRO, logLiteral[i].REGISTRO);
        }
    }

    // A base mostra o que tem de mostrar: março da entidade 1 tem linhas de detalhe de todos os
    // tipos (e a conta só com zeros não aparece), e os balancetes têm linhas.
    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), kContabeis);
    QSet<QString> tipos;
    bool zerada = false;
    for (const QString& l : inst.linhas(QStringLiteral("movcondetalhe.rem"))) {
        tipos.insert(l.left(2));
        zerada = zerada || l.mid(8, 9) == QLatin1String("970000000");
    }
    EXPECT_EQ(tipos.size(), 33); // os tipos 1 a 33 (o 7 sem licitação sai como 12)
    EXPECT_FALSE(zerada);
    EXPECT_FALSE(inst.linhas(QStringLiteral("movconmensal.rem")).isEmpty());
    EXPECT_FALSE(inst.linhas(QStringLiteral("movconfinal.rem")).isEmpty());
}

TEST(FormaConsultas, IntervaloDoMes)
{
    struct Caso {
        const char* mes;
        const char* ano;
        const char* esperado;
    };
    const Caso casos[] = {
        {"'03'", "2016", " AND A.DATAE >= DATE '2016-03-01' AND A.DATAE < DATE '2016-04-01' "},
        {"'12'", "2015", " AND A.DATAE >= DATE '2015-12-01' AND A.DATAE < DATE '2016-01-01' "},
        {"'02'", "2016", " AND A.DATAE >= DATE '2016-02-01' AND A.DATAE < DATE '2016-03-01' "},
        {"'13'", "2016", ""}, // mês de encerramento: só os EXTRACT
        {"'03'", "", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(intervaloDoMes(QStringLiteral("A.DATAE"), QString::fromLatin1(c.mes), QString::fromLatin1(c.ano)),
                  QString::fromLatin1(c.esperado))
            << c.mes << c.ano;
}

} // namespace
