#include "JanelasApoio.h"

namespace xanto::teste::janelas {

QModelIndex celula(const FrmGerar* g, int linha, int coluna, const QModelIndex& pai)
{
    return g->modeloArquivos()->index(linha, coluna, pai);
}
QString texto(const FrmGerar* g, int linha, int coluna, const QModelIndex& pai)
{
    return celula(g, linha, coluna, pai).data().toString();
}

FrmGerar* abrirGeracao(FrmPrincipal& p, Instalacao& inst)
{
    FrmGerar* g = p.BtnGerarClick();
    g->pasta()->setText(inst.destino() + QLatin1Char('/'));
    return g;
}

// Construtor de teste: três linhas, um erro no segundo registro.
void construtorComErro(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("EMPENHO.REM");
    if (!g.Cria_Arquivo())
        return;
    Consulta& q = g.SQL(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA UNION ALL SELECT 1, 'B' FROM RDB$DATABASE "
                                       "UNION ALL SELECT 1, 'C' FROM RDB$DATABASE ORDER BY 2"),
                        true);
    while (!q.Eof()) {
        if (q.RecNo() == 2)
            g.Log(QStringLiteral("NÚMERO DO EMPENHO NÃO PODE SER VAZIO"), QStringLiteral("Corrija no módulo Despesa"), q.RecNo());
        g.GravaLinha(q.texto(u"NOME"));
        g.Incrementa();
    }
    g.Fechar_Arquivo();
}

// Atende o laço de eventos até a condição valer; o limite só evita um teste preso para sempre.
bool esperar(const std::function<bool()>& condicao)
{
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// "Gerar Arquivos" e espera a geração (que roda na thread dela) terminar e a janela voltar ao repouso.
void gerar(FrmGerar* g)
{
    g->BtnOkClick();
    ASSERT_TRUE(esperar([g] { return !g->gerando(); }));
}

namespace {

// Uma consulta que não termina sozinha (produto de quatro tabelas do sistema): só o cancelamento
// no banco a encerra. O construtor avisa quando vai mandá-la.
std::atomic<bool> g_consultaLonga{false};
void construtorSemFim(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("LIQUIDACAO.REM");
    if (!g.Cria_Arquivo())
        return;
    g.GravaLinha(QStringLiteral("LINHA GRAVADA ANTES DA CONSULTA"));
    g_consultaLonga = true;
    Consulta& q = g.SQL(QStringLiteral("SELECT 1 AS EMPRESA, COUNT(*) AS N FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D"), true);
    while (!q.Eof()) {
        g.GravaLinha(q.texto(u"N"));
        g.Incrementa();
    }
    g.Fechar_Arquivo();
}

} // namespace

// Começa uma geração cujo segundo arquivo fica preso na consulta sem fim e espera ela chegar lá.
void gerarAteAConsultaLonga(FrmGerar* g)
{
    g_consultaLonga = false;
    g->definirConstrutores(busca({{"EMPENHO", construtorComErro}, {"LIQUIDACAO", construtorSemFim}}));
    g->BtnOkClick();
    ASSERT_TRUE(g->gerando());
    ASSERT_TRUE(esperar([] { return g_consultaLonga.load(); }));
}

// EMPENHO.REM que espera o teste mexer na janela antes de seguir.
std::atomic<bool> g_seguir{false};

namespace {

std::atomic<bool> g_esperando{false};

void construtorQueEspera(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("EMPENHO.REM");
    if (!g.Cria_Arquivo())
        return;
    g_esperando = true;
    while (!g_seguir)
        QThread::msleep(5);
    g.Fechar_Arquivo();
}

} // namespace

// Começa uma geração cujo primeiro arquivo espera o teste (g_seguir) e espera ela chegar lá.
void gerarAteOPrimeiroArquivo(FrmGerar* g)
{
    g_esperando = false;
    g_seguir = false;
    g->definirConstrutores(busca({{"EMPENHO", construtorQueEspera}, {"LIQUIDACAO", construtorVazio}}));
    g->BtnOkClick();
    ASSERT_TRUE(esperar([] { return g_esperando.load(); }));
}

} // namespace xanto::teste::janelas
