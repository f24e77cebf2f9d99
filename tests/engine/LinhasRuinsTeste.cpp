// Linhas ruins na base não quebram um arquivo nem uma geração: cada caso estraga um pouco a base
// da demonstração e gera pela linha de comando. Todo arquivo sai com as linhas do tamanho do seu
// leiaute, o log diz o que há, o código de saída e a trava do diário seguem o log.
#include "apoio/BasesTeste.h"
#include "apoio/Processos.h"
#include "engine/Leiaute.h"
#include "engine/LogValidacao.h"
#include "util/Win1252.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xanto;

namespace {

struct Caso {
    const char* nome;
    QStringList sql;          // aplicados à base de 2016 antes da geração (conexão UTF8)
    const char* grupos;
    int saida;                // código de saída esperado
    const char* arquivo;      // arquivo do log (vazio: nenhuma entrada nova esperada deste caso)
    const char* status;       // ERRO ou ADVERTENCIA
    const char* trecho;       // parte da descrição no log
    const char* naSaidaDeErro; // texto esperado no stderr
};

TEST(LinhasRuins, NuncaQuebramUmArquivoNemAGeracao)
{
    const QString unicode = QStringLiteral("CONSTRUTORA \u2713 LTDA");
    const Caso casos[] = {
        {"quebra de linha num campo de texto",
         {QStringLiteral("UPDATE DESPES SET NEMPG_XML = 'AB' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'C' || ASCII_CHAR(9) || 'D'")},
         "execucao", 1, "", "", "", ""},
        {"aditivo de contrato sem data",
         {QStringLiteral("INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN) VALUES ('999', '7', NULL)")},
         "juridico", 1, "", "", "", "contrato 999, termo 7"},
        {"conta de tipo sem leiaute",
         {QStringLiteral("UPDATE CONPLA_TCE SET ESPECIFIC = '(34) NOVA' WHERE BALCO = (SELECT FIRST 1 BALCO FROM CONDIA_TCE "
                         "WHERE DATAE BETWEEN '2016-03-01' AND '2016-03-31' AND UG = 1 ORDER BY BALCO)")},
         "contabil", 1, "MOVCONDETALHE.REM", "ADVERTENCIA", "SEM LEIAUTE DE CONTA CORRENTE", ""},
        {"valor maior que o campo",
         {QStringLiteral("UPDATE CONDIA_TCE SET DEBIT = -9999999999999.99 WHERE DATAE BETWEEN '2016-03-01' AND '2016-03-31' AND UG = 1 "
                         "AND DEBIT IS NOT NULL")},
         "contabil", 1, "MOVCONDETALHE.REM", "ERRO", "NÃO CABE NO CAMPO", ""},
        {"caractere que o Windows-1252 não tem",
         {QStringLiteral("ALTER TABLE DESFOR ADD NOME_UTF8 VARCHAR(100) CHARACTER SET UTF8"),
          QStringLiteral("UPDATE DESFOR SET NOME_UTF8 = '%1'").arg(unicode), QStringLiteral("ALTER TABLE DESFOR DROP NOME"),
          QStringLiteral("ALTER TABLE DESFOR ALTER NOME_UTF8 TO NOME")},
         "execucao", 1, "EMPENHO.REM", "ADVERTENCIA", "SEM CORRESPONDENTE NO WINDOWS-1252", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        const QString demo = dir.path() + QStringLiteral("/demo");
        QProcess criar;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("XANTO_BUILD"), QStringLiteral(XANTO_BIN));
        criar.setProcessEnvironment(amb);
        criar.start(QStringLiteral("sh"), {QStringLiteral(XANTO_FIXTURES "/../scripts/criar_demo.sh"), demo});
        ASSERT_TRUE(criar.waitForFinished(120000) && criar.exitCode() == 0) << criar.readAllStandardError().toStdString();
        const QString banco = demo + QStringLiteral("/ZORP_8/CIDADES/DEMO/ARQ2016/ZORP2016.FDB");
        {
            db::ParametrosConexao p = teste::parametros(banco);
            p.usuario = QStringLiteral("SYSDBA");
            p.charset = QStringLiteral("UTF8");
            db::Conexao con(p);
            for (const QString& s : c.sql)
                con.executar(s);
        }
        const QString destino = dir.path() + QStringLiteral("/remessa");
        QDir().mkpath(destino);
        const QString programa = demo + QStringLiteral("/programa2016");
        const teste::Execucao e = teste::rodarGerar({QStringLiteral("--pasta-programa"), programa, QStringLiteral("--entidade"),
                                                     QStringLiteral("1"), QStringLiteral("--mes"), QStringLiteral("03"),
                                                     QStringLiteral("--destino"), destino, QStringLiteral("--grupos"),
                                                     QString::fromLatin1(c.grupos)});
        EXPECT_EQ(e.codigo, c.saida) << e.erros.toStdString();
        EXPECT_TRUE(e.erros.contains(QString::fromUtf8(c.naSaidaDeErro))) << e.erros.toStdString();

        // Cada linha de cada arquivo tem o tamanho do seu leiaute; só passa dele a linha de um valor
        // que não cabe no campo, e esse arquivo tem o erro no log.
        const QList<EntradaLog> log = LogValidacao::carregar(programa + QStringLiteral("/LOG_ERROS.XML"));
        QStringList estourados;
        for (const EntradaLog& en : log)
            if (en.STATUS == QLatin1String("ERRO") && en.DESCRICAO.contains(QStringLiteral("NÃO CABE NO CAMPO")))
                estourados.append(en.ARQUIVO);
        const QStringList rems = QDir(destino).entryList({QStringLiteral("*.rem")}, QDir::Files);
        EXPECT_FALSE(rems.isEmpty());
        for (const QString& nome : rems) {
            const Leiaute* l = leiautePorArquivo(nome.toUpper());
            ASSERT_NE(l, nullptr) << nome.toStdString();
            QFile f(destino + QLatin1Char('/') + nome);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QList<QByteArray> linhas = f.readAll().split('\n');
            for (qsizetype i = 0; i + 1 < linhas.size(); ++i) {
                const QByteArray& linha = linhas[i];
                ASSERT_TRUE(linha.endsWith('\r')) << nome.toStdString() << " linha " << i + 1;
                if (linha.size() - 1 > l->tamanhoLinha() && estourados.contains(nome.toUpper()))
                    continue;
                EXPECT_EQ(linha.size() - 1, l->tamanhoLinha()) << nome.toStdString() << " linha " << i + 1;
            }
        }

        // A entrada do log, quando o caso tem uma; com entrada no log, o diário não é travado.
        if (*c.arquivo) {
            bool achou = false;
            for (const EntradaLog& en : log)
                achou = achou || (en.ARQUIVO == QLatin1String(c.arquivo) && en.STATUS == QLatin1String(c.status) &&
                                  en.DESCRICAO.contains(QString::fromUtf8(c.trecho)));
            EXPECT_TRUE(achou) << "sem a entrada " << c.trecho;
        }
        EXPECT_FALSE(log.isEmpty());
        db::ParametrosConexao p = teste::parametros(banco);
        p.usuario = QStringLiteral("SYSDBA");
        db::Conexao con(p);
        auto trava = con.consultar(QStringLiteral("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1"));
        ASSERT_TRUE(trava.proximo());
        EXPECT_TRUE(trava.nulo(0));
        if (QLatin1String(c.nome) == QLatin1String("aditivo de contrato sem data")) {
            // Os outros aditivos foram numerados; só o sem data ficou sem número.
            auto sem = con.consultar(QStringLiteral("SELECT COUNT(*) FROM CONTRATOSADITAMENTO WHERE SEQ_TERMO IS NULL"));
            ASSERT_TRUE(sem.proximo());
            EXPECT_EQ(sem.texto(0), QStringLiteral("1"));
        }
    }
}

} // namespace
