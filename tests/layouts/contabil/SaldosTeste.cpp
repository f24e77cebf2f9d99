// movconinicial.rem, movconmensal.rem e movconfinal.rem numa base pequena: o tipo de lançamento
// de cada arquivo, o mês e o ano dos lançamentos, débitos e créditos somados cada um por si (com
// sinal), a unidade padrão da entidade, o indicador de superávit, o filtro da entidade e o aviso
// de unidade vazia uma vez por arquivo.
#include "apoio/Instalacao.h"

#include <gtest/gtest.h>

using namespace xanto;
using teste::Instalacao;

namespace {

const QStringList kBalancetes{QStringLiteral("MOVCONINICIAL"), QStringLiteral("MOVCONMENSAL"), QStringLiteral("MOVCONFINAL")};

QString arquivo(const QString& construtor) { return construtor.toLower() + QStringLiteral(".rem"); }

// Um lançamento do diário; unidade, indicador e valores nulos com "NULL".
void lancar(Instalacao& inst, int ug, const char* codlo, const char* isf, const char* balco, const char* debito, const char* credito,
            int ie, const char* data)
{
    auto texto = [](const char* v) {
        const QString t = QString::fromUtf8(v);
        return t == QLatin1String("NULL") ? t : QStringLiteral("'%1'").arg(t);
    };
    inst.sql(QStringLiteral("INSERT INTO CONDIA_TCE (UG, CODLO, ISF, BALCO, DEBIT, CREDI, IE, DATAE) VALUES (%1, %2, %3, '%4', %5, %6, %7, '%8')")
                 .arg(ug)
                 .arg(texto(codlo), texto(isf), QString::fromUtf8(balco), QString::fromUtf8(debito), QString::fromUtf8(credito))
                 .arg(ie)
                 .arg(QString::fromUtf8(data)));
}

void prepararPlano(Instalacao& inst)
{
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = '010203' WHERE EMPRESA = 1")); // a 2 não tem unidade padrão
    inst.sql(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, IDENTIFICADOR_SUP_FINAN) VALUES ('111110200', 'BANCOS', 'A', 'F')"));
    inst.sql(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, IDENTIFICADOR_SUP_FINAN) VALUES ('213110100', 'FORNECEDORES', 'A', 'P')"));
    inst.sql(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, IDENTIFICADOR_SUP_FINAN) VALUES ('621200000', 'RECEITA', 'A', NULL)"));
}

QString linha(const char* unidade, const char* balco, int tipo, const char* debito, const char* credito, const char* referencia,
              const char* isf)
{
    return QString::fromUtf8(unidade) + QStringLiteral("2016") + QString::fromUtf8(balco).leftJustified(9) + QString::number(tipo) +
           QString::fromUtf8(debito) + QString::fromUtf8(credito) + QString::fromUtf8(referencia) + QString::fromUtf8(isf);
}

// Linhas do arquivo, todas com 59 caracteres; em ordem para comparar (a consulta não ordena).
QStringList linhasOrdenadas(const Instalacao& inst, const QString& construtor)
{
    QStringList l = inst.linhas(arquivo(construtor));
    for (const QString& s : l)
        EXPECT_EQ(s.size(), 59) << s.toStdString();
    l.sort();
    return l;
}

QString valor(qint64 centavos)
{
    const QString t = QStringLiteral("%1.%2").arg(qAbs(centavos) / 100).arg(qAbs(centavos) % 100, 2, 10, QLatin1Char('0'));
    return centavos < 0 ? QLatin1Char('-') + t.rightJustified(15, QLatin1Char('0')) : t.rightJustified(16, QLatin1Char('0'));
}

TEST(Balancetes, CadaArquivoSomaSeuTipoDeLancamentoNoMesENoAno)
{
    Instalacao inst;
    prepararPlano(inst);
    // Mesma conta e unidade, um valor por IE (potências de 2, para ver quais entram): os limites 1|2 e 31|32.
    struct Lancamento {
        int ie;
        int debito;
    };
    const QList<Lancamento> porIE{{0, 1}, {1, 2}, {2, 4}, {31, 8}, {32, 16}, {40, 32}};
    for (const Lancamento& l : porIE) {
        const QByteArray d = QByteArray::number(l.debito);
        const QByteArray d100 = QByteArray::number(l.debito * 100);
        lancar(inst, 1, "010203", "F", "111110200", d.constData(), "NULL", l.ie, "2016-01-10");
        lancar(inst, 1, "010203", "F", "111110200", d100.constData(), "NULL", l.ie, "2016-03-31");
        // Mesmos meses de outro exercício: fora.
        lancar(inst, 1, "010203", "F", "111110200", "1000", "NULL", l.ie, "2015-01-10");
        lancar(inst, 1, "010203", "F", "111110200", "1000", "NULL", l.ie, "2017-03-01");
    }
    struct Caso {
        const char* mes;
        int debitos[3]; // inicial, mensal, final; 0: arquivo sem linha
    };
    const Caso casos[] = {{"01", {3, 12, 48}}, {"03", {300, 1200, 4800}}, {"02", {0, 0, 0}}};
    for (const Caso& c : casos) {
        auto r = inst.gerar(QStringLiteral("1"), QString::fromLatin1(c.mes), kBalancetes);
        ASSERT_EQ(r.observador.fechados.size(), 3) << c.mes;
        for (int i = 0; i < 3; ++i) {
            const QStringList linhas = linhasOrdenadas(inst, kBalancetes[i]);
            if (c.debitos[i] == 0) {
                EXPECT_TRUE(linhas.isEmpty()) << c.mes << " " << i;
                EXPECT_EQ(r.observador.fechados[i].icone, IconeArquivo::SemRegistros);
                continue;
            }
            const QByteArray ref = QByteArray("2016") + c.mes;
            const QByteArray deb = valor(qint64(c.debitos[i]) * 100).toUtf8();
            EXPECT_EQ(linhas, QStringList{linha("010203", "111110200", i + 1, deb.constData(), "0000000000000.00", ref.constData(), "F")})
                << c.mes << " " << i;
            EXPECT_EQ(r.observador.fechados[i].icone, IconeArquivo::Sucesso);
        }
        EXPECT_TRUE(r.log.isEmpty());
    }
}

TEST(Balancetes, DebitosECreditosSomadosComSinalSemCompensar)
{
    Instalacao inst;
    prepararPlano(inst);
    // 213110100: créditos 1000,25 + 500 e um débito estornado (-10); a unidade vazia do lançamento
    // cai na padrão da entidade (010203) e soma junto com a informada.
    lancar(inst, 1, "010203", "P", "213110100", "NULL", "1000.25", 10, "2016-03-05");
    lancar(inst, 1, "NULL", "P", "213110100", "NULL", "500", 10, "2016-03-06");
    lancar(inst, 1, "010203", "P", "213110100", "-10", "NULL", 10, "2016-03-07");
    // 111110200: débito 100 e débito -100 somam zero dos dois lados: nenhuma linha.
    lancar(inst, 1, "010203", "F", "111110200", "100", "NULL", 5, "2016-03-08");
    lancar(inst, 1, "010203", "F", "111110200", "-100", "0", 5, "2016-03-09");
    // 621200000: débito 100 e crédito 100 não se compensam; sem indicador no lançamento nem no plano.
    lancar(inst, 1, "020304", "NULL", "621200000", "100", "NULL", 5, "2016-03-10");
    lancar(inst, 1, "020304", "NULL", "621200000", "NULL", "100", 5, "2016-03-11");
    // Indicador do lançamento; sem ele, o do plano (P): duas linhas da mesma conta e unidade.
    lancar(inst, 1, "020304", "F", "213110100", "7.5", "NULL", 10, "2016-03-12");
    lancar(inst, 1, "020304", "NULL", "213110100", "0.01", "NULL", 10, "2016-03-13");

    auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("MOVCONMENSAL")});
    QStringList esperado{
        linha("010203", "213110100", 2, "-000000000010.00", "0000000001500.25", "201603", "P"),
        linha("020304", "621200000", 2, "0000000000100.00", "0000000000100.00", "201603", " "),
        linha("020304", "213110100", 2, "0000000000007.50", "0000000000000.00", "201603", "F"),
        linha("020304", "213110100", 2, "0000000000000.01", "0000000000000.00", "201603", "P"),
    };
    esperado.sort();
    EXPECT_EQ(linhasOrdenadas(inst, QStringLiteral("MOVCONMENSAL")), esperado);
    EXPECT_TRUE(r.log.isEmpty());
}

TEST(Balancetes, SoAEntidadeEscolhidaEUnidadeVaziaUmaVezPorArquivo)
{
    Instalacao inst;
    prepararPlano(inst);
    lancar(inst, 1, "010203", "F", "111110200", "50", "NULL", 1, "2016-01-02");
    lancar(inst, 1, "010203", "F", "111110200", "60", "NULL", 5, "2016-01-20");
    // Câmara (entidade 2), sem unidade padrão: dois lançamentos de abertura e dois do mês sem
    // unidade, em contas diferentes, e um com unidade.
    lancar(inst, 2, "NULL", "F", "111110200", "45000", "NULL", 1, "2016-01-02");
    lancar(inst, 2, "NULL", "F", "213110100", "NULL", "45000", 1, "2016-01-02");
    lancar(inst, 2, "  ", "F", "111110200", "412.37", "NULL", 5, "2016-01-31");
    lancar(inst, 2, "NULL", "P", "213110100", "NULL", "3200", 10, "2016-01-22");
    lancar(inst, 2, "010101", "F", "111110200", "1", "NULL", 5, "2016-01-31");

    auto r1 = inst.gerar(QStringLiteral("1"), QStringLiteral("01"), kBalancetes);
    EXPECT_EQ(linhasOrdenadas(inst, QStringLiteral("MOVCONINICIAL")),
              QStringList{linha("010203", "111110200", 1, "0000000000050.00", "0000000000000.00", "201601", "F")});
    EXPECT_EQ(linhasOrdenadas(inst, QStringLiteral("MOVCONMENSAL")),
              QStringList{linha("010203", "111110200", 2, "0000000000060.00", "0000000000000.00", "201601", "F")});
    EXPECT_TRUE(r1.log.isEmpty());
    EXPECT_EQ(r1.resultado.desfecho, Desfecho::Sucesso);

    auto r2 = inst.gerar(QStringLiteral("002"), QStringLiteral("1"), kBalancetes);
    // As linhas sem unidade são gravadas com 000000.
    QStringList inicial{linha("000000", "111110200", 1, "0000000045000.00", "0000000000000.00", "201601", "F"),
                        linha("000000", "213110100", 1, "0000000000000.00", "0000000045000.00", "201601", "F")};
    QStringList mensal{linha("000000", "111110200", 2, "0000000000412.37", "0000000000000.00", "201601", "F"),
                       linha("000000", "213110100", 2, "0000000000000.00", "0000000003200.00", "201601", "P"),
                       linha("010101", "111110200", 2, "0000000000001.00", "0000000000000.00", "201601", "F")};
    EXPECT_EQ(linhasOrdenadas(inst, QStringLiteral("MOVCONINICIAL")), inicial);
    EXPECT_EQ(linhasOrdenadas(inst, QStringLiteral("MOVCONMENSAL")), mensal);

    // Uma entrada por arquivo, no primeiro registro sem unidade (a linha do arquivo), como erro.
    ASSERT_EQ(r2.log.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const EntradaLog& e = r2.log[i];
        EXPECT_EQ(e.STATUS, QStringLiteral("ERRO"));
        EXPECT_EQ(e.TIPOARQUIVO, Grupo::Contabeis);
        EXPECT_EQ(e.ARQUIVO, kBalancetes[i] + QStringLiteral(".REM"));
        EXPECT_EQ(e.DESCRICAO, QStringLiteral("CÓD. UNIDADE ORÇAMENTÁRIA VAZIO."));
        EXPECT_EQ(e.RESOLVER, QStringLiteral("VERIFIQUE A UNIDADE DO LANÇAMENTO CONTÁBIL OU INFORME UMA UNIDADE PADRÃO PARA A "
                                             "ENTIDADE QUE ESTÁ GERANDO O ARQUIVO."));
        const QStringList gravadas = inst.linhas(arquivo(kBalancetes[i]));
        const auto primeira =
            std::find_if(gravadas.begin(), gravadas.end(), [](const QString& l) { return l.startsWith(QStringLiteral("000000")); });
        EXPECT_EQ(e.REGISTRO, int(primeira - gravadas.begin()) + 1);
    }
    const QStringList status{r2.observador.fechados[0].status, r2.observador.fechados[1].status, r2.observador.fechados[2].status};
    EXPECT_EQ(status, (QStringList{QStringLiteral("1 REGISTROS COM ERROS!"), QStringLiteral("1 REGISTROS COM ERROS!"), QString()}));
    EXPECT_EQ(r2.resultado.desfecho, Desfecho::Erros);
}

TEST(Balancetes, LeiauteDe59Caracteres)
{
    for (const QString& nome : kBalancetes) {
        const Leiaute* l = leiautePorArquivo(nome + QStringLiteral(".REM"));
        ASSERT_NE(l, nullptr) << nome.toStdString();
        EXPECT_EQ(l->tamanhoLinha(), 59);
        EXPECT_EQ(l->posicoes().last(), 59); // o indicador de superávit na última posição
    }
    const Leiaute* contas = leiautePorArquivo(QStringLiteral("CONTAS.REM"));
    ASSERT_NE(contas, nullptr);
    EXPECT_EQ(contas->tamanhoLinha(), 175);
}

} // namespace
