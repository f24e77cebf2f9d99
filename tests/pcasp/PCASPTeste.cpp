// Regras PCASP sobre a base do plano do TCE de demonstração (TCE_PCASP.FDB) e a base do exercício
// de uma instalação de teste: de quem são as tabelas, se o PCASP vale no ano, virada dos restos a
// pagar, arquivos auxiliares, colunas da conta corrente e as chaves dos filtros.
#include "apoio/Instalacao.h"
#include "pcasp/PCASP.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

// Mensagens de falha legíveis.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace xanto;
using teste::Instalacao;

namespace {

// Passa as consultas às conexões do módulo de dados e guarda o texto de cada uma.
class Espiao : public IPCASPDataAccess {
public:
    explicit Espiao(TDM& dm) : m_real(dm) {}
    PacoteDados getData(const QString& sql) override
    {
        plano.append(sql);
        return m_real.getData(sql);
    }
    PacoteDados getDataZORP(const QString& sql) override
    {
        exercicio.append(sql);
        return m_real.getDataZORP(sql);
    }
    QStringList plano;
    QStringList exercicio;

private:
    TPCASPDataZORP m_real;
};

class RegrasPCASP : public ::testing::Test {
protected:
    std::shared_ptr<TPCASP> criar(const QString& estado, const QString& ano)
    {
        espiao = std::make_shared<Espiao>(inst.dm());
        return std::make_shared<TPCASP>(estado, ano, espiao);
    }
    // A base do plano é só leitura para o módulo; o teste muda a sua cópia.
    void alterarPlano(const QString& sql)
    {
        db::Conexao con(teste::parametros(inst.pastaTabdef() + QStringLiteral("/TCE_PCASP.FDB")));
        con.executar(sql);
    }

    Instalacao inst{QStringLiteral("2016")};
    std::shared_ptr<Espiao> espiao;
};

// ---------------------------------------------------------------- tabelas do estado

TEST_F(RegrasPCASP, EscolhaDasTabelasPorEstadoEAno)
{
    struct Caso {
        const char* estado;
        const char* ano;
        const char* receita;
        const char* despesa;
        const char* plano;
        bool planoPadrao;
    };
    // Na base: PB próprio, PE receita e despesa padrão, GO tudo padrão, TO e RR sem linha.
    const Caso casos[] = {
        {"PB", "2013", "SP", "SP", "SP", true},  // antes de 2014, qualquer que seja a tabela
        {"PB", "2014", "PB", "PB", "PB", false},
        {"PE", "2013", "SP", "SP", "SP", true},  // receita e despesa da tabela; plano pelo ano
        {"PE", "2014", "SP", "SP", "PE", false},
        {"RR", "2013", "SP", "SP", "SP", true},
        {"RR", "2016", "RR", "RR", "RR", false},
        {"GO", "2016", "SP", "SP", "SP", true},
        {"TO", "2016", "TO", "TO", "TO", false}, // sem linha: as tabelas do próprio estado
        {"AM", "2016", "AM", "AM", "AM", false},
    };
    for (const Caso& c : casos) {
        const auto r = criar(QString::fromLatin1(c.estado), QString::fromLatin1(c.ano));
        const QString caso = QStringLiteral("%1 %2").arg(QLatin1String(c.estado), QLatin1String(c.ano));
        EXPECT_EQ(r->getReceitaUFPadrao(), QLatin1String(c.receita)) << qPrintable(caso);
        EXPECT_EQ(r->getDespesaUFPadrao(), QLatin1String(c.despesa)) << qPrintable(caso);
        EXPECT_EQ(r->getPlanoUFPadrao(), QLatin1String(c.plano)) << qPrintable(caso);
        EXPECT_EQ(r->getEstadoUtilizaPlanoPadrao(), c.planoPadrao) << qPrintable(caso);
        // Construir custa uma consulta a cada base.
        EXPECT_EQ(espiao->exercicio, QStringList{QStringLiteral("select pcasp from cadcli")});
        ASSERT_EQ(espiao->plano.size(), 1);
        EXPECT_TRUE(espiao->plano[0].endsWith(QStringLiteral("from ESTADOS_PCASP where uf = '%1'").arg(QLatin1String(c.estado))));
    }
}

TEST_F(RegrasPCASP, PernambucoAntesDe2014SegueATabelaNaReceitaEDespesa)
{
    alterarPlano(QStringLiteral("UPDATE ESTADOS_PCASP SET UTILIZA_RECEITA_PADRAO = 'N', UTILIZA_DESPESA_PADRAO = 'N' WHERE UF = 'PE'"));
    const auto r = criar(QStringLiteral("PE"), QStringLiteral("2013"));
    EXPECT_EQ(r->getReceitaUFPadrao(), QStringLiteral("PE"));
    EXPECT_EQ(r->getDespesaUFPadrao(), QStringLiteral("PE"));
    EXPECT_EQ(r->getPlanoUFPadrao(), QStringLiteral("SP"));
}

TEST_F(RegrasPCASP, AnoQueNaoENumero)
{
    // PB compara o ano já na construção; AM só quando uma regra precisa dele.
    EXPECT_THROW(criar(QStringLiteral("PB"), QStringLiteral("20x6")), ErroConversao);
    const auto am = criar(QStringLiteral("AM"), QStringLiteral("20x6"));
    EXPECT_EQ(am->getPlanoUFPadrao(), QStringLiteral("AM"));
    EXPECT_THROW(am->getNovoEmentarioReceita(), ErroConversao);
}

TEST_F(RegrasPCASP, SiglasDosEstados)
{
    EXPECT_EQ(UFStrings().size(), 27);
    EXPECT_EQ(StringToUF(QStringLiteral("am")), TPCASPUF::ufAM);
    EXPECT_EQ(StringToUF(QStringLiteral("TO")), TPCASPUF::ufTO);
    EXPECT_EQ(indiceUF(StringToUF(QStringLiteral("AC"))), 0);
    EXPECT_THROW(StringToUF(QStringLiteral("XX")), Erro);

    const auto r = criar(QStringLiteral("AM"), QStringLiteral("2016"));
    EXPECT_EQ(r->getSubdesdobroLength(QStringLiteral("AM")), 2);
    EXPECT_EQ(r->getSubdesdobroLength(QStringLiteral("AL")), 8);
    EXPECT_EQ(r->getSubdesdobroLength(QStringLiteral("rs")), 6);
    EXPECT_EQ(r->getSubdesdobroLength(QStringLiteral("PR")), 4);
    EXPECT_THROW(r->getSubdesdobroLength(QStringLiteral("ZZ")), Erro);
}

// ---------------------------------------------------------------- PCASP em vigor

TEST_F(RegrasPCASP, ParaEm2014ComPcaspAtivoNaoConsultaOExercicioInicial)
{
    alterarPlano(QStringLiteral("UPDATE ESTADOS_PCASP SET EXERC_INICIAL = '2015' WHERE UF = 'PA'"));
    struct Caso {
        const char* pcaspCliente;
        bool emVigor;
        int consultasAoPlano; // a da construção e, sem o atalho, a do exercício inicial
    };
    for (const Caso& c : {Caso{"S", true, 1}, Caso{"N", false, 2}}) {
        inst.sql(QStringLiteral("UPDATE CADCLI SET PCASP = ?"), {QString::fromLatin1(c.pcaspCliente)});
        const auto r = criar(QStringLiteral("PA"), QStringLiteral("2014"));
        EXPECT_EQ(r->getEstadoUtilizaPcasp(), c.emVigor) << c.pcaspCliente;
        EXPECT_EQ(espiao->plano.size(), c.consultasAoPlano) << c.pcaspCliente;
        // Ainda com o atalho, a subdivisão do Pará segue o PCASP em vigor.
        EXPECT_EQ(r->getEstadoUtilizaSubdesdobro(), c.emVigor) << c.pcaspCliente;
    }
}

TEST_F(RegrasPCASP, ExercicioInicialDecideEFicaGuardado)
{
    struct Caso {
        const char* estado;
        const char* ano;
        bool emVigor;
        bool subdesdobro;
    };
    const Caso casos[] = {
        {"AM", "2016", true, false},  // 2014 <= 2016; o Amazonas não usa subdesdobramento
        {"MT", "2014", false, false}, // 2015 > 2014: fora do PCASP, sem subdesdobramento
        {"MT", "2015", true, true},
        {"TO", "2016", true, true},   // sem linha: em vigor
    };
    for (const Caso& c : casos) {
        const auto r = criar(QString::fromLatin1(c.estado), QString::fromLatin1(c.ano));
        EXPECT_EQ(r->getEstadoUtilizaPcasp(), c.emVigor) << c.estado << c.ano;
        EXPECT_EQ(r->getEstadoUtilizaSubdesdobro(), c.subdesdobro) << c.estado << c.ano;
        EXPECT_EQ(r->getEstadoUtilizaPcasp(), c.emVigor);
        EXPECT_EQ(espiao->plano.size(), 2) << "a resposta é consultada uma vez só";
        EXPECT_EQ(espiao->plano[1], QStringLiteral("select exerc_inicial from ESTADOS_PCASP where uf = '%1'").arg(QLatin1String(c.estado)));
    }
}

// ---------------------------------------------------------------- receita

TEST_F(RegrasPCASP, NiveisEMascarasDaReceita)
{
    struct Caso {
        const char* estado;
        const char* ano;
        int nivel;
        const char* mascara;
    };
    const Caso casos[] = {
        {"AM", "2016", 7, "0000\\.00\\.00\\.00;1;_"},
        {"AM", "2018", 8, "0000\\.00\\.0\\.0\\.00;1;_"},
        {"TO", "2016", 11, "0000\\.00\\.00\\.00\\.00\\.00\\.00\\.00;1;_"},
        {"RS", "2017", 10, "0000\\.00\\.00\\.00\\.00\\.00\\.00;1;_"},
        {"PR", "2016", 9, "0000\\.00\\.00\\.00\\.00\\.00;1;_"},
        {"PA", "2016", 8, "0000\\.00\\.00\\.00\\.00;1;_"},
        {"RS", "2018", 11, "0000\\.00\\.0\\.0\\.00\\.00\\.00\\.00;1;_"},
        {"PA", "2019", 9, "0000\\.00\\.0\\.0\\.00\\.00;1;_"},
    };
    for (const Caso& c : casos) {
        const auto r = criar(QString::fromLatin1(c.estado), QString::fromLatin1(c.ano));
        EXPECT_EQ(r->getNovoEmentarioReceita(), QByteArray(c.ano) >= "2018") << c.estado << c.ano;
        EXPECT_EQ(r->GetNivelReceita(), c.nivel) << c.estado << c.ano;
        EXPECT_EQ(r->GetMascaraReceita(), QLatin1String(c.mascara)) << c.estado << c.ano;
    }
}

// ---------------------------------------------------------------- virada e arquivos auxiliares

TEST_F(RegrasPCASP, ContaDaViradaDosRestosAPagar)
{
    // 2016 lê os pares de 2015: 213110101 D / 213110102 C, 218810101 D / 218810102 C, 228110101 D.
    const auto r = criar(QStringLiteral("AM"), QStringLiteral("2016"));
    EXPECT_EQ(r->getPlanoRP_Virada(QStringLiteral("213110101")), QStringLiteral("213110102"));
    EXPECT_EQ(r->getPlanoRP_Virada(QStringLiteral("218810101")), QStringLiteral("218810102"));
    EXPECT_EQ(r->getPlanoRP_Virada(QStringLiteral("213110102")), QString()); // lado do crédito
    EXPECT_EQ(r->getPlanoRP_Virada(QStringLiteral("999999999")), QString()); // ausente
    EXPECT_EQ(r->getPlanoRP_Virada(QStringLiteral("228110101")), QStringLiteral("228110101")); // débito na última linha
    EXPECT_EQ(espiao->plano.last(), QStringLiteral("select GRUPO,CONTA,D_C from GRUPO where EVENTO='8.13-22' AND CONTA LIKE '2%' "
                                                   "AND ANO='2015' AND UF = 'AM' ORDER BY GRUPO"));
    // O plano padrão (SP) não tem pares no plano de demonstração.
    EXPECT_EQ(criar(QStringLiteral("GO"), QStringLiteral("2016"))->getPlanoRP_Virada(QStringLiteral("213110101")), QString());
}

TEST_F(RegrasPCASP, ArquivoAuxiliarPeloNomeEmMaiusculas)
{
    const auto r = criar(QStringLiteral("AM"), QStringLiteral("2016"));
    const QVariant lista = r->getArqAux(QStringLiteral("am_receitas_2015.xml"));
    ASSERT_EQ(lista.typeId(), QMetaType::QByteArray);
    const QByteArray conteudo = lista.toByteArray();
    EXPECT_TRUE(conteudo.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\""));
    // Os bytes UTF-8 dos acentos voltam como estão guardados.
    EXPECT_TRUE(conteudo.contains(QStringLiteral("TRIBUTÁRIA").toUtf8()));
    EXPECT_TRUE(r->getArqAux(QStringLiteral("NADA.XML")).isNull());
    // O nome vai entre aspas no comando, com as de dentro dobradas.
    EXPECT_TRUE(r->getArqAux(QStringLiteral("X' OR '1'='1")).isNull());
}

// ---------------------------------------------------------------- conta corrente

TEST_F(RegrasPCASP, ColunasDaContaCorrente)
{
    const auto am = criar(QStringLiteral("AM"), QStringLiteral("2016"));
    const auto go = criar(QStringLiteral("GO"), QStringLiteral("2016")); // plano padrão (SP)
    const auto to = criar(QStringLiteral("TO"), QStringLiteral("2016")); // sem regras próprias
    const auto pb = criar(QStringLiteral("PB"), QStringLiteral("2016")); // regras de outro tribunal
    const QVariant nada;
    struct Caso {
        std::shared_ptr<TPCASP> regras;
        int tipo;
        const char* forma;
        QVariant esperado;
    };
    const QString t7 = QStringLiteral(" CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, DESFOR.NOME AS DESFOR_NOME, "
                                      "CONDIA_TCE.LICIT, CONDIA_TCE.NUMLIC, CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC, CONDIA_TCE.CODIF ");
    const Caso casos[] = {
        {am, 7, "S", t7},
        {am, 7, "G", QStringLiteral(" CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, DESFOR.NOME, CONDIA_TCE.LICIT, "
                                    "CONDIA_TCE.NUMLIC, CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC, CONDIA_TCE.CODIF ")},
        {am, 2, "A", QStringList{QStringLiteral("FONCODIGO"), QStringLiteral("BANCO"), QStringLiteral("AGENCIA"), QStringLiteral("CONTA")}},
        {am, 2, "S", QStringLiteral("CONDIA_TCE.UG, CONDIA_TCE.FONCODIGO, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.CONTA ")},
        {am, 5, "G", QStringLiteral("CONDIA_TCE.UG, CONDIA_TCE.CODRE ")},
        {am, 5, "s", nada}, // a forma distingue maiúsculas
        {am, 5, "TCES", nada},
        {am, 34, "S", nada},
        {am, 34, "A", nada},
        {am, -1, "G", nada},
        {am, 0, "A", QStringList{QStringLiteral("UG"), QStringLiteral("BALCO"), QStringLiteral("CODLO"), QStringLiteral("ISF")}},
        {am, 0, "S", QStringLiteral(" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, "
                                    "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ")},
        {am, 0, "G", nada}, // o tipo 0 não tem agrupamento
        {am, 19, "S", QStringLiteral(" CONDIA_TCE.UG, CONDIA_TCE.FONCODIGO, CONDIA_TCE.CDFUNCAO, CONDIA_TCE.CDSUBFUNCAO,  "
                                     "SUBSTRING(CONDIA_TCE.CDCATEC FROM 3 FOR 1) AS CATEC_GRUPO, CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC, "
                                     "CASE WHEN FICHA_DES >= 8000 AND FICHA_DES < 9000 THEN '2' ELSE '1' END AS TIPO_RECURSO ")},
        {am, 33, "G", QStringLiteral(" CONDIA_TCE.UG, CONDIA_TCE.CDPROGRAMA, CONDIA_TCE.CDPROJATIV, CONDIA_TCE.CDACAO ")},
        {go, 12, "G", nada},
        {go, 1, "S", nada},
        {to, 12, "G", QStringLiteral("CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)")},
        {to, 999, "S", QStringLiteral("CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ")},
        {to, 0, "A", QStringList{QStringLiteral("UG"), QStringLiteral("BALCO"), QStringLiteral("ISF")}},
        {pb, 4, "G", nada},
    };
    for (const Caso& c : casos) {
        const QVariant v = c.regras->getCampos_ContaCorrente(c.tipo, QString::fromLatin1(c.forma));
        const QString caso = QStringLiteral("%1 tipo %2 forma %3").arg(c.regras->getPlanoUFPadrao()).arg(c.tipo).arg(QLatin1String(c.forma));
        EXPECT_EQ(v.isValid(), c.esperado.isValid()) << qPrintable(caso);
        EXPECT_EQ(v, c.esperado) << qPrintable(caso);
    }
}

// O agrupamento de cada tipo do Amazonas lista as expressões da seleção sem os apelidos: o
// MOVCONDETALHE cola um no SELECT e o outro no GROUP BY da mesma consulta.
TEST_F(RegrasPCASP, AgrupamentoDoAmazonasAcompanhaASelecao)
{
    const auto am = criar(QStringLiteral("AM"), QStringLiteral("2016"));
    const auto normalizar = [](QString s) {
        static const QRegularExpression apelido(QStringLiteral(" AS [A-Z_]+"));
        s.remove(apelido);
        return s.simplified();
    };
    for (int tipo = 1; tipo <= 33; ++tipo) {
        const QString s = am->getCampos_ContaCorrente(tipo, QStringLiteral("S")).toString();
        const QString g = am->getCampos_ContaCorrente(tipo, QStringLiteral("G")).toString();
        ASSERT_FALSE(s.isEmpty()) << tipo;
        EXPECT_EQ(normalizar(s), normalizar(g)) << tipo;
        EXPECT_TRUE(s.contains(QStringLiteral("CONDIA_TCE.UG"))) << tipo;
        EXPECT_FALSE(am->getCampos_ContaCorrente(tipo, QStringLiteral("A")).toStringList().isEmpty()) << tipo;
    }
}

// ---------------------------------------------------------------- filtros

TEST(ChavesPCASP, NaturezaDaDespesa)
{
    struct Caso {
        const char* catec;
        TPCASPUF uf;
        const char* chave;
        const char* comPontos;
    };
    const Caso casos[] = {
        {"3.3.90.30", TPCASPUF::ufAM, "33903000", "3.3.90.30"},              // subdesdobramento padrão do AM
        {"3.3.90.30.01", TPCASPUF::ufAM, "3390300100", "3.3.90.30.01"},      // o desdobramento antes dele
        {"3.3.90.30", TPCASPUF::ufAL, "33903000000000", "3.3.90.30"},  // oito zeros em AL
        {"3.3.90.30.01.02.03", TPCASPUF::ufAM, "339030010203", "3.3.90.30.01.0203"}, // sexta parte em diante juntas
    };
    for (const Caso& c : casos) {
        const TCatec t{QString::fromLatin1(c.catec)};
        EXPECT_EQ(t.ToString(c.uf), QLatin1String(c.chave)) << c.catec;
        EXPECT_EQ(t.ToString(), QLatin1String(c.comPontos)) << c.catec;
    }
    const TCatec vazio{QString()};
    EXPECT_EQ(vazio.ToString(), QStringLiteral("..."));
}

TEST(ChavesPCASP, CodigoDaReceita)
{
    EXPECT_EQ(TCodre(QStringLiteral("1112.02.00.00")).ToString(TPCASPUF::ufAM), QStringLiteral("11120200"));
    EXPECT_EQ(TCodre(QStringLiteral("1112.02.00.00.00.00.11")).ToString(TPCASPUF::ufRO), QStringLiteral("11120200000000"));
    EXPECT_EQ(TCodre(QStringLiteral("1112.02.00.00.00.00.11")).ToString(TPCASPUF::ufTO), QStringLiteral("1112020000000011"));
}

TEST_F(RegrasPCASP, FiltrosDaDespesaEDaReceita)
{
    const auto r = criar(QStringLiteral("AM"), QStringLiteral("2016"));

    const auto d = r->getFiltroDespesa(QStringLiteral("3.3.90.39"));
    EXPECT_EQ(espiao->plano.last(), QStringLiteral("select * from TABCATEC where CATEC = '33903900' and uf = 'AM' and ano = '2016' "));
    EXPECT_EQ(d->filtroDebito(), QStringLiteral("(BALCO LIKE '6221%' OR BALCO LIKE '6222%')")); // a marca duas vezes
    EXPECT_EQ(d->filtroCredito(), QStringLiteral("BALCO LIKE '6221%'"));
    EXPECT_EQ(d->contaDebito(), QStringLiteral("332310100"));
    EXPECT_EQ(d->contaCredito(), QStringLiteral("213110100"));

    const auto ausente = r->getFiltroDespesa(QStringLiteral("3.1.90.13"));
    EXPECT_TRUE(ausente->filtroDebito().isEmpty() && ausente->filtroCredito().isEmpty() && ausente->contaDebito().isEmpty() &&
                ausente->contaCredito().isEmpty());

    const auto rec = r->getFiltroReceita(QStringLiteral("1721.01.02.00"));
    EXPECT_EQ(espiao->plano.last(), QStringLiteral("select * from tabreceita where codre = '17210102' and uf = 'AM' and ano = '2016' "));
    EXPECT_EQ(rec->FILTRO_BALCO_PATRIM_V(), QStringLiteral("BALCO LIKE '4521%'"));
    EXPECT_EQ(rec->FILTRO_BALCO_PATRIM_C(), QStringLiteral("(BALCO LIKE '1124%' OR BALCO LIKE '1125%')"));
    EXPECT_EQ(rec->CONTA_BALCO_PATRIM_V(), QStringLiteral("452110100"));
    EXPECT_EQ(rec->CONTA_BALCO_PATRIM_C(), QStringLiteral("112410100"));
    EXPECT_TRUE(r->getFiltroReceita(QStringLiteral("9999.99"))->CONTA_BALCO_PATRIM_V().isEmpty());

    // A chave com aspas não quebra o comando.
    EXPECT_TRUE(r->getFiltroDespesa(QStringLiteral("3'3"))->contaDebito().isEmpty());
}

TEST_F(RegrasPCASP, RegrasDoClienteDoModuloDeDados)
{
    inst.sql(QStringLiteral("UPDATE CADCLI SET PCASP = 'S'"));
    const auto r = criarPCASP(inst.dm());
    EXPECT_EQ(r->getPlanoUFPadrao(), QStringLiteral("AM"));
    EXPECT_TRUE(r->getEstadoUtilizaPcasp());
    EXPECT_FALSE(r->getNovoEmentarioReceita());

    // O módulo de dados cria as suas na partida e as mantém: a ficha mudada depois não as troca.
    TDM& dm = inst.dm();
    ASSERT_TRUE(dm.PCASP_OBJ);
    inst.sql(QStringLiteral("UPDATE CADCLI SET EST = 'PB'"));
    dm.reabrirCliente();
    EXPECT_EQ(dm.PCASP_OBJ->getPlanoUFPadrao(), QStringLiteral("AM"));
}

} // namespace
