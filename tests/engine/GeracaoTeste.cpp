// O motor de geração numa instalação real: gravador, log, escolha de arquivos, ordem dos
// construtores, parada e erros no meio de um arquivo.
#include "apoio/Instalacao.h"
#include "config/Caminhos.h"
#include "engine/Gravador.h"
#include "util/pacote/PacoteDados.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xanto;
using teste::Instalacao;

namespace {

// Doze registros da entidade 1 e um da entidade 2, numa só consulta.
const QString kDozeLinhas = QStringLiteral(
    "WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 12) "
    "SELECT 1 AS EMPRESA, I, 'ç€' AS TEXTO FROM N UNION ALL SELECT 2, 99, 'x' FROM RDB$DATABASE");

// Builds EMPENHO.REM from the thirteen-row query. Rows 5, 9 and 12 log one description, and row 5
// also logs a second one, so the log test can check that a repeated description in the same file
// is stored once.
void construtorEmpenho(Geracao& g)
{
    // The name is set in upper case before Cria_Arquivo. The tests expect the log to keep
    // "EMPENHO.REM", while the observer and the disk use "empenho.rem".
    g.ctx.ArqREM = QStringLiteral("EMPENHO.REM");
    // When Cria_Arquivo returns false, the builder returns at once and touches neither the query
    // nor the file. Every builder in this document keeps the same guard.
    if (!g.Cria_Arquivo())
        return;
    // With entity "001" the log test expects 12 lines from these 13 rows, because the EMPRESA 2
    // row is not written. A kept row's RecNo becomes the register in the log, so row 5 gives
    // REGISTRO 5.
    Consulta& q = g.SQL(kDozeLinhas, true);
    while (!q.Eof()) {
        const int i = q.texto(u"I").toInt();
        // Rows 9 and 12 repeat row 5's description in the same file. The log test finds only row
        // 5's entry, so these two are counted, not stored.
        if (i == 5 || i == 9 || i == 12)
            g.Log(QStringLiteral("VALOR DO EMPENHO NÃO PODE SER ZERO"), QStringLiteral("Corrija no módulo Despesa"), q.RecNo());
        // A different description on the same register is stored as a separate entry, log[1] in
        // the test.
        if (i == 5)
            g.Log(QStringLiteral("OUTRO PROBLEMA"), QStringLiteral("x"), q.RecNo());
        // Row 1 yields "1ç€". The test expects it on disk as the bytes "1\xE7\x80" followed by CR
        // LF.
        g.GravaLinha(q.texto(u"I") + q.texto(u"TEXTO"));
        g.Incrementa();
    }
    g.Fechar_Arquivo();
}

// Logs, once, the description EMPENHO.REM also uses, and writes no line. It still becomes a third
// log entry because the file differs.
void construtorLiquidacao(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("LIQUIDACAO.REM");
    if (!g.Cria_Arquivo())
        return;
    Consulta& q = g.SQL(kDozeLinhas, true);
    g.Log(QStringLiteral("VALOR DO EMPENHO NÃO PODE SER ZERO"), QStringLiteral("x"), q.RecNo());
    g.Fechar_Arquivo();
}

// Logs with ctx.Advertencia set and writes one line. The tests expect the file status "COM
// ADVERTÊNCIA!", the Advertencias icon and an Advertencias outcome rather than Erros.
void construtorAdvertencia(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("ESTORNOEMPENHO.REM");
    if (!g.Cria_Arquivo())
        return;
    Consulta& q = g.SQL(kDozeLinhas, true);
    // Set before Log, so this file ends with a warning status instead of errors.
    g.ctx.Advertencia = true;
    g.Log(QStringLiteral("SÓ UM AVISO"), QStringLiteral("x"), q.RecNo());
    g.GravaLinha(QStringLiteral("A"));
    g.Fechar_Arquivo();
}

// Opens DOTACAO.REM on a query for EMPRESA 99. The test expects 0 lines, 0 bytes, 0 KB, the
// SemRegistros icon and an empty status.
void construtorVazio(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("DOTACAO.REM");
    if (!g.Cria_Arquivo())
        return;
    Consulta& q = g.SQL(QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = 99"), true);
    while (!q.Eof())
        g.Incrementa();
    g.Fechar_Arquivo();
}

// Writes an 8-character date per row, but row 3 gets a form Ret refuses. The run then stops with
// ErroGeracao naming CONTRATO.REM and register 3, and only two lines reach contrato.rem.parcial.
void construtorDataRuim(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("CONTRATO.REM");
    if (!g.Cria_Arquivo())
        return;
    Consulta& q = g.SQL(kDozeLinhas, true);
    while (!q.Eof()) {
        // O terceiro registro tem uma data que o formatador recusa.
        const QString data = q.RecNo() == 3 ? QStringLiteral("2016-12-31") : QStringLiteral("31/12/2016");
        // Ret with "D" and width 8 turns "31/12/2016" into "20161231", the text the error test
        // reads back from the partial file.
        g.GravaLinha(Ret(QStringLiteral("D"), data, 8));
        g.Incrementa();
    }
    g.Fechar_Arquivo();
}

// Turns a name-to-builder map into the lookup gerarCom takes. The map is captured by value, so the
// lambda keeps its own copy after the argument is gone.
std::function<FuncaoConstrutor(const QString&)> busca(QHash<QString, FuncaoConstrutor> mapa)
{
    // A name not in the map gets an empty FuncaoConstrutor. The tests expect files only from the
    // builders they list.
    return [mapa](const QString& nome) { return mapa.value(nome, nullptr); };
}

// Checks ArquivoREM end to end: the old file is removed on construction, and lines are written in
// Windows-1252 with CR LF. An unmappable character becomes "?", and the final name appears only
// after concluir.
TEST(Gravador, LinhasEmWindows1252ComCrLfEArquivoVazio)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("a.rem"));
    {
        // Fills the final name with old content, so the next block can show that constructing
        // ArquivoREM removes it before any line is written.
        QFile antigo(caminho);
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("conteudo antigo que deve sumir");
    }
    {
        ArquivoREM a(caminho);
        // Enquanto é escrito, o arquivo só existe com o nome provisório; o antigo já saiu.
        EXPECT_FALSE(QFile::exists(caminho));
        a.gravar(u"A");
        a.gravar(u"ç€");
        a.gravar(u"✓");
        // After concluir the ".parcial" name is gone and the final name holds the three lines. "✓"
        // has no Windows-1252 byte, so it is stored as "?".
        a.concluir();
    }
    EXPECT_FALSE(QFile::exists(caminho + QStringLiteral(".parcial")));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("A\r\n\xE7\x80\r\n?\r\n"));
    EXPECT_EQ(Quantaslin(caminho), 3);

    // Uma linha tem no disco a largura que o formatador contou: um caractere fora do plano básico
    // (par substituto) vira "??", e um controle vira espaço. A posição do primeiro '?' volta.
    {
        ArquivoREM l(dir.filePath(QStringLiteral("d.rem")));
        // gravar returns -1 when no character became "?". The tab still becomes a space, so the
        // line stays four bytes wide.
        EXPECT_EQ(l.gravar(QStringLiteral("ab\tc")), -1);
        EXPECT_EQ(l.gravar(QStringLiteral("x\U0001F600y")), 1);
        l.concluir();
    }
    QFile d(dir.filePath(QStringLiteral("d.rem")));
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(d.readAll(), QByteArray("ab c\r\nx??y\r\n"));

    ArquivoREM vazio(dir.filePath(QStringLiteral("b.rem")));
    // Concluding with no line written still gives a file of size 0 at the final name.
    vazio.concluir();
    EXPECT_EQ(QFile(dir.filePath(QStringLiteral("b.rem"))).size(), 0);

    // Fechado sem concluir (parada, erro): as linhas ficam só no provisório.
    ArquivoREM parcial(dir.filePath(QStringLiteral("c.rem")));
    parcial.gravar(u"X");
    // fechar without concluir leaves the line only under "c.rem.parcial" and never creates
    // "c.rem".
    parcial.fechar();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("c.rem"))));
    EXPECT_EQ(Quantaslin(dir.filePath(QStringLiteral("c.rem.parcial"))), 1);
}

TEST(Gravador, QuantaslinETamanho)
{
    QTemporaryDir dir;
    struct Caso {
        QByteArray conteudo;
        int linhas;
    };
    // A lone CR LF counts as 0 lines, but two count as 2. Text after the last CR LF is a line, so
    // "A\r\nB" gives 2.
    const Caso casos[] = {{"", 0}, {"\r\n", 0}, {"A", 1}, {"A\r\n", 1}, {"A\r\nB\r\nC\r\n", 3}, {"A\r\nB", 2}, {"\r\n\r\n", 2}};
    for (const Caso& c : casos) {
        const QString p = dir.filePath(QStringLiteral("q.txt"));
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.conteudo);
        f.close();
        EXPECT_EQ(Quantaslin(p), c.linhas) << c.conteudo.toStdString();
    }
    // tamanhoKb rounds bytes/1024 to the nearest whole, and exact halves go to the even neighbour.
    // So 512→0, 1536→2, 2560→2 and 3584→4, while 513→1 and 1024→1.
    const std::pair<qint64, qint64> tamanhos[] = {{0, 0}, {511, 0}, {512, 0}, {513, 1}, {1536, 2}, {2560, 2}, {3584, 4}, {1024, 1}};
    for (auto [bytes, kb] : tamanhos)
        EXPECT_EQ(tamanhoKb(bytes), kb) << bytes;
}

// The groups argument limits which entries are listed, and an empty list means every group. The
// second argument marks the entries at fill. Vetoed entries are never chosen, and names match
// regardless of case.
TEST(EscolhaDeArquivos, GruposVetadosEMarcarTodos)
{
    EscolhaArquivos e;
    // These are the same flags the ordering test calls contabil. They list only the five
    // accounting files below.
    e.PreencheEscolheArq({false, true, false, false}, true);
    QStringList textos;
    for (const auto& x : e.entradas())
        textos.append(x.texto);
    EXPECT_EQ(textos, (QStringList{"CONTAS", "MOVCONINICIAL", "MOVCONMENSAL", "MOVCONFINAL", "MOVCONDETALHE"}));

    e.PreencheEscolheArq({}, true);
    // Both files are vetoed, so they stay out even though everything was marked at fill.
    EXPECT_FALSE(e.VerificaSeFazREM(QStringLiteral("PAGAMENTORETENCAOEMPENHO.REM")));
    EXPECT_FALSE(e.VerificaSeFazREM(QStringLiteral("CONVENIOEMPENHO.REM")));
    EXPECT_TRUE(e.VerificaSeFazREM(QStringLiteral("empenho.rem")));
    e.CheckBoxREMClick(false);
    for (const auto& x : e.entradas())
        EXPECT_FALSE(x.marcada) << x.texto.toStdString();
    // Marking all skips each entry whose text ends in "(Vetado)".
    e.CheckBoxREMClick(true);
    for (const auto& x : e.entradas())
        EXPECT_EQ(x.marcada, !x.texto.endsWith(QLatin1String("(Vetado)"))) << x.texto.toStdString();
    // Vetadas não podem ser marcadas à mão.
    const auto entradas = e.entradas();
    // marcar on an entry that is not habilitada leaves it out, as the next check shows.
    for (int i = 0; i < entradas.size(); ++i)
        if (!entradas[i].habilitada)
            e.marcar(i, true);
    EXPECT_FALSE(e.VerificaSeFazREM(QStringLiteral("PAGAMENTORETENCAOEMPENHO.REM")));

    e.PreencheEscolheArq({true, false, false, false}, true);
    // With the group off, EMPENHO is not listed, so it cannot be chosen.
    EXPECT_FALSE(e.VerificaSeFazREM(QStringLiteral("EMPENHO.REM"))); // grupo desmarcado: fora da lista
}

// The sequence depends on the year. From 2016, MOVCONDETALHE takes CONTAS's place at the head of
// the accounting steps, and PAGAMENTORETENCAOEMPENHO appears for 2014 but not for 2015.
TEST(OrdemDaGeracao, ViradasDeAno)
{
    auto nomes = [](const QString& ano, GruposEscolhidos g) {
        QStringList l;
        for (const PassoGeracao& p : sequenciaConstrutores(g, ano))
            l.append(p.construtor);
        return l;
    };
    const GruposEscolhidos contabil{false, true, false, false};
    EXPECT_EQ(nomes(QStringLiteral("2015"), contabil), (QStringList{"CONTAS", "MOVCONINICIAL", "MOVCONMENSAL", "MOVCONFINAL"}));
    EXPECT_EQ(nomes(QStringLiteral("2016"), contabil), (QStringList{"MOVCONDETALHE", "MOVCONINICIAL", "MOVCONMENSAL", "MOVCONFINAL"}));
    const GruposEscolhidos execucao{false, false, true, false};
    EXPECT_TRUE(nomes(QStringLiteral("2014"), execucao).contains(QStringLiteral("PAGAMENTORETENCAOEMPENHO")));
    EXPECT_FALSE(nomes(QStringLiteral("2015"), execucao).contains(QStringLiteral("PAGAMENTORETENCAOEMPENHO")));
    EXPECT_EQ(nomes(QStringLiteral("2016"), execucao).last(), QStringLiteral("RECEITALANCADA"));
    // An empty group list means all groups: 36 steps for 2016, from ACAOGOVERNO in ORÇAMENTO to
    // TRANSFERENCIAVOLUNTARIAEMPENHO. All flags false gives no steps.
    const auto todos = sequenciaConstrutores({}, QStringLiteral("2016"));
    EXPECT_EQ(todos.first().construtor, QStringLiteral("ACAOGOVERNO"));
    EXPECT_EQ(todos.first().grupo, QStringLiteral("ORÇAMENTO"));
    EXPECT_EQ(todos.last().construtor, QStringLiteral("TRANSFERENCIAVOLUNTARIAEMPENHO"));
    EXPECT_EQ(todos.size(), 5 + 4 + 8 + 19);
    EXPECT_TRUE(sequenciaConstrutores({false, false, false, false}, QStringLiteral("2016")).isEmpty());
}

// In a 2014 installation the vetoed builder is still called, yet no file is created or reported to
// the observer.
TEST(Geracao, ConstrutorVetadoEm2014NaoCriaArquivo)
{
    Instalacao inst(QStringLiteral("2014"));
    QStringList chamados;
    // The lambda captures nothing, so it reaches this test's list through a function-level static
    // set just before.
    static QStringList* registroChamadas = nullptr;
    registroChamadas = &chamados;
    FuncaoConstrutor pagamentoRetencao = [](Geracao& g) {
        registroChamadas->append(QStringLiteral("PAGAMENTORETENCAOEMPENHO"));
        g.ctx.ArqREM = QStringLiteral("PAGAMENTORETENCAOEMPENHO.REM");
        if (g.Cria_Arquivo())
            g.Fechar_Arquivo();
    };
    auto r = inst.gerarCom(QStringLiteral("1"), QStringLiteral("1"), busca({{"PAGAMENTORETENCAOEMPENHO", pagamentoRetencao}}));
    EXPECT_EQ(chamados, QStringList{"PAGAMENTORETENCAOEMPENHO"});
    EXPECT_TRUE(r.observador.criados.isEmpty());
    EXPECT_FALSE(QFile::exists(inst.destino() + QStringLiteral("/pagamentoretencaoempenho.rem")));
}

// Runs EMPENHO and LIQUIDACAO, then checks the log rules, each file's status and the outcome.
// Errors give Desfecho::Erros and the "com Erro" message.
TEST(Geracao, LogGuardaUmaVezEContaAsRepetidas)
{
    Instalacao inst;
    // Entity "001" and month "3" are accepted in these forms.
    auto r = inst.gerarCom(QStringLiteral("001"), QStringLiteral("3"),
                           busca({{"EMPENHO", construtorEmpenho}, {"LIQUIDACAO", construtorLiquidacao}}));
    ASSERT_EQ(r.log.size(), 3);
    EXPECT_EQ(r.log[0].ARQUIVO, QStringLiteral("EMPENHO.REM"));
    EXPECT_EQ(r.log[0].REGISTRO, 5);
    EXPECT_EQ(r.log[0].STATUS, QStringLiteral("ERRO"));
    // TIPOARQUIVO is filled in by the run, since the builder's Log call never passes it.
    EXPECT_EQ(r.log[0].TIPOARQUIVO, QStringLiteral("EXECUÇÃO ORÇAMENTÁRIA"));
    EXPECT_EQ(r.log[1].DESCRICAO, QStringLiteral("OUTRO PROBLEMA")); // outra descrição no mesmo registro
    EXPECT_EQ(r.log[2].ARQUIVO, QStringLiteral("LIQUIDACAO.REM"));   // mesma descrição em outro arquivo

    ASSERT_EQ(r.observador.fechados.size(), 2);
    const StatusArquivo& empenho = r.observador.fechados[0];
    EXPECT_EQ(empenho.arquivo, QStringLiteral("empenho.rem"));
    EXPECT_EQ(empenho.linhas, 12); // o registro da entidade 2 não entra
    EXPECT_EQ(empenho.status, QStringLiteral("2 REGISTROS COM ERROS!"));
    EXPECT_EQ(empenho.icone, IconeArquivo::ComErros);
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Erros);
    EXPECT_EQ(r.resultado.mensagem, QStringLiteral("Existem Arquivos Gerados com Erro!"));

    const QStringList linhas = inst.linhas(QStringLiteral("empenho.rem"));
    EXPECT_EQ(linhas.first(), QStringLiteral("1ç€"));
    EXPECT_EQ(inst.bytes(QStringLiteral("empenho.rem")).left(5), QByteArray("1\xE7\x80\r\n"));

    // O log salvo ao fim tem as três entradas e as definições dos campos.
    const QList<EntradaLog> salvo = LogValidacao::carregar(inst.pastaPrograma() + QStringLiteral("/LOG_ERROS.XML"));
    ASSERT_EQ(salvo.size(), 3);
    EXPECT_EQ(salvo[0].DESCRICAO, r.log[0].DESCRICAO);
    EXPECT_EQ(salvo[0].REGISTRO, 5);
}

TEST(Geracao, SituacaoDeCadaArquivoEDesfechoComAdvertencias)
{
    Instalacao inst;
    auto r = inst.gerarCom(QStringLiteral("1"), QStringLiteral("01"),
                           busca({{"DOTACAO", construtorVazio}, {"ESTORNOEMPENHO", construtorAdvertencia}}));
    ASSERT_EQ(r.observador.fechados.size(), 2);
    const StatusArquivo& dotacao = r.observador.fechados[0];
    EXPECT_EQ(dotacao.linhas, 0);
    EXPECT_EQ(dotacao.bytes, 0);
    EXPECT_EQ(dotacao.tamanhoKb, 0);
    EXPECT_EQ(dotacao.icone, IconeArquivo::SemRegistros);
    EXPECT_TRUE(dotacao.status.isEmpty());
    const StatusArquivo& estorno = r.observador.fechados[1];
    EXPECT_EQ(estorno.status, QStringLiteral("COM ADVERTÊNCIA!"));
    EXPECT_EQ(estorno.icone, IconeArquivo::Advertencias);
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Advertencias);
    EXPECT_EQ(r.resultado.titulo, QStringLiteral("Advertências"));
}

TEST(Geracao, SemArquivoEscolhidoRecusadaAntesDeComecar)
{
    // Zero arquivos não é uma remessa: nada de sucesso, de trava do diário nem de ficha, e os
    // arquivos da geração anterior ficam como estavam.
    Instalacao inst;
    // Sets a lock date so the second run can show it in the success message as 31/01/2016.
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2016-01-31' WHERE EMPRESA = 1"));
    // A previous empenho.rem, which the refused run must leave unchanged.
    inst.gravarNoDestino(QStringLiteral("empenho.rem"), "X\r\n");
    EscolhaArquivos nada;
    // Passing false leaves every entry unmarked, so gerarCom is expected to throw an Erro carrying
    // MensagemNadaEscolhido.
    nada.PreencheEscolheArq({}, false);
    try {
        inst.gerarCom(QStringLiteral("1"), QStringLiteral("03"), busca({{"EMPENHO", construtorEmpenho}}), &nada);
        ADD_FAILURE() << "a geração sem arquivo escolhido devia ser recusada";
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), MensagemNadaEscolhido);
    }
    EXPECT_EQ(inst.bytes(QStringLiteral("empenho.rem")), QByteArray("X\r\n"));
    EXPECT_FALSE(QFile::exists(inst.destino() + QStringLiteral("/REMESSA.json")));
    EXPECT_FALSE(inst.diarioTravado());

    // Um só arquivo escolhido e limpo: sucesso, trava e LOG_ERROS.XML vazio com as definições.
    EscolhaArquivos so;
    so.PreencheEscolheArq({}, false);
    const QList<EntradaEscolha> entradas = so.entradas();
    // Marks DOTACAO alone. Its builder writes an empty file with no log entry, so the run
    // succeeds.
    for (int i = 0; i < entradas.size(); ++i)
        if (entradas[i].texto == QLatin1String("DOTACAO"))
            so.marcar(i, true);
    auto r = inst.gerarCom(QStringLiteral("1"), QStringLiteral("03"), busca({{"DOTACAO", construtorVazio}}), &so);
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Sucesso);
    EXPECT_EQ(r.resultado.trava, QStringLiteral("Contabilidade travada até o dia 31/01/2016!!!"));
    // The success message is "Arquivos Gerados com Sucesso!", then a lone CR, then the lock text.
    EXPECT_EQ(r.resultado.mensagem, QStringLiteral("Arquivos Gerados com Sucesso!\r") + r.resultado.trava);
    EXPECT_TRUE(inst.diarioTravado());
    // Even with no entry, the log file carries its 8 field definitions, with DESCRICAO 5000 wide
    // and STATUS marked FixedChar.
    const PacoteDados p = PacoteDados::ler(inst.pastaPrograma() + QStringLiteral("/LOG_ERROS.XML"));
    EXPECT_EQ(p.quantidadeLinhas(), 0);
    EXPECT_EQ(p.quantidadeCampos(), 8);
    EXPECT_EQ(p.campo("DESCRICAO").largura, 5000);
    EXPECT_EQ(p.campo("STATUS").atributo(u"SUBTYPE"), QStringLiteral("FixedChar"));
    EXPECT_TRUE(p.campo("REGISTRO").atributo(u"SUBTYPE").isNull());
}

// Texto migrado de outra página de código: a base guarda os cinco bytes que o Windows-1252 não
// define, um em cada registro.
void construtorBytesSemCaractere(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("EMPENHO.REM");
    if (!g.Cria_Arquivo())
        return;
    QStringList linhas;
    // Each one-row SELECT casts a two-byte WIN1252 text ending in one listed byte. Joined with
    // UNION ALL, they form a five-row query for EMPRESA 1.
    for (const char* b : {"81", "8D", "8F", "90", "9D"})
        linhas.append(QStringLiteral("SELECT 1 AS EMPRESA, CAST(_WIN1252 x'41%1' AS VARCHAR(2) CHARACTER SET WIN1252) AS TEXTO "
                                     "FROM RDB$DATABASE")
                          .arg(QLatin1String(b)));
    Consulta& q = g.SQL(linhas.join(QStringLiteral(" UNION ALL ")), true);
    while (!q.Eof()) {
        g.GravaLinha(q.texto(u"TEXTO"));
        g.Incrementa();
    }
    g.Fechar_Arquivo();
}

// Each of those bytes is written as "?". Only register 1 gets a warning entry, since the other
// four share its description, and the outcome is Advertencias.
TEST(Geracao, BytesSemCaractereNoWindows1252ViramInterrogacaoComAdvertencia)
{
    Instalacao inst;
    auto r = inst.gerarCom(QStringLiteral("1"), QStringLiteral("1"), busca({{"EMPENHO", construtorBytesSemCaractere}}));
    EXPECT_EQ(inst.bytes(QStringLiteral("empenho.rem")), QByteArray("A?\r\nA?\r\nA?\r\nA?\r\nA?\r\n"));
    // Uma entrada (as linhas seguintes têm a mesma descrição e só contam como repetidas), com o
    // trecho como foi gravado, sem o controle invisível.
    ASSERT_EQ(r.log.size(), 1);
    EXPECT_EQ(r.log[0].STATUS, QStringLiteral("ADVERTENCIA"));
    EXPECT_EQ(r.log[0].ARQUIVO, QStringLiteral("EMPENHO.REM"));
    EXPECT_EQ(r.log[0].REGISTRO, 1);
    EXPECT_TRUE(r.log[0].DESCRICAO.endsWith(QStringLiteral("GRAVADO COMO \"?\": A?"))) << r.log[0].DESCRICAO.toStdString();
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Advertencias);
}

// Plants a junk lowercase log_erros.xml. A builder reads LOG_ERROS.XML mid-run and finds 0 rows,
// and afterwards the lowercase file is gone.
TEST(Geracao, LogVazioGravadoNoInicio)
{
    Instalacao inst;
    QFile antigo(inst.pastaPrograma() + QStringLiteral("/log_erros.xml"));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("<lixo/>");
    antigo.close();
    // Statics hold the reading, because the captureless lambda has no other place the test can see
    // after gerarCom.
    static qsizetype linhasNoInicio = -1;
    static QString pasta;
    pasta = inst.pastaPrograma();
    FuncaoConstrutor espia = [](Geracao&) {
        linhasNoInicio = PacoteDados::ler(pasta + QStringLiteral("/LOG_ERROS.XML")).quantidadeLinhas();
    };
    inst.gerarCom(QStringLiteral("1"), QStringLiteral("1"), busca({{"ACAOGOVERNO", espia}}));
    EXPECT_EQ(linhasNoInicio, 0);
    EXPECT_FALSE(QFile::exists(inst.pastaPrograma() + QStringLiteral("/log_erros.xml")));
}

TEST(Geracao, ParadaNaoCriaMaisArquivosNemGravaLinhas)
{
    Instalacao inst;
    auto r = inst.gerarCom(QStringLiteral("1"), QStringLiteral("1"),
                           busca({{"EMPENHO", construtorEmpenho}, {"LIQUIDACAO", construtorLiquidacao}}), nullptr,
                           [](Geracao& g, teste::ObservadorGravador& obs) { obs.aoCriar = [&g] { g.parar(); }; });
    EXPECT_EQ(r.observador.criados, QStringList{"empenho.rem"});
    ASSERT_EQ(r.observador.fechados.size(), 1);
    EXPECT_EQ(r.observador.fechados[0].estado, EstadoArquivo::Parado);
    EXPECT_EQ(r.observador.fechados[0].icone, IconeArquivo::Advertencias);
    EXPECT_FALSE(QFile::exists(inst.destino() + QStringLiteral("/empenho.rem")));
    // The stopped file exists only as an empty empenho.rem.parcial, and liquidacao.rem is never
    // created.
    EXPECT_EQ(inst.bytes(QStringLiteral("empenho.rem.parcial")).size(), 0);
    EXPECT_TRUE(QFile::exists(inst.destino() + QStringLiteral("/empenho.rem.parcial")));
    EXPECT_FALSE(QFile::exists(inst.destino() + QStringLiteral("/liquidacao.rem")));
    EXPECT_EQ(r.resultado.desfecho, Desfecho::Cancelado);
    EXPECT_EQ(r.resultado.mensagem, QStringLiteral("Progresso Cancelado"));
    auto cur = inst.base().consultar(QStringLiteral("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1"));
    ASSERT_TRUE(cur.proximo());
    // A cancelled run leaves TRAVADIARIO null.
    EXPECT_TRUE(cur.nulo(0)); // sem trava do diário
}

// A conversion failure in row 3 comes out as ErroGeracao, carrying the file, the register and the
// original exception. The lines already written stay in the partial file, and the log is still
// saved.
TEST(Geracao, ErroNoMeioDoArquivoFechaOArquivoESalvaOLog)
{
    Instalacao inst;
    try {
        inst.gerarCom(QStringLiteral("1"), QStringLiteral("1"), busca({{"CONTRATO", construtorDataRuim}}));
        FAIL() << "devia falhar";
    } catch (const ErroGeracao& e) {
        EXPECT_EQ(e.arquivo(), QStringLiteral("CONTRATO.REM"));
        EXPECT_EQ(e.registro(), 3);
        // causa holds the original exception as an exception_ptr, and rethrowing it shows it was
        // ErroConversao.
        EXPECT_THROW(std::rethrow_exception(e.causa()), ErroConversao);
    }
    // O que foi gravado fica, mas nunca com o nome de um arquivo completo.
    EXPECT_FALSE(QFile::exists(inst.destino() + QStringLiteral("/contrato.rem")));
    EXPECT_EQ(inst.linhas(QStringLiteral("contrato.rem.parcial")), (QStringList{"20161231", "20161231"}));
    EXPECT_TRUE(QFile::exists(inst.pastaPrograma() + QStringLiteral("/LOG_ERROS.XML")));
}

// Each bad option makes executar throw an Erro whose message starts with the given text, and no
// file is created. The cases are an empty or non-numeric entity, month 13, a month with extra text
// and a missing destination.
TEST(Geracao, OpcoesInvalidasNaoGeramNada)
{
    Instalacao inst;
    const struct {
        const char* empresa;
        const char* mes;
        QString destino;
        const char* mensagem;
    } casos[] = {
        {"", "01", inst.destino(), "Selecione uma Entidade."},
        {"1 OR 1=1", "01", inst.destino(), "Selecione uma Entidade."},
        {"1", "13", inst.destino(), "Mês de referência inválido"},
        {"1", "01') OR ('1", inst.destino(), "Mês de referência inválido"},
        {"1", "01", inst.destino() + QStringLiteral("/nao_existe"), "Local onde o Arquivo será gerado Inexistente!"},
    };
    for (const auto& c : casos) {
        EscolhaArquivos escolha;
        escolha.PreencheEscolheArq({}, true);
        teste::ObservadorGravador obs;
        Geracao g(inst.dm(), escolha, obs);
        try {
            g.executar({QString::fromUtf8(c.empresa), QString::fromUtf8(c.mes), c.destino, {}});
            ADD_FAILURE() << c.mensagem;
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().startsWith(QString::fromUtf8(c.mensagem))) << e.what();
        }
        EXPECT_TRUE(obs.criados.isEmpty());
    }
}

} // namespace
