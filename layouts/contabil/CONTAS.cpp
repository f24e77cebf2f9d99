// contas.rem: o plano de contas do TCE-AM (PCASP, CONPLA_TCE), uma linha por conta e por conta
// bancária ligada a ela, com o nível, a conta superior, a natureza e o banco. O tribunal só o pede
// até o exercício de 2015; daí em diante a movimentação detalhada toma o seu lugar na remessa.
#include "engine/Geracao.h"

namespace xanto {
namespace {

// Natureza: o TCE-AM não conhece "X" (conta mista no plano da suíte); escreve-se "M".
QString natureza(const Consulta& q, const ContextoGeracao&)
{
    return q.texto(u"D_C").replace(QLatin1Char('X'), QLatin1Char('M'));
}

// 175 caracteres.
const Leiaute CONTAS_REM{QStringLiteral("CONTAS.REM"),
                         {
                             {"ZEROS", constante("0"), "N", 4},
                             {"EXERCICIO", exercicio(), "", 4}, // como a base guarda, sem formatação
                             {"BALCO", coluna("BALCO"), "S", 34},
                             {"TITCO", coluna("TITCO").semQuebras(), "S", 50},
                             {"NIVEL", coluna("NIVEL"), "N", 2},
                             {"ESCRITURACAO", coluna("ESCRITURACAO"), "S", 1},
                             {"D_C", regra(natureza), "S", 1},
                             {"BALCO_SUPERIOR", coluna("BALCO_SUPERIOR"), "S", 34}, // vazio na conta de topo
                             {"ZEROS_8", constante("0"), "N", 8},
                             {"ZEROS_9", constante("0"), "N", 9},
                             {"BANCO", coluna("BANCO"), "N", 4},
                             {"AGENCIA", coluna("AGENCIA"), "N", 6},
                             {"CONTA", coluna("CONTA"), "C", 10},
                             {"TIPO_CONTA", coluna("TIPO_CONTA"), "N", 1},
                             {"SEQ_TCE", constante("0"), "N", 3},
                             {"ANO", exercicio(), "N", 4},
                         }};

// Nível (primeiro de N1..N8 igual à própria conta), conta superior (o ancestral mais próximo que
// existe no plano), tipo da conta (1: banco escriturável; 9: as demais) e natureza das sintéticas
// pelo primeiro algarismo. O banco 000 é o caixa: vai sem banco nem agência. Sem filtro de mês nem
// de entidade: as contas bancárias de todas as entidades entram.
const char* const kSql =
    "SELECT DISTINCT A.BALCO, SUBSTRING(A.TITCO FROM 1 FOR 50) AS \"TITCO\",   A.ESCRITURACAO, A.TIPO_CONTROLE,   "
    "CASE     WHEN A.BALCO = A.N1 THEN '01'     WHEN A.BALCO = A.N2 THEN '02'     "
    "WHEN A.BALCO = A.N3 THEN '03'     WHEN A.BALCO = A.N4 THEN '04'     WHEN A.BALCO = A.N5 THEN '05'     "
    "WHEN A.BALCO = A.N6 THEN '06'     WHEN A.BALCO = A.N7 THEN '07'     WHEN A.BALCO = A.N8 THEN '08'     "
    "ELSE '09'   END AS \"NIVEL\",    CASE     "
    "WHEN A.N7 <> A.BALCO AND A.N7 IN (SELECT Z.BALCO FROM CONPLA_TCE Z WHERE Z.BALCO = A.N7) THEN A.N7     "
    "WHEN A.N6 <> A.BALCO AND A.N6 IN (SELECT Z.BALCO FROM CONPLA_TCE Z WHERE Z.BALCO = A.N6) THEN A.N6     "
    "WHEN A.N5 <> A.BALCO AND A.N5 IN (SELECT Z.BALCO FROM CONPLA_TCE Z WHERE Z.BALCO = A.N5) THEN A.N5     "
    "WHEN A.N4 <> A.BALCO AND A.N4 IN (SELECT Z.BALCO FROM CONPLA_TCE Z WHERE Z.BALCO = A.N4) THEN A.N4     "
    "WHEN A.N3 <> A.BALCO AND A.N3 IN (SELECT Z.BALCO FROM CONPLA_TCE Z WHERE Z.BALCO = A.N3) THEN A.N3     "
    "WHEN A.N2 <> A.BALCO AND A.N2 IN (SELECT Z.BALCO FROM CONPLA_TCE Z WHERE Z.BALCO = A.N2) THEN A.N2     "
    "WHEN A.N1 <> A.BALCO AND A.N1 IN (SELECT Z.BALCO FROM CONPLA_TCE Z WHERE Z.BALCO = A.N1) THEN A.N1     "
    "ELSE ''   END AS \"BALCO_SUPERIOR\",    CASE WHEN A.ESCRITURACAO <> 'S' THEN '9'     "
    "WHEN ((A.BALCO LIKE '1111102%') OR (A.BALCO LIKE '1111106%') OR (A.BALCO LIKE '1111119%') OR (A.BALCO LIKE '1111130%') OR (A.BALCO LIKE '1111150%')) THEN '1'     "
    "ELSE '9'   END AS \"TIPO_CONTA\",   CASE WHEN A.TIPO = 'A' THEN A.D_C        "
    "ELSE (CASE WHEN SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('1','3','5','7') THEN 'D'                  "
    "WHEN SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('2','4','6','8') THEN 'C'                  ELSE 'M' END)   "
    "END AS \"D_C\",   CASE WHEN B.BANCO = '000' THEN '0000' ELSE B.BANCO END AS BANCO,   "
    "CASE WHEN B.BANCO = '000' THEN '000000' ELSE B.AGENCIA END AS AGENCIA,   "
    "B.CONTA, '000' as SEQ_TCE, A.TIPO FROM CONPLA_TCE A LEFT JOIN DESCON B ON B.BALCO_TCE = A.BALCO ORDER BY A.BALCO ";

// Conta analítica de caixa e equivalentes (11111...) sem conta bancária ligada: o tribunal só
// recebe essas contas por conta bancária.
bool semContaBancaria(const Consulta& q, int colBalco, int colConta, int colTipo)
{
    return q.texto(colBalco).left(5) == QLatin1String("11111") && Empty(q.texto(colConta)) &&
           q.texto(colTipo).trimmed() == QLatin1String("A");
}

} // namespace

XANTO_LEIAUTE(CONTAS_REM)
XANTO_CONSTRUTOR(CONTAS)

void CONTAS(Geracao& g)
{
    g.ctx.ArqREM = CONTAS_REM.arquivo;
    if (!g.Cria_Arquivo())
        return;
    Consulta& q = g.SQL(QString::fromUtf8(kSql), false);
    MontadorLinha linha(CONTAS_REM, q);
    const int colBalco = q.indice(u"BALCO");
    const int colConta = q.indice(u"CONTA");
    const int colTipo = q.indice(u"TIPO");
    while (!q.Eof()) {
        if (!semContaBancaria(q, colBalco, colConta, colTipo))
            g.GravaLinha(linha);
        g.Incrementa();
    }
    g.Fechar_Arquivo();
}

} // namespace xanto
