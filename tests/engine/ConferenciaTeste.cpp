// A ficha da remessa (REMESSA.json) e a conferência de uma remessa pronta: sobre as remessas de
// janeiro e março da demonstração, geradas pela linha de comando, e sobre bases pequenas para as
// conferências contábeis. Os defeitos são feitos à mão em cópias dos arquivos gerados.
#include "apoio/BasesTeste.h"
#include "apoio/Instalacao.h"
#include "apoio/Processos.h"
#include "engine/Conferencia.h"
#include "engine/Leiaute.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLockFile>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// gtest looks up PrintTo for QString arguments, so a failed EXPECT_EQ between QStrings prints the
// text in quotes instead of raw bytes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace xanto;
using teste::Instalacao;

namespace {

// A file that cannot be opened reads as an empty array, so a missing file compares equal to empty
// content and never to a non-empty key such as the CHAVE of the demonstration.
QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate drops any old tail when the new content is shorter. A failed ASSERT_TRUE here returns
// only from this helper, not from the calling test.
void gravar(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

// Copies only the regular files at the top of the folder. QFile::copy does not overwrite an
// existing file, so the destination is expected to be a fresh folder.
void copiarPasta(const QString& de, const QString& para)
{
    QDir().mkpath(para);
    for (const QString& n : QDir(de).entryList(QDir::Files))
        QFile::copy(de + QLatin1Char('/') + n, para + QLatin1Char('/') + n);
}

// One line per finding in the form "GRAVIDADE arquivo lLINHA campo@posicao: descricao". It is used
// only as the diagnostic text streamed into failed expectations.
QString achadosTexto(const QList<Achado>& achados)
{
    QStringList l;
    for (const Achado& a : achados)
        l.append(QStringLiteral("%1 %2 l%3 %4@%5: %6").arg(textoGravidade(a.gravidade), a.arquivo).arg(a.linha).arg(a.campo).arg(a.posicao).arg(a.descricao));
    return l.join(QLatin1Char('\n'));
}

// Keeps the findings of one origin in their original order, so tests can compare positions and
// lists.
QList<Achado> filtrar(const QList<Achado>& achados, Origem origem)
{
    QList<Achado> l;
    for (const Achado& a : achados)
        if (a.origem == origem)
            l.append(a);
    return l;
}

// Runs the xanto-conferir command-line program from the build folder. The tests read codigo, saida
// and erros from the returned execution.
teste::Execucao conferir(const QStringList& argumentos)
{
    QProcess p;
    p.start(QStringLiteral(XANTO_BIN "/app/xanto-conferir"), argumentos);
    return teste::terminar(p);
}

// Chave do que a demonstração gerada depende: os scripts da demonstração e os dois programas.
QByteArray chaveDemonstracao()
{
    // Combines everything the generated demonstration depends on into one SHA-256, so a change to
    // any input forces the remessas to be rebuilt.
    QCryptographicHash h(QCryptographicHash::Sha256);
    QStringList arquivos{QStringLiteral(XANTO_FIXTURES "/../scripts/criar_demo.sh")};
    // Walks every file under the fixtures folder, including subfolders.
    QDirIterator it(QStringLiteral(XANTO_FIXTURES), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        arquivos.append(it.next());
    // Sorting makes the key independent of the order in which the directory iterator returns
    // files.
    arquivos.sort();
    for (const QString& a : arquivos)
        h.addData(ler(a));
    // The two programs enter the key by size and modification time rather than content. Any relink
    // that rewrites them changes the key.
    for (const char* programa : {"/app/xanto-gerar", "/app/xanto-criar-base"}) {
        const QFileInfo info(QStringLiteral(XANTO_BIN) + QLatin1String(programa));
        h.addData(QByteArray::number(info.size()) + info.lastModified().toString(Qt::ISODateWithMs).toUtf8());
    }
    return h.result().toHex();
}

// As remessas de janeiro e março de 2016 da prefeitura da demonstração, geradas pela linha de
// comando uma vez por compilação (a base da demonstração leva meio minuto para ser montada) e
// guardadas na pasta da compilação; os testes só leem essas pastas, ou trabalham em cópias.
class RemessaDemo : public ::testing::Test {
protected:
    // Runs once per test process before the first RemessaDemo test. It either reuses the remessas
    // left by an earlier run with the same key or rebuilds them.
    static void SetUpTestSuite()
    {
        const QString raiz = QStringLiteral(XANTO_BIN "/teste-remessa-demo");
        QDir().mkpath(raiz);
        // The lock lives beside the output folder. It is released when trava goes out of scope,
        // which covers every early return below.
        QLockFile trava(raiz + QStringLiteral(".trava")); // dois processos de teste ao mesmo tempo: um monta, o outro espera
        // A stale time of zero keeps the lock from being taken over because of its age while the
        // other process spends its half minute building the base.
        trava.setStaleLockTime(0);
        trava.lock();
        const QByteArray chave = chaveDemonstracao();
        // s_pasta is set before the key check so that pasta() works on the reuse path too.
        s_pasta = raiz + QStringLiteral("/remessas");
        if (ler(raiz + QStringLiteral("/CHAVE")) == chave)
            return;
        // The old remessas and CHAVE are removed before rebuilding, so a failed rebuild never
        // leaves a CHAVE that matches stale folders.
        QDir(s_pasta).removeRecursively();
        QFile::remove(raiz + QStringLiteral("/CHAVE"));
        // The demonstration base lives only in this temporary folder and is deleted when the
        // function returns. Only the generated remessas are kept.
        QTemporaryDir dir;
        const QString demo = dir.path() + QStringLiteral("/demo");
        QProcess criar;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        // The script receives the build folder through XANTO_BUILD.
        amb.insert(QStringLiteral("XANTO_BUILD"), QStringLiteral(XANTO_BIN));
        criar.setProcessEnvironment(amb);
        criar.start(QStringLiteral("sh"), {QStringLiteral(XANTO_FIXTURES "/../scripts/criar_demo.sh"), demo});
        // Waits at most 180 s. On a timeout or a non-zero exit, the script's stderr becomes s_erro
        // and every test then fails in SetUp.
        if (!criar.waitForFinished(180000) || criar.exitCode() != 0) {
            s_erro = QString::fromUtf8(criar.readAllStandardError());
            return;
        }
        // January and March are generated into remessa-01 and remessa-03 under s_pasta.
        for (const char* mes : {"01", "03"}) {
            const QString destino = pasta(mes);
            QDir().mkpath(destino);
            const teste::Execucao e = teste::rodarGerar({QStringLiteral("--pasta-programa"), demo + QStringLiteral("/programa2016"),
                                                         QStringLiteral("--entidade"), QStringLiteral("1"), QStringLiteral("--mes"),
                                                         QString::fromLatin1(mes), QStringLiteral("--destino"), destino});
            // A demonstração tem um CPF inválido de propósito: arquivos gerados com erro.
            if (e.codigo != 1)
                s_erro += QStringLiteral("geração de %1: código %2\n%3").arg(QLatin1String(mes)).arg(e.codigo).arg(e.erros);
        }
        // CHAVE is written only when both months came out as expected, so the next run rebuilds
        // after any error.
        if (s_erro.isEmpty())
            gravar(raiz + QStringLiteral("/CHAVE"), chave);
    }
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test reads remessas that were not
        // generated.
        if (!s_erro.isEmpty())
            FAIL() << s_erro.toStdString();
    }
    // For example, mes "03" gives s_pasta + "/remessa-03".
    static QString pasta(const char* mes) { return s_pasta + QStringLiteral("/remessa-") + QLatin1String(mes); }
    // Cópia da remessa de março para um teste que a estraga.
    QString copiaMarco()
    {
        // The copy goes into this fixture's own temporary folder, which is removed with the
        // fixture, so the shared remessas are never changed.
        const QString c = m_copias.path() + QStringLiteral("/marco");
        copiarPasta(pasta("03"), c);
        return c;
    }

    // Shared by every test of the suite; empty until SetUpTestSuite runs.
    static QString s_pasta;
    // Accumulates the messages of every failed step; an empty value means the remessas are usable.
    static QString s_erro;
    // One temporary folder per test for the copies that tests damage.
    QTemporaryDir m_copias;
};
QString RemessaDemo::s_pasta;
QString RemessaDemo::s_erro;

TEST_F(RemessaDemo, FichaDaRemessaDizOQueFicouNaPasta)
{
    const ManifestoRemessa m = ManifestoRemessa::ler(pasta("03") + QStringLiteral("/REMESSA.json"));
    EXPECT_EQ(m.exercicio, QStringLiteral("2016"));
    EXPECT_EQ(m.entidade, QStringLiteral("001"));
    EXPECT_FALSE(m.nomeEntidade.isEmpty());
    EXPECT_EQ(m.mes, QStringLiteral("03"));
    // The demonstration is generated with all four groups.
    EXPECT_EQ(m.grupos.size(), 4);
    EXPECT_TRUE(m.arquivosEscolhidos.contains(QStringLiteral("MOVCONDETALHE.REM")));
    EXPECT_TRUE(m.banco.endsWith(QStringLiteral("ZORP2016.FDB"))) << m.banco.toStdString();
    EXPECT_EQ(m.desfecho, QStringLiteral("erros"));
    EXPECT_EQ(m.mensagem, QStringLiteral("Existem Arquivos Gerados com Erro!"));
    // fim may equal inicio but must not come before it.
    EXPECT_TRUE(m.inicio.isValid() && m.fim >= m.inicio);
    // Nada da conexão além do caminho: nem usuário nem senha.
    const QByteArray json = ler(pasta("03") + QStringLiteral("/REMESSA.json"));
    // The serialized JSON is searched directly, so any field carrying this string would fail the
    // test.
    EXPECT_FALSE(json.contains("QRVZORP8"));
    // The search is case-insensitive, so a key or value with "senha" in any case fails.
    EXPECT_FALSE(json.toLower().contains("senha"));

    // Cada arquivo: o que está no disco, byte por byte, e a soma exata dos campos de valor.
    const QStringList rem = QDir(pasta("03")).entryList({QStringLiteral("*.rem")}, QDir::Files, QDir::Name);
    ASSERT_EQ(m.arquivos.size(), rem.size());
    for (const ArquivoManifesto& a : m.arquivos) {
        SCOPED_TRACE(a.arquivo.toStdString());
        const QByteArray bytes = ler(pasta("03") + QLatin1Char('/') + a.arquivo);
        EXPECT_EQ(a.nomeEmDisco, a.arquivo);
        EXPECT_EQ(a.bytes, bytes.size());
        // Lines are counted as LF bytes, so a last line without LF would not count.
        EXPECT_EQ(a.linhas, bytes.count('\n'));
        EXPECT_EQ(a.sha256, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        // Every manifest entry must map to a known layout; the layout's fields of type "V" are the
        // value fields.
        const Leiaute* l = leiautePorArquivo(a.arquivo);
        ASSERT_NE(l, nullptr);
        int campos = 0;
        for (const CampoLeiaute& c : l->campos)
            campos += c.tipo == QLatin1String("V");
        // The manifest holds one sum per value field of the layout.
        EXPECT_EQ(a.somas.size(), campos);
    }
    // O erro da demonstração (CPF inválido) é do detalhamento: a ficha conta por arquivo.
    const ArquivoManifesto* detalhe = m.arquivo(QStringLiteral("movcondetalhe.rem"));
    ASSERT_NE(detalhe, nullptr);
    EXPECT_EQ(detalhe->estado, EstadoArquivo::GeradoComErros);
    // Exactly one log error is recorded for the detail file, matching the single invalid CPF.
    EXPECT_EQ(detalhe->errosLog, 1);
    // A soma dos débitos do movimento mensal, refeita aqui linha a linha (posições 21 a 36).
    const ArquivoManifesto* mensal = m.arquivo(QStringLiteral("movconmensal.rem"));
    ASSERT_NE(mensal, nullptr);
    qint64 centavos = 0;
    for (const QByteArray& linha : ler(pasta("03") + QStringLiteral("/movconmensal.rem")).split('\n'))
        if (linha.size() > 36)
            centavos += qRound64(linha.mid(20, 16).toDouble() * 100);
    ASSERT_EQ(mensal->somas.first().campo, QStringLiteral("DEBITO"));
    // bruto() is in hundredths of a cent, hence centavos * 100. For example, 14450.00 gives
    // 1445000 cents and a bruto of 144500000.
    EXPECT_EQ(mensal->somas.first().total.bruto(), centavos * 100);
}

TEST_F(RemessaDemo, RemessaDaDemonstracaoPassaNasConferenciasDeLeiaute)
{
    for (const char* mes : {"01", "03"}) {
        SCOPED_TRACE(mes);
        // The arguments are the folder, the previous remessa (empty: no comparison) and the
        // percentage limit for marking variations, which is 30 here.
        const ResultadoConferencia r = conferirRemessa({pasta(mes), {}, 30});
        ASSERT_TRUE(r.legivel) << r.erro.toStdString();
        EXPECT_TRUE(filtrar(r.achados, Origem::Leiaute).isEmpty()) << achadosTexto(r.achados).toStdString();
        // At least 30 files are checked in each month.
        EXPECT_GE(r.arquivos.size(), 30);
        // O que a conferência diz da remessa vem da ficha: a geração terminou com erros, e em março
        // o arquivo do CPF inválido é apontado.
        bool geracao = false;
        bool detalhe = false;
        for (const Achado& a : filtrar(r.achados, Origem::Remessa)) {
            // Findings about the remessa as a whole have an empty arquivo. The
            // finished-with-errors one must be an Erro mentioning "não terminou limpa".
            geracao = geracao || (a.arquivo.isEmpty() && a.gravidade == Gravidade::Erro && a.descricao.contains(QStringLiteral("não terminou limpa")));
            detalhe = detalhe || a.arquivo == QLatin1String("movcondetalhe.rem");
        }
        EXPECT_TRUE(geracao) << achadosTexto(r.achados).toStdString();
        // January has no finding pointing at the detail file; March must have one.
        EXPECT_EQ(detalhe, QLatin1String(mes) == QLatin1String("03")) << achadosTexto(r.achados).toStdString(); // o CPF inválido é de março
        // Errors in the remessa make the exit code 1.
        EXPECT_EQ(codigoSaida(r), 1);
    }
}

TEST_F(RemessaDemo, CadaDefeitoDeLeiauteEAchadoComOSeuCampo)
{
    // Sobre a linha 1 do empenho.rem de março: o campo, a posição que o defeito toca e o que se espera.
    const Leiaute* empenho = leiautePorArquivo(QStringLiteral("EMPENHO.REM"));
    ASSERT_NE(empenho, nullptr);
    // posicoes() gives the 1-based start position of each field, in the same order as campos.
    const QList<int> pos = empenho->posicoes();
    // Yields -1 for a name the layout does not have.
    auto posicao = [&](const char* campo) {
        for (int i = 0; i < empenho->campos.size(); ++i)
            if (empenho->campos[i].nome == QLatin1String(campo))
                return pos[i];
        return -1;
    };
    // The line length excludes CR LF, so the CR of a well-formed line sits at position tamanho +
    // 1.
    const int tamanho = empenho->tamanhoLinha();
    const QByteArray ultimo = empenho->campos.last().nome.toUtf8();
    struct Caso {
        const char* nome;
        std::function<void(QByteArray&)> estragar; // sobre a primeira linha, sem o CR LF
        bool semCr;                                 // tira o CR da primeira linha
        const char* campo;
        int posicao;
        const char* trecho;
        const char* texto; // o trecho do arquivo que o achado mostra (nulo: não conferido)
    };
    // Worked positions: chopping one byte leaves tamanho - 1 bytes, so the first missing byte is
    // position tamanho of the last field. Writing at 0-based index posicao + 2 is reported at
    // 1-based posicao + 3. A missing CR is reported at tamanho + 1. An empty texto expects the
    // finding to show no text.
    const Caso casos[] = {
        {"linha um byte mais curta", [](QByteArray& l) { l.chop(1); }, false, ultimo.constData(), tamanho, "faltam 1", nullptr},
        {"byte que o Windows-1252 não tem", [&](QByteArray& l) { l[posicao("HISTO") + 2] = char(0x81); }, false, "HISTO",
         posicao("HISTO") + 3, "0x81", "0x81"},
        {"CR faltando", {}, true, "(fim da linha)", tamanho + 1, "só com LF", ""},
        {"31 de fevereiro", [&](QByteArray& l) { l.replace(posicao("DATAE") - 1, 8, "20160231"); }, false, "DATAE", posicao("DATAE"),
         "Data inexistente", "20160231"},
        {"espaço num campo N", [&](QByteArray& l) { l[posicao("UNIDADE") + 1] = ' '; }, false, "UNIDADE", posicao("UNIDADE") + 2,
         "Campo numérico", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own copy, named from the case with spaces turned into underscores,
        // for example CR_faltando.
        const QString p = m_copias.path() + QLatin1Char('/') + QString::fromUtf8(c.nome).replace(QLatin1Char(' '), QLatin1Char('_'));
        copiarPasta(pasta("03"), p);
        const QString arquivo = p + QStringLiteral("/empenho.rem");
        QList<QByteArray> linhas = ler(arquivo).split('\n');
        ASSERT_GE(linhas.size(), 2);
        ASSERT_TRUE(linhas[0].endsWith('\r'));
        // The CR is removed so that estragar works on the bare record and layout positions line up
        // with byte indexes.
        linhas[0].chop(1);
        if (c.estragar)
            c.estragar(linhas[0]);
        // The CR is put back unless the case is about a missing CR; joining with LF restores the
        // original line breaks.
        if (!c.semCr)
            linhas[0].append('\r');
        gravar(arquivo, linhas.join('\n'));

        const ResultadoConferencia r = conferirRemessa({p, {}, 30});
        const QList<Achado> leiaute = filtrar(r.achados, Origem::Leiaute);
        // Exactly one layout finding per defect; any extra finding shows up in the streamed text.
        ASSERT_EQ(leiaute.size(), 1) << achadosTexto(r.achados).toStdString();
        const Achado& a = leiaute.first();
        EXPECT_EQ(a.gravidade, Gravidade::Erro);
        EXPECT_EQ(a.arquivo, QStringLiteral("empenho.rem"));
        EXPECT_EQ(a.linha, 1);
        EXPECT_EQ(a.campo, QString::fromUtf8(c.campo));
        EXPECT_EQ(a.posicao, c.posicao);
        EXPECT_TRUE(a.descricao.contains(QString::fromUtf8(c.trecho))) << a.descricao.toStdString();
        // When texto is null, only a non-empty texto is required.
        if (c.texto)
            EXPECT_EQ(a.texto, QString::fromUtf8(c.texto));
        else
            EXPECT_FALSE(a.texto.isEmpty());
        // O arquivo mudou depois da geração: a ficha também aponta.
        bool alterado = false;
        // Any byte change also breaks the SHA-256 recorded in the manifest, so the remessa check
        // must flag empenho.rem too.
        for (const Achado& x : filtrar(r.achados, Origem::Remessa))
            alterado = alterado || (x.arquivo == QLatin1String("empenho.rem") && x.descricao.contains(QStringLiteral("SHA-256")));
        EXPECT_TRUE(alterado);
    }
}

TEST_F(RemessaDemo, ArquivoAlteradoFaltandoOuSobrandoEAchadoPelaFicha)
{
    const QString p = copiaMarco();
    // Um centavo a mais num valor: o leiaute continua certo, só o SHA-256 denuncia.
    QByteArray mensal = ler(p + QStringLiteral("/movconmensal.rem"));
    // Searches for the first '.' at or after index 20, which lies in the DEBITO field at positions
    // 21 to 36. ponto + 2 is then its second decimal digit.
    const qsizetype ponto = mensal.indexOf('.', 20);
    ASSERT_GT(ponto, 0);
    // The digit changes by one and always stays a digit: '9' becomes '8', any other digit goes up
    // by one, so the layout still accepts the line.
    mensal[ponto + 2] = mensal[ponto + 2] == '9' ? '8' : char(mensal[ponto + 2] + 1);
    gravar(p + QStringLiteral("/movconmensal.rem"), mensal);
    // One file from the manifest goes missing.
    ASSERT_TRUE(QFile::remove(p + QStringLiteral("/contrato.rem")));
    // One file from another generation is added, under a name that matches no layout.
    ASSERT_TRUE(QFile::copy(pasta("01") + QStringLiteral("/dotacao.rem"), p + QStringLiteral("/dotacao (janeiro).rem")));

    const ResultadoConferencia r = conferirRemessa({p, {}, 30});
    // O leiaute só estranha o nome do arquivo que sobra; o centavo a mais está no formato certo.
    const QList<Achado> leiaute = filtrar(r.achados, Origem::Leiaute);
    ASSERT_EQ(leiaute.size(), 1) << achadosTexto(r.achados).toStdString();
    EXPECT_EQ(leiaute[0].arquivo, QStringLiteral("dotacao (janeiro).rem"));
    EXPECT_EQ(leiaute[0].gravidade, Gravidade::Advertencia);
    QStringList remessa;
    for (const Achado& a : filtrar(r.achados, Origem::Remessa))
        if (a.gravidade == Gravidade::Erro && !a.arquivo.isEmpty() && !a.descricao.startsWith(QStringLiteral("A geração registrou")))
            remessa.append(a.arquivo + QStringLiteral(": ") + a.descricao.left(30));
    // The expected list: the missing file, the extra file and the altered file, in this order.
    EXPECT_EQ(remessa, (QStringList{QStringLiteral("contrato.rem: O arquivo consta do REMESSA.js"),
                                    QStringLiteral("dotacao (janeiro).rem: O arquivo não é desta geração "),
                                    QStringLiteral("movconmensal.rem: O arquivo foi alterado depois ")}));
    // Sem a ficha, a conferência diz que não há como saber.
    ASSERT_TRUE(QFile::remove(p + QStringLiteral("/REMESSA.json")));
    const ResultadoConferencia semFicha = conferirRemessa({p, {}, 30});
    ASSERT_FALSE(semFicha.achados.isEmpty());
    // Without REMESSA.json, the first finding must say the manifest is absent.
    EXPECT_TRUE(semFicha.achados.first().descricao.contains(QStringLiteral("não tem o REMESSA.json")));
}

TEST_F(RemessaDemo, ComparacaoDeMarcoComJaneiro)
{
    const ResultadoConferencia r = conferirRemessa({pasta("03"), pasta("01"), 30});
    // With a previous remessa given, the result carries a comparison naming that remessa's month.
    ASSERT_TRUE(r.comparacao.has_value());
    EXPECT_EQ(r.comparacao->mes, QStringLiteral("01"));
    // Yields nullptr when the file is not in the comparison.
    auto arquivo = [&](const char* nome) -> const ArquivoComparado* {
        for (const ArquivoComparado& a : r.comparacao->arquivos)
            if (a.arquivo == QLatin1String(nome))
                return &a;
        return nullptr;
    };
    // O movimento mensal da demonstração: 7 linhas em janeiro, 12 em março; débitos de 14.450,00
    // para 29.000,00 (marcado); créditos de 53.450,00 para 50.760,00 (-5%, abaixo do limite).
    const ArquivoComparado* mensal = arquivo("movconmensal.rem");
    ASSERT_NE(mensal, nullptr);
    // Three measures in a fixed order: linhas, then the two value fields.
    ASSERT_EQ(mensal->medidas.size(), 3);
    struct Esperado {
        const char* medida;
        // Line counts use the same fixed-point unit as values: 7 lines is 700 here and 70000 in
        // bruto.
        qint64 anterior, atual; // em centavos (linhas: unidades vezes 100)
        double variacao;
        bool marcada;
    };
    const Esperado esperados[] = {{"linhas", 700, 1200, 71.43, true}, {"DEBITO", 1445000, 2900000, 100.69, true},
                                  {"CREDITO", 5345000, 5076000, -5.03, false}};
    for (int i = 0; i < 3; ++i) {
        const MedidaComparada& m = mensal->medidas[i];
        SCOPED_TRACE(esperados[i].medida);
        EXPECT_EQ(m.medida, QLatin1String(esperados[i].medida));
        EXPECT_EQ(m.anterior.bruto(), esperados[i].anterior * 100);
        EXPECT_EQ(m.atual.bruto(), esperados[i].atual * 100);
        ASSERT_TRUE(m.variacao.has_value());
        EXPECT_NEAR(*m.variacao, esperados[i].variacao, 0.01);
        EXPECT_EQ(m.marcada, esperados[i].marcada);
    }
    // The movimento mensal is compared line by line using the account as key; novas and sumidas
    // list keys present in only one month.
    EXPECT_EQ(mensal->chave, QStringLiteral("conta"));
    EXPECT_EQ(mensal->novas, (QStringList{"712310100", "812310100"}));
    EXPECT_TRUE(mensal->sumidas.isEmpty());
    // Contratos do mês: os de janeiro saem, os de março entram.
    const ArquivoComparado* contrato = arquivo("contrato.rem");
    ASSERT_NE(contrato, nullptr);
    EXPECT_EQ(contrato->novas, (QStringList{"004/2016", "005/2016"}));
    // Contract keys that exist only in January are reported as gone.
    EXPECT_EQ(contrato->sumidas, (QStringList{"001/2016", "01/2016"}));
    // Os arquivos da lei orçamentária só se comparam janeiro com janeiro.
    for (const char* nome : {"acaogoverno.rem", "programatrabalho.rem", "dotacao.rem", "previsaoreceita.rem"}) {
        const ArquivoComparado* a = arquivo(nome);
        ASSERT_NE(a, nullptr) << nome;
        // Against a January remessa, March does not compare these files, and comparado stays
        // false.
        EXPECT_FALSE(a->comparado) << nome;
    }
    // The regular comparison raises no finding of its own.
    EXPECT_TRUE(filtrar(r.achados, Origem::Comparacao).isEmpty());

    // A remessa "anterior" de outra entidade é erro: a comparação não faz sentido.
    const QString outra = m_copias.path() + QStringLiteral("/outra");
    copiarPasta(pasta("01"), outra);
    // The manifest of a copy of January is edited so that its entity becomes 002.
    QJsonObject ficha = QJsonDocument::fromJson(ler(outra + QStringLiteral("/REMESSA.json"))).object();
    ficha[QStringLiteral("entidade")] = QJsonObject{{QStringLiteral("codigo"), QStringLiteral("002")}, {QStringLiteral("nome"), QStringLiteral("CÂMARA")}};
    gravar(outra + QStringLiteral("/REMESSA.json"), QJsonDocument(ficha).toJson());
    // Comparing against another entity yields exactly one comparison finding, an Erro naming that
    // entity's code and name.
    const QList<Achado> entidade = filtrar(conferirRemessa({pasta("03"), outra, 30}).achados, Origem::Comparacao);
    ASSERT_EQ(entidade.size(), 1);
    EXPECT_EQ(entidade[0].gravidade, Gravidade::Erro);
    EXPECT_TRUE(entidade[0].descricao.startsWith(QStringLiteral("A remessa anterior é da entidade 002 - CÂMARA"))) << entidade[0].descricao.toStdString();

    // Com um limite maior, a variação de 71% das linhas deixa de ser marcada.
    const ResultadoConferencia folgado = conferirRemessa({pasta("03"), pasta("01"), 80});
    for (const ArquivoComparado& a : folgado.comparacao->arquivos)
        if (a.arquivo == QLatin1String("movconmensal.rem")) {
            // medidas[0] is the line count, as in the order checked above.
            EXPECT_FALSE(a.medidas[0].marcada);
        }
}

TEST_F(RemessaDemo, LinhaDeComandoRelatorioJsonECodigos)
{
    // Text output with comparison: exit code 1 because of the demonstration's errors, with a
    // section per file, a summary and the comparison section.
    const teste::Execucao texto = conferir({pasta("03"), QStringLiteral("--anterior"), pasta("01")});
    EXPECT_EQ(texto.codigo, 1) << texto.erros.toStdString();
    EXPECT_TRUE(texto.saida.contains(QStringLiteral("== movcondetalhe.rem"))) << texto.saida.toStdString();
    EXPECT_TRUE(texto.saida.contains(QStringLiteral("Resumo: "))) << texto.saida.toStdString();
    EXPECT_TRUE(texto.saida.contains(QStringLiteral("== Comparação com a remessa anterior"))) << texto.saida.toStdString();

    // With --json, stdout must be a single JSON object carrying the exit code, the findings, the
    // remessa data and the comparison.
    const teste::Execucao json = conferir({pasta("03"), QStringLiteral("--json"), QStringLiteral("--anterior"), pasta("01")});
    EXPECT_EQ(json.codigo, 1);
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(json.saida.toUtf8(), &erro);
    ASSERT_TRUE(doc.isObject()) << erro.errorString().toStdString();
    const QJsonObject o = doc.object();
    EXPECT_EQ(o.value(QStringLiteral("codigoSaida")).toInt(), 1);
    EXPECT_GT(o.value(QStringLiteral("achados")).toArray().size(), 0);
    EXPECT_EQ(o.value(QStringLiteral("remessa")).toObject().value(QStringLiteral("mes")).toString(), QStringLiteral("03"));
    EXPECT_FALSE(o.value(QStringLiteral("comparacao")).toObject().value(QStringLiteral("arquivos")).toArray().isEmpty());

    // Pasta que não existe, e argumento errado: código 2, com a mensagem.
    const teste::Execucao falta = conferir({pasta("03") + QStringLiteral("-nao-existe")});
    EXPECT_EQ(falta.codigo, 2);
    EXPECT_TRUE(falta.erros.contains(QStringLiteral("não existe"))) << falta.erros.toStdString();
    // --anterior without a following folder is also code 2.
    EXPECT_EQ(conferir({pasta("03"), QStringLiteral("--anterior")}).codigo, 2);
}

// ---------------------------------------------------------------- conferências contábeis

using Colunas = QList<std::pair<const char*, QVariant>>;

void conta(Instalacao& inst, const QString& balco, const QVariant& especific)
{
    // MATCHING on BALCO makes the root account an upsert, so calling conta twice does not
    // duplicate it.
    inst.sql(QStringLiteral("UPDATE OR INSERT INTO CONPLA_TCE (BALCO, TITCO, N1, N2, N3, N4, N5, N6, N7, N8) VALUES "
                            "('100000000', 'ATIVO', '100000000', '100000000', '100000000', '100000000', '100000000', '100000000', "
                            "'100000000', '100000000') MATCHING (BALCO)"));
    // The test account hangs directly under the root: N1 is the root and N2 to N8 repeat the
    // account itself. A null especific leaves ESPECIFIC without a value.
    inst.sql(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, TITCO, ESPECIFIC, N1, N2, N3, N4, N5, N6, N7, N8) "
                            "VALUES (?, 'CONTA DE TESTE', ?, '100000000', ?, ?, ?, ?, ?, ?, ?)"),
             {balco, especific, balco, balco, balco, balco, balco, balco, balco});
}

// Um lançamento da entidade 1 na unidade 020101: débito numa conta, crédito noutra.
void lancar(Instalacao& inst, int ie, const QDate& data, const QString& debito, const QString& credito, const QString& valor,
            const QString& fonte = QStringLiteral("0100"))
{
    // Two rows per entry: a debit row with DEBIT = valor and CREDI null, and a credit row the
    // other way round. An empty account skips its side, which is how the debit-without-credit case
    // is built.
    for (const auto& [balco, d, c] : {std::tuple{debito, valor, QString()}, std::tuple{credito, QString(), valor}}) {
        if (balco.isEmpty())
            continue;
        // UG 1, unit 020101 and ISF 'F' are fixed. ie goes into IE, which the cases call the entry
        // type, and empty values are bound as NULL.
        inst.sql(QStringLiteral("INSERT INTO CONDIA_TCE (UG, CODLO, ISF, BALCO, DEBIT, CREDI, IE, DATAE, FONCODIGO) "
                                "VALUES (1, '020101', 'F', ?, ?, ?, ?, ?, ?)"),
                 {balco, d.isEmpty() ? QVariant() : QVariant(d), c.isEmpty() ? QVariant() : QVariant(c), ie, data, fonte});
    }
}

TEST(ConferenciaContabil, DetalhamentoContraMovimentoMensalESaldos)
{
    // 111110100 tem conta corrente (fonte de recursos) e vai ao detalhamento; 211110100 não tem.
    struct Caso {
        const char* nome;
        const char* mes;
        std::function<void(Instalacao&)> lancamentos;
        // Each expected entry only has to be a prefix of the finding, so the rest of the
        // description is free.
        QStringList achados; // "arquivo: trecho" dos achados contábeis esperados, em ordem
    };
    const QString fonte = QStringLiteral("111110100");
    const QString semDetalhe = QStringLiteral("211110100");
    // Worked cases: types 3 to 29 appear in both files, so there is no finding. A type-30 entry of
    // 40.00 goes only to MOVCONMENSAL, so 1000.00 is set against 1040.00. A lone debit of 10.00
    // leaves debits of 1010.00 against credits of 1000.00, a difference of 10.00.
    const Caso casos[] = {
        {"março: só lançamentos de tipo 3 a 29, em duas fontes", "03",
         [&](Instalacao& i) {
             lancar(i, 5, QDate(2016, 3, 4), fonte, semDetalhe, QStringLiteral("1000.00"));
             lancar(i, 29, QDate(2016, 3, 9), fonte, semDetalhe, QStringLiteral("250.10"), QStringLiteral("0200"));
             lancar(i, 3, QDate(2016, 3, 9), semDetalhe, fonte, QStringLiteral("80.00"));
         },
         {}},
        {"janeiro: a abertura (tipo 0) está no detalhamento e no MOVCONINICIAL", "01",
         [&](Instalacao& i) {
             lancar(i, 0, QDate(2016, 1, 2), fonte, semDetalhe, QStringLiteral("5000.00"));
             lancar(i, 5, QDate(2016, 1, 4), fonte, semDetalhe, QStringLiteral("300.00"));
         },
         {}},
        {"março: um lançamento de tipo 30 entra só no MOVCONMENSAL", "03",
         [&](Instalacao& i) {
             lancar(i, 5, QDate(2016, 3, 4), fonte, semDetalhe, QStringLiteral("1000.00"));
             lancar(i, 30, QDate(2016, 3, 20), fonte, semDetalhe, QStringLiteral("40.00"));
         },
         {QStringLiteral("movcondetalhe.rem: Conta 111110100, unidade 020101: o detalhamento soma débitos 1.000,00 e créditos 0,00; "
                         "o MOVCONMENSAL soma débitos 1.040,00")}},
        {"março: débito sem crédito no mês", "03",
         [&](Instalacao& i) {
             lancar(i, 5, QDate(2016, 3, 4), fonte, semDetalhe, QStringLiteral("1000.00"));
             lancar(i, 5, QDate(2016, 3, 5), fonte, QString(), QStringLiteral("10.00"));
         },
         {QStringLiteral("movconmensal.rem: Débitos (1.010,00) e créditos (1.000,00) do arquivo não fecham: diferença de 10,00")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh installation per case, so entries from one case never reach the next.
        Instalacao inst;
        conta(inst, fonte, QStringLiteral("(1) FONTE DE RECURSOS"));
        conta(inst, semDetalhe, QVariant());
        c.lancamentos(inst);
        // Only the four MOVCON files are generated, and the generation must end in Sucesso.
        const auto g = inst.gerar(QStringLiteral("1"), QString::fromLatin1(c.mes),
                                  {QStringLiteral("MOVCONDETALHE"), QStringLiteral("MOVCONINICIAL"), QStringLiteral("MOVCONMENSAL"),
                                   QStringLiteral("MOVCONFINAL")});
        ASSERT_EQ(g.resultado.desfecho, Desfecho::Sucesso) << g.resultado.mensagem.toStdString();
        const ResultadoConferencia r = conferirRemessa({inst.destino(), {}, 30});
        QStringList achados;
        for (const Achado& a : filtrar(r.achados, Origem::Contabil)) {
            // Every accounting finding is a warning, never an error.
            EXPECT_EQ(a.gravidade, Gravidade::Advertencia);
            achados.append(a.arquivo + QStringLiteral(": ") + a.descricao);
        }
        ASSERT_EQ(achados.size(), c.achados.size()) << achados.join(QLatin1Char('\n')).toStdString();
        for (int i = 0; i < achados.size(); ++i)
            EXPECT_TRUE(achados[i].startsWith(c.achados[i])) << achados[i].toStdString();
        // Nada de leiaute nem da ficha numa geração limpa.
        EXPECT_TRUE(filtrar(r.achados, Origem::Leiaute).isEmpty()) << achadosTexto(r.achados).toStdString();
        EXPECT_TRUE(filtrar(r.achados, Origem::Remessa).isEmpty()) << achadosTexto(r.achados).toStdString();
    }
}

// ---------------------------------------------------------------- ficha de uma geração parada

// EMPENHO.REM parado depois da primeira linha.
void empenhoParado(Geracao& g)
{
    // The file name must be set before Cria_Arquivo; if creation fails, nothing is written.
    g.ctx.ArqREM = QStringLiteral("EMPENHO.REM");
    if (!g.Cria_Arquivo())
        return;
    // 100 characters; the test expects 102 bytes on disk, so the writer adds CR LF.
    g.GravaLinha(QString(100, QLatin1Char('9')));
    g.parar();
    // Written after parar(). The manifest counts only one line, so this write does not reach the
    // file.
    g.GravaLinha(QString(100, QLatin1Char('9')));
    g.Fechar_Arquivo();
}

TEST(FichaDaRemessa, GeracaoParadaDeixaAFichaComASituacaoDeCadaArquivo)
{
    Instalacao inst;
    // LIQUIDACAO builds nothing and EMPENHO stops, so the generation ends Cancelado with only
    // empenho.rem in the manifest.
    const auto r = inst.gerarCom(QStringLiteral("1"), QStringLiteral("02"),
                                 teste::busca({{"LIQUIDACAO", teste::construtorVazio}, {"EMPENHO", empenhoParado}}));
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Cancelado);
    const ManifestoRemessa m = ManifestoRemessa::ler(inst.destino() + QStringLiteral("/REMESSA.json"));
    EXPECT_EQ(m.desfecho, QStringLiteral("cancelado"));
    EXPECT_EQ(m.mes, QStringLiteral("02"));
    EXPECT_EQ(m.nomeEntidade, QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    ASSERT_EQ(m.arquivos.size(), 1);
    EXPECT_EQ(m.arquivos[0].arquivo, QStringLiteral("empenho.rem"));
    // While incomplete, the file keeps a .parcial suffix on disk and the manifest records both
    // names.
    EXPECT_EQ(m.arquivos[0].nomeEmDisco, QStringLiteral("empenho.rem.parcial"));
    EXPECT_EQ(m.arquivos[0].estado, EstadoArquivo::Parado);
    EXPECT_EQ(m.arquivos[0].linhas, 1);
    // 100 characters plus CR LF.
    EXPECT_EQ(m.arquivos[0].bytes, 102);

    // A conferência aponta a geração parada e o arquivo incompleto.
    const ResultadoConferencia c = conferirRemessa({inst.destino(), {}, 30});
    QStringList textos;
    for (const Achado& a : c.achados)
        textos.append(a.arquivo + QStringLiteral(": ") + a.descricao.left(40));
    // Exactly two findings, cut to 40 characters: the general one, with an empty arquivo, then the
    // incomplete file under its on-disk name.
    EXPECT_EQ(textos, (QStringList{QStringLiteral(": A geração não terminou limpa (cancelado)"),
                                   QStringLiteral("empenho.rem.parcial: Arquivo incompleto (Parado (incompleto))")}));
}

// EMPENHO.REM interrompido por um erro depois da segunda linha.
void empenhoComFalha(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("EMPENHO.REM");
    if (!g.Cria_Arquivo())
        return;
    g.GravaLinha(QString(100, QLatin1Char('9')));
    g.GravaLinha(QString(100, QLatin1Char('8')));
    // Thrown after two lines, this reaches the test as ErroGeracao from gerarCom. The manifest is
    // still written with desfecho "falha".
    throw ErroConversao(QStringLiteral("'31/02/2016' não é uma data válida"));
}

TEST(FichaDaRemessa, GeracaoInterrompidaPorFalhaTambemDeixaAFicha)
{
    Instalacao inst;
    EXPECT_THROW(inst.gerarCom(QStringLiteral("1"), QStringLiteral("04"), teste::busca({{"EMPENHO", empenhoComFalha}})), ErroGeracao);
    const ManifestoRemessa m = ManifestoRemessa::ler(inst.destino() + QStringLiteral("/REMESSA.json"));
    EXPECT_EQ(m.desfecho, QStringLiteral("falha"));
    // The failure message names the file and carries the text of the conversion error.
    EXPECT_TRUE(m.mensagem.contains(QStringLiteral("EMPENHO.REM"))) << m.mensagem.toStdString();
    EXPECT_TRUE(m.mensagem.contains(QStringLiteral("31/02/2016"))) << m.mensagem.toStdString();
    ASSERT_EQ(m.arquivos.size(), 1);
    // A file cut by a failure is NaoGerado, still with its .parcial name and the two lines
    // written.
    EXPECT_EQ(m.arquivos[0].estado, EstadoArquivo::NaoGerado);
    EXPECT_EQ(m.arquivos[0].nomeEmDisco, QStringLiteral("empenho.rem.parcial"));
    EXPECT_EQ(m.arquivos[0].linhas, 2);
    EXPECT_EQ(codigoSaida(conferirRemessa({inst.destino(), {}, 30})), 1);
}

TEST(FichaDaRemessa, EnsaioEGruposDeForaNaConferenciaDaLinhaDeComando)
{
    // Um ensaio de um grupo só não é "nada a corrigir": o ensaio é nota, os grupos que faltam
    // são advertência com os nomes (código 1). Com os quatro grupos, o ensaio limpo passa (0),
    // sem dizer que o mês foi fechado.
    Instalacao inst;
    // desconectar is called before the separate command-line generator runs on the same
    // installation.
    inst.desconectar();
    const QStringList base{QStringLiteral("--pasta-programa"), inst.pastaPrograma(), QStringLiteral("--entidade"), QStringLiteral("1"),
                           QStringLiteral("--mes"), QStringLiteral("01"), QStringLiteral("--destino"), inst.destino(), QStringLiteral("--ensaio")};
    // A dry run of only the orcamento group must succeed with code 0.
    teste::Execucao g = teste::rodarGerar(base + QStringList{QStringLiteral("--grupos"), QStringLiteral("orcamento")});
    ASSERT_EQ(g.codigo, 0) << g.erros.toStdString();
    // The dry run alone is a note, but the missing groups are a warning, so the exit code is 1.
    teste::Execucao c = conferir({inst.destino()});
    EXPECT_EQ(c.codigo, 1) << c.saida.toStdString();
    EXPECT_TRUE(c.saida.contains(QStringLiteral("Ensaio: o diário não foi travado."))) << c.saida.toStdString();
    // The warning lists the three groups left out.
    EXPECT_TRUE(c.saida.contains(QStringLiteral("CONTÁBEIS, EXECUÇÃO ORÇAMENTÁRIA, ATOS JURÍDICOS"))) << c.saida.toStdString();
    EXPECT_FALSE(c.saida.contains(QStringLiteral("Nada a corrigir"))) << c.saida.toStdString();

    // With every group, a generation with errors (code 1) is still accepted.
    g = teste::rodarGerar(base);
    ASSERT_LE(g.codigo, 1) << g.erros.toStdString();
    const ResultadoConferencia r = conferirRemessa({inst.destino(), {}, 30});
    QStringList remessa;
    // Only general findings, cut to 32 characters, are inspected.
    for (const Achado& a : r.achados)
        if (a.arquivo.isEmpty())
            remessa.append(textoGravidade(a.gravidade) + QStringLiteral(": ") + a.descricao.left(32));
    // With all groups generated, no finding about groups remains.
    EXPECT_EQ(remessa.filter(QStringLiteral("Grupo")), QStringList{}) << remessa.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(remessa.contains(QStringLiteral("NOTA: Ensaio: o diário não foi travado"))) << remessa.join(QLatin1Char('|')).toStdString();
    // The conclusion is checked only when the result is clean, since the generation may have ended
    // with errors.
    if (r.limpa()) {
        EXPECT_EQ(conclusaoConferencia(r), QStringLiteral("Nada a corrigir nos arquivos; é um ensaio: o diário não foi travado."));
    }
}

TEST(FichaDaRemessa, TabelasDaConferenciaUsamCamposQueOsLeiautesTem)
{
    // Maps each file to the field names the checks rely on. Every name must exist in that file's
    // layout, so a renamed field in a layout fails here.
    const QHash<QString, QStringList> campos = camposComPapel();
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        const Leiaute* l = leiautePorArquivo(it.key());
        ASSERT_NE(l, nullptr) << it.key().toStdString();
        for (const QString& nome : it.value())
            EXPECT_TRUE(std::any_of(l->campos.begin(), l->campos.end(), [&](const CampoLeiaute& c) { return c.nome == nome; }))
                << it.key().toStdString() << " " << nome.toStdString();
    }
}

TEST(FichaDaRemessa, NomeDeArquivoQueSaiDaPastaNaoEAceito)
{
    // Os nomes da ficha viram caminhos na pasta da remessa que a conferência lê.
    const struct {
        const char* nome;
        bool aceito;
    } casos[] = {{"empenho.rem", true}, {"empenho.rem.parcial", true}, {"../empenho.rem", false}, {"..", false},
                 {"sub/empenho.rem", false}, {"..\\empenho.rem", false}, {"C:empenho.rem", false}};
    for (const auto& c : casos) {
        // The smallest manifest with one file, varying only nomeEmDisco.
        const QJsonObject ficha{{QStringLiteral("formato"), 1},
                                {QStringLiteral("exercicio"), QStringLiteral("2016")},
                                {QStringLiteral("mes"), QStringLiteral("03")},
                                {QStringLiteral("desfecho"), QStringLiteral("sucesso")},
                                {QStringLiteral("arquivos"), QJsonArray{QJsonObject{{QStringLiteral("arquivo"), QStringLiteral("empenho.rem")},
                                                                                    {QStringLiteral("nomeEmDisco"), QLatin1String(c.nome)},
                                                                                    {QStringLiteral("estado"), QStringLiteral("Gerado com Sucesso")}}}}};
        // A rejected name must make deJson throw Erro.
        if (c.aceito)
            EXPECT_NO_THROW(ManifestoRemessa::deJson(ficha)) << c.nome;
        else
            EXPECT_THROW(ManifestoRemessa::deJson(ficha), Erro) << c.nome;
    }
}

TEST(FichaDaRemessa, ValorNoFormatoDoGravador)
{
    struct Caso {
        const char* texto;
        std::optional<qint64> centavos;
    };
    // The accepted form is 13 digits, a dot and 2 digits, with a leading minus taking the place of
    // one digit. Spaces, a comma, an inner minus and a short text yield no value.
    const Caso casos[] = {{"0000000001234.50", 123450}, {"-000000000012.30", -1230}, {"0000000000000.00", 0},
                          {"000000000012.3 ", std::nullopt}, {"00000000 012.30", std::nullopt}, {"0000000012,30", std::nullopt},
                          {"0000-00000012.30", std::nullopt}, {".30", std::nullopt}};
    for (const Caso& c : casos) {
        // The result holds a value only for the exact format; for example, "0000000001234.50" is
        // 123450 cents, a bruto of 12345000.
        const auto v = lerValorRem(QString::fromLatin1(c.texto));
        EXPECT_EQ(v.has_value(), c.centavos.has_value()) << c.texto;
        // Values are compared only when both sides hold one; a mismatch in presence is already
        // reported above.
        if (v && c.centavos) {
            EXPECT_EQ(v->bruto(), *c.centavos * 100) << c.texto;
        }
    }
}

} // namespace
