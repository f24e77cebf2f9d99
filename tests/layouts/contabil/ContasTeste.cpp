// contas.rem numa base pequena de 2015: nível, conta superior, natureza, banco 000, contas de
// caixa sem conta bancária, uma linha por conta bancária, sem filtro de entidade; e a virada de
// 2016, quando o arquivo deixa de ser pedido.
#include "apoio/Instalacao.h"

#include <gtest/gtest.h>

using namespace xanto;
using teste::Instalacao;

namespace {

struct Conta {
    const char* balco;
    QString titulo;
    const char* escrituracao;
    const char* tipo; // "A" analítica, "S" sintética
    const char* dc;
    QStringList niveis; // N1..N8
};

void inserirConta(Instalacao& inst, const Conta& c)
{
    db::Parametros p{QString::fromUtf8(c.balco), c.titulo, QString::fromUtf8(c.escrituracao),
                     QString::fromUtf8(c.tipo), QString::fromUtf8(c.dc)};
    for (int i = 0; i < 8; ++i)
        p.append(i < c.niveis.size() && !c.niveis[i].isEmpty() ? QVariant(c.niveis[i]) : QVariant());
    inst.sql(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, TITCO, ESCRITURACAO, TIPO, D_C, N1, N2, N3, N4, N5, N6, N7, N8) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             p);
}

void inserirBanco(Instalacao& inst, const char* conta, const char* banco, const char* agencia, const char* balco)
{
    inst.sql(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, BALCO_TCE) VALUES (?, ?, ?, ?)"),
             {QString::fromUtf8(conta), QString::fromUtf8(banco), QString::fromUtf8(agencia), QString::fromUtf8(balco)});
}

// N1..N8 de uma conta do plano de nove algarismos: o prefixo de cada nível completado com zeros,
// repetindo a própria conta do seu nível em diante.
QStringList niveis(const QString& balco, int nivel)
{
    static const int digitos[] = {1, 2, 3, 4, 5, 7, 9, 9};
    QStringList n;
    for (int i = 0; i < 8; ++i)
        n.append(i + 1 >= nivel ? balco : balco.left(digitos[i]).leftJustified(9, QLatin1Char('0')));
    return n;
}

struct Esperada {
    const char* balco;
    const char* titulo; // já cortado e sem quebras
    const char* nivel;
    const char* escrituracao;
    const char* natureza;
    const char* superior;
    const char* banco;   // já formatados
    const char* agencia;
    const char* conta;
    const char* tipoConta;
};

QString linha(const Esperada& e)
{
    return QStringLiteral("00002015") + QString::fromUtf8(e.balco).leftJustified(34) + QString::fromUtf8(e.titulo).leftJustified(50) +
           QString::fromUtf8(e.nivel) + QString::fromUtf8(e.escrituracao) + QString::fromUtf8(e.natureza) +
           QString::fromUtf8(e.superior).leftJustified(34) + QString(17, QLatin1Char('0')) + QString::fromUtf8(e.banco) +
           QString::fromUtf8(e.agencia) + QString::fromUtf8(e.conta).leftJustified(10) + QString::fromUtf8(e.tipoConta) +
           QStringLiteral("000") + QStringLiteral("2015");
}

void prepararPlano(Instalacao& inst)
{
    const QString titulo70 = QStringLiteral("DEPÓSITOS\r\nBANCÁRIOS ") + QString(49, QLatin1Char('Y')); // 70 com o CR LF
    const QList<Conta> contas{
        {"100000000", QStringLiteral("ATIVO"), "N", "S", "D", niveis(QStringLiteral("100000000"), 1)},
        {"111110000", QStringLiteral("CAIXA E EQUIVALENTES"), "N", "S", "D", niveis(QStringLiteral("111110000"), 5)},
        // Analíticas de caixa: sem conta bancária some; com duas, duas linhas; banco 000 é o caixa.
        {"111110100", QStringLiteral("CAIXA"), "S", "A", "D", niveis(QStringLiteral("111110100"), 6)},
        {"111110200", titulo70, "S", "A", "D", niveis(QStringLiteral("111110200"), 6)},
        {"111110300", QStringLiteral("CAIXA DO FUNDO"), "S", "A", "D", niveis(QStringLiteral("111110300"), 6)},
        // Analítica mista: X vira M. O superior 237110000 não existe no plano: sobe para 237100000.
        {"237100000", QStringLiteral("SUPERÁVITS ACUMULADOS"), "N", "S", "C", niveis(QStringLiteral("237100000"), 4)},
        {"237110100", QStringLiteral("SUPERÁVITS DO EXERCÍCIO"), "S", "A", "X", niveis(QStringLiteral("237110100"), 6)},
        // Analítica com a natureza do plano, contrária à do grupo.
        {"411210199", QStringLiteral("DEDUÇÕES DO IPTU"), "S", "A", "D", niveis(QStringLiteral("411210199"), 6)},
        // Nenhum nível igual à conta (nível 09) e nenhum ancestral no plano; grupo 9: natureza M.
        {"900000001", QStringLiteral("CONTA SEM PLANO"), "N", "S", "D", {QStringLiteral("900000000"), QStringLiteral("910000000")}},
    };
    for (const Conta& c : contas)
        inserirConta(inst, c);
    inserirBanco(inst, "12345-6", "001", "3563", "111110200");
    inserirBanco(inst, "7001-2", "104", "0662", "111110200");
    inserirBanco(inst, "CAIXA", "000", "1234", "111110300");
    inserirBanco(inst, "9988776655443", "237", "12-9", "411210199"); // conta bancária maior que o campo
}

TEST(Contas, PlanoDoTribunalComContasBancarias)
{
    Instalacao inst(QStringLiteral("2015"));
    prepararPlano(inst);
    // Cortado em 50 e só depois sem o CR LF: 48 caracteres.
    const QString titulo = QStringLiteral("DEPÓSITOSBANCÁRIOS ") + QString(29, QLatin1Char('Y'));
    const QByteArray t = titulo.toUtf8();
    const QList<Esperada> esperadas{
        {"100000000", "ATIVO", "01", "N", "D", "", "0000", "000000", "", "9"},
        {"111110000", "CAIXA E EQUIVALENTES", "05", "N", "D", "100000000", "0000", "000000", "", "9"},
        {"111110200", t.constData(), "06", "S", "D", "111110000", "0001", "003563", "12345-6", "1"},
        {"111110200", t.constData(), "06", "S", "D", "111110000", "0104", "000662", "7001-2", "1"},
        {"111110300", "CAIXA DO FUNDO", "06", "S", "D", "111110000", "0000", "000000", "CAIXA", "9"},
        {"237100000", "SUPERÁVITS ACUMULADOS", "04", "N", "C", "", "0000", "000000", "", "9"},
        {"237110100", "SUPERÁVITS DO EXERCÍCIO", "06", "S", "M", "237100000", "0000", "000000", "", "9"},
        {"411210199", "DEDUÇÕES DO IPTU", "06", "S", "D", "", "0237", "000129", "9988776655", "9"},
        {"900000001", "CONTA SEM PLANO", "09", "N", "M", "", "0000", "000000", "", "9"},
    };
    QStringList esperado;
    for (const Esperada& e : esperadas)
        esperado.append(linha(e));

    for (const char* empresa : {"1", "2"}) { // o plano não depende da entidade
        auto r = inst.gerar(QString::fromLatin1(empresa), QStringLiteral("03"), {QStringLiteral("CONTAS")});
        const QStringList linhas = inst.linhas(QStringLiteral("contas.rem"));
        // Ordem das contas; as duas contas bancárias da 111110200 na ordem em que a base as junta.
        QStringList ordenadas = linhas;
        std::stable_sort(ordenadas.begin(), ordenadas.end(), [](const QString& a, const QString& b) { return a.left(42) < b.left(42); });
        EXPECT_EQ(ordenadas, linhas) << empresa;
        QStringList a = linhas, b = esperado;
        a.sort();
        b.sort();
        EXPECT_EQ(a, b) << empresa;
        for (const QString& l : linhas)
            EXPECT_EQ(l.size(), 175) << l.toStdString();
        EXPECT_TRUE(r.log.isEmpty());
        ASSERT_EQ(r.observador.fechados.size(), 1);
        EXPECT_EQ(r.observador.fechados[0].linhas, esperado.size());
        EXPECT_EQ(r.observador.fechados[0].icone, IconeArquivo::Sucesso);
    }
}

TEST(Contas, SoAteOExercicioDe2015)
{
    struct Caso {
        const char* ano;
        bool geraContas;
    };
    for (const Caso& c : {Caso{"2014", true}, Caso{"2015", true}, Caso{"2016", false}, Caso{"2017", false}}) {
        Instalacao inst(QString::fromLatin1(c.ano));
        prepararPlano(inst);
        auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("01"), {QStringLiteral("CONTAS")});
        EXPECT_EQ(r.observador.criados.contains(QStringLiteral("contas.rem")), c.geraContas) << c.ano;
        EXPECT_EQ(!inst.linhas(QStringLiteral("contas.rem")).isEmpty(), c.geraContas) << c.ano;
    }
}

} // namespace
