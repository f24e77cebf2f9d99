// adesaoatalicitacao.rem: os processos de compra abertos no mês, como adesões a atas de registro
// de preços, com a publicação no diário oficial, a validade e a data da adesão. A consulta não
// restringe a modalidade: todo processo aberto no mês entra, e a carona (adesão à ata de outro
// órgão) é o que distingue o tipo 2 do tipo 1.
#include "engine/Consulta.h"
#include "engine/Geracao.h"

namespace xanto {
namespace {

// Período da remessa (AAAAMM): o exercício e o mês escolhido.
Fonte periodoRemessa()
{
    return regra([](const Consulta&, const ContextoGeracao& ctx) { return ctx.Mexer + ctx.mesNumero(); });
}

// 115 caracteres.
const Leiaute ADESAOATALICITACAO_REM{QStringLiteral("ADESAOATALICITACAO.REM"),
                                     {
                                         {"UNIDADE", coluna("UNIDADE"), "N", 6}, // unidade padrão da entidade
                                         {"PROCLIC", coluna("PROCLIC"), "S", 18},
                                         {"NUMPRO", coluna("NUMPRO"), "S", 18},
                                         {"PROCLIC_ATA", coluna("PROCLIC"), "S", 18}, // o processo de novo
                                         {"DTPUB", coluna("DTPUB"), "D", 8},
                                         {"DTVALIDADE", coluna("DTVALIDADE"), "D", 8},
                                         {"NROPUBL", coluna("NROPUBL"), "N", 6},
                                         {"DTADESAO", coluna("DTADESAO"), "D", 8},
                                         {"TIPOADESAO", coluna("TIPOADESAO"), "N", 2}, // 02 carona, 01 os demais
                                         {"CNPJ_GERENCIADOR", coluna("CNPJ_GERENCIADOR"), "N", 14},
                                         {"CONSTANTE_3", constante("3"), "N", 1},
                                         {"UF", constante("AM"), "S", 2},
                                         {"PERIODO", periodoRemessa(), "N", 6},
                                     }};

// Primeira publicação do processo num diário oficial, na ordem da base. As duas subconsultas têm o
// mesmo critério, e por isso número e data saem da mesma publicação.
QString publicacaoDiarioOficial(const char* coluna)
{
    return QStringLiteral("(SELECT FIRST 1 Z.") + QString::fromLatin1(coluna) +
           QStringLiteral(" FROM PUBLICLIC Z WHERE Z.NUMLIC = A.NUMLIC AND UPPER(Z.TIPOPUBL) LIKE '%DIÁRIO OFICIAL%')");
}

// Sem publicação no diário oficial a linha sai com data e número zerados; sem as datas do processo
// também. Cada falta é registrada uma vez por arquivo, com o primeiro processo em que aparece.
void verificarAdesao(Geracao& g, const Consulta& q)
{
    const QString proclic = q.texto(u"PROCLIC");
    const QString publicacoes = QStringLiteral("MÓDULO COMPRAS - CADASTRO DE LICITAÇÕES - PUBLICAÇÕES (LICITAÇÃO N.º ") + proclic + QStringLiteral(")");
    const QString cadastro = QStringLiteral("MÓDULO COMPRAS - CADASTRO DE LICITAÇÕES (LICITAÇÃO N.º ") + proclic + QStringLiteral(")");
    if (VazioAparado(q.texto(u"DTPUB")))
        g.Log(QStringLiteral("DATA DE PUBLICAÇÃO DA LICITAÇÃO NÃO PODE SER VAZIO"), publicacoes, q.RecNo());
    if (VazioAparado(q.texto(u"DTVALIDADE")))
        g.Log(QStringLiteral("DATA DE ENCERRAMENTO DA LICITAÇÃO NÃO PODE SER VAZIO"), cadastro, q.RecNo());
    if (VazioAparado(q.texto(u"NROPUBL")))
        g.Log(QStringLiteral("NÚMERO DE PUBLICAÇÃO DA LICITAÇÃO NÃO PODE SER VAZIO"), publicacoes, q.RecNo());
    if (VazioAparado(q.texto(u"DTADESAO")))
        g.Log(QStringLiteral("DATA DE REALIZAÇÃO DA LICITAÇÃO NÃO PODE SER VAZIO"), cadastro, q.RecNo());
}

} // namespace

XANTO_LEIAUTE(ADESAOATALICITACAO_REM)
XANTO_CONSTRUTOR(ADESAOATALICITACAO)

void ADESAOATALICITACAO(Geracao& g)
{
    // O órgão gerenciador é a própria entidade: o CNPJ dela sem pontuação.
    const QString sql =
        QStringLiteral("SELECT DISTINCT A.PROCLIC, A.EMPRESA, ENT.CODLO_TCE AS UNIDADE, A.NUMPRO, "
                       "CASE WHEN A.carona = 'S' THEN '2' ELSE '1' END AS \"TIPOADESAO\", A.dtreal AS \"DTADESAO\", "
                       "A.dtenc AS \"DTVALIDADE\", REPLACE(REPLACE(REPLACE(ENT.CGC,'.',''),'-',''),'/','') AS CNPJ_GERENCIADOR, ") +
        publicacaoDiarioOficial("NROPUBL") + QStringLiteral(" AS NROPUBL, ") + publicacaoDiarioOficial("DTPUB") +
        QStringLiteral(" AS DTPUB FROM CADLIC A LEFT JOIN TABEMPRESA ENT ON ENT.EMPRESA = A.EMPRESA WHERE ") +
        QStringLiteral("EXTRACT(MONTH FROM A.DATAE) = ") + g.ctx.MES + QStringLiteral("  AND EXTRACT(YEAR FROM A.DATAE) = ") + g.ctx.Mexer;
    g.gerarPorLeiaute(ADESAOATALICITACAO_REM, sql, true, verificarAdesao);
}

} // namespace xanto
