/*
 * Assembles a throwaway installation of the accounting system in a temporary folder and runs
 * generations against it. The constructor copies the templates, writes ZORP.INI, points the
 * program folder at it and seeds the minimum rows through the lazily opened direct connection.
 * gerar and gerarCom build a Geracao over the lazily created module and record its events in a
 * ObservadorGravador returned with the result. The output files are then read back from the
 * destination folder.
 */
#include "apoio/Instalacao.h"

#include "apoio/Servidor.h"
#include "config/Caminhos.h"
#include "util/Erros.h"
#include "util/Win1252.h"

#include <QDir>
#include <QFile>

namespace xanto::teste {

// The map is captured by value; a name missing from it yields nullptr.
std::function<FuncaoConstrutor(const QString&)> busca(QHash<QString, FuncaoConstrutor> mapa)
{
    return [mapa](const QString& nome) { return mapa.value(nome, nullptr); };
}

// Creates LIQUIDACAO.REM and runs a query that matches neither entity inserted by the constructor
// (1 and 2), so the file is written with no rows. If Cria_Arquivo returns false, nothing else
// runs.
void construtorVazio(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("LIQUIDACAO.REM");
    if (!g.Cria_Arquivo())
        return;
    g.SQL(QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA < 0"), true);
    g.Fechar_Arquivo();
}

Instalacao::Instalacao(const QString& ano, const QStringList& scriptsExtras, Acesso acesso) : m_acesso(acesso)
{
    // In server mode the root folder sits under the test server's folder; otherwise the member
    // m_dir is used.
    if (acesso == Acesso::Servidor)
        m_dirServidor = std::make_unique<QTemporaryDir>(pastaServidorTeste() + QStringLiteral("/teste-XXXXXX"));
    QTemporaryDir& dir = m_dirServidor ? *m_dirServidor : m_dir;
    if (!dir.isValid())
        throw Erro(QStringLiteral("Pasta temporária indisponível"));
    const QString raiz = dir.path();
    const QString cidade = raiz + QStringLiteral("/ZORP_8/CIDADES/TESTE/");
    m_programa = raiz + QStringLiteral("/programa");
    m_destino = raiz + QStringLiteral("/remessa");
    m_tabdef = raiz + QStringLiteral("/ZORP_8/TABDEF");
    QDir().mkpath(m_programa);
    QDir().mkpath(m_destino);
    QDir().mkpath(m_tabdef);
    // With ano "2016" the base ends up at <raiz>/ZORP_8/CIDADES/TESTE/ARQ2016/ZORP2016.FDB.
    m_banco = copiar(modeloExercicio(scriptsExtras), cidade + QStringLiteral("ARQ") + ano + QStringLiteral("/ZORP") + ano + QStringLiteral(".FDB"));
    copiar(modeloPcasp({QStringLiteral("demo/pcasp.sql")}), m_tabdef + QStringLiteral("/TCE_PCASP.FDB"));
    QFile::copy(pastaFixtures() + QStringLiteral("/demo/AM_RECEITAS_2015.xml"), m_tabdef + QStringLiteral("/AM_RECEITAS_2015.xml"));
    // Called only after the database files have been copied into the root.
    if (acesso == Acesso::Servidor)
        abrirParaServidor(raiz);

    QFile ini(m_programa + QStringLiteral("/ZORP.INI"));
    if (!ini.open(QIODevice::WriteOnly))
        throw Erro(QStringLiteral("Não foi possível criar o ZORP.INI de teste"));
    const bool tcp = acesso == Acesso::Servidor;
    const QString servidor = tcp ? QStringLiteral("Servidor=%1\r\nSO_Servidor=LINUX\r\n").arg(servidorTeste()) : QString();
    const QString rede = tcp ? QStringLiteral("EsperaRede=3\r\n") : QString();
    // arg fills %1 to %4 with ano, cidade, servidor and rede. In server mode the Servidor and
    // SO_Servidor lines go right after Ano, and EsperaRede goes at the end of the [XANTO] section.
    ini.write(QStringLiteral("[ZORP]\r\nAno=%1\r\n%3Caminho_Base_Dados=%2\r\nDiretorio_Servidor=%2\r\n[XANTO]\r\nTempoEsperaBloqueio=2\r\n%4")
                  .arg(ano, cidade, servidor, rede)
                  .toUtf8());
    ini.close();
    // Must come before the inserts below and before any generation; the destructor resets it to
    // empty.
    definirPastaPrograma(m_programa);

    // O mínimo para a partida: ficha do cliente, versão das tabelas e duas entidades.
    sql(QStringLiteral("INSERT INTO CADCLI (MEXER, EST, CLNT1, ENDERE, CGC) VALUES (?, 'AM', 'PREFEITURA MUNICIPAL DE TESTE', "
                       "'RUA DO TESTE, 1', '11.444.777/0001-61')"),
        {ano});
    sql(QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (7300)"));
    sql(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA MUNICIPAL DE TESTE')"));
    sql(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CÂMARA MUNICIPAL DE TESTE')"));
}

// Releases the module and the direct connection in the body, before the member temporary folders
// holding the database files are destroyed.
Instalacao::~Instalacao()
{
    m_dm.reset();
    m_base.reset();
    definirPastaPrograma(QString());
}

db::ParametrosConexao Instalacao::parametrosBase() const
{
    // In server mode the path is prefixed with "host:" so the connection goes through TCP.
    return parametros(m_acesso == Acesso::Servidor ? servidorTeste() + QLatin1Char(':') + m_banco : m_banco);
}

db::Conexao& Instalacao::base()
{
    // Opened on first use and kept until desconectar or destruction.
    if (!m_base)
        m_base = std::make_unique<db::Conexao>(parametrosBase());
    return *m_base;
}

void Instalacao::sql(const QString& comando, const db::Parametros& parametros)
{
    base().executar(comando, parametros);
}

TDM& Instalacao::dm()
{
    if (!m_dm)
        m_dm = std::make_unique<TDM>();
    return *m_dm;
}

// Only constructors whose names appear in the list, compared case-insensitively, resolve to their
// registered function; all others resolve to nullptr.
Instalacao::Resultado Instalacao::gerar(const QString& empresa, const QString& mes, const QStringList& construtores)
{
    return gerarCom(empresa, mes, [construtores](const QString& nome) -> FuncaoConstrutor {
        return construtores.contains(nome, Qt::CaseInsensitive) ? construtorRegistrado(nome) : nullptr;
    });
}

// When escolha is null, a local EscolhaArquivos filled by PreencheEscolheArq({}, true) is used
// instead. The callback runs after the constructors are set and before executar.
Instalacao::Resultado Instalacao::gerarCom(const QString& empresa, const QString& mes, std::function<FuncaoConstrutor(const QString&)> busca,
                                           EscolhaArquivos* escolha, const std::function<void(Geracao&, ObservadorGravador&)>& aoCriarGeracao)
{
    Resultado r;
    EscolhaArquivos todos;
    todos.PreencheEscolheArq({}, true);
    Geracao g(dm(), escolha ? *escolha : todos, r.observador);
    g.definirConstrutores(std::move(busca));
    if (aoCriarGeracao)
        aoCriarGeracao(g, r.observador);
    // Output goes to this installation's destination folder.
    r.resultado = g.executar({empresa, mes, m_destino, {}});
    r.log = g.log().entradas();
    return r;
}

void Instalacao::desconectar()
{
    // Both are recreated on the next dm() or base() call.
    m_dm.reset();
    m_base.reset();
}

void Instalacao::gravarNoDestino(const QString& arquivo, const QByteArray& bytes) const
{
    QFile f(m_destino + QLatin1Char('/') + arquivo);
    // A short write counts as a failure, just like a failed open.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw Erro(QStringLiteral("Não foi possível gravar %1 no destino de teste").arg(arquivo));
}

bool Instalacao::diarioTravado(int empresa)
{
    db::Cursor c = base().consultar(QStringLiteral("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = ?"), {empresa});
    // True only when the entity's row exists and TRAVADIARIO is not null.
    return c.proximo() && !c.nulo(0);
}

QByteArray Instalacao::bytes(const QString& arquivo) const
{
    QFile f(m_destino + QLatin1Char('/') + arquivo);
    // A missing file gives empty bytes rather than an error.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList Instalacao::linhas(const QString& arquivo) const
{
    QStringList l = Win1252::decodificar(bytes(arquivo)).split(QStringLiteral("\r\n"));
    // Splitting "A\r\nB\r\n" yields "A", "B" and "". The trailing empty element is dropped.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace xanto::teste
