/*
 * Builds Firebird template databases from fixture scripts, caching one per script list for the
 * process lifetime inside a temporary folder. Tests then copy a template to their own path instead
 * of rebuilding it. montarModelo is the only place that creates a database: it runs the scripts in
 * order under a mutex and records the resulting path. parametros supplies the connection settings
 * used both to create the templates and by the tests.
 */
#include "apoio/BasesTeste.h"

#include "config/Ajustes.h"

#include "db/Script.h"
#include "util/Erros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QTemporaryDir>

namespace xanto::teste {
namespace {

// Function-local static, so all templates share one temporary folder that lasts until the process
// ends.
QTemporaryDir& pastaModelos()
{
    static QTemporaryDir dir;
    return dir;
}

// The cache key is the ordered script list joined with '|'. For example,
// {"esquema/pcasp.sql","demo/pcasp.sql"} becomes "esquema/pcasp.sql|demo/pcasp.sql", while nome
// only prefixes the file name. The lock is held through the whole build, so concurrent callers
// with the same list build it once.
QString montarModelo(const QString& nome, const QStringList& scripts)
{
    static QMutex trava;
    static QHash<QString, QString> feitos;
    const QString chave = scripts.join(QLatin1Char('|'));
    QMutexLocker g(&trava);
    if (auto it = feitos.constFind(chave); it != feitos.constEnd())
        return it.value();
    static int contador = 0;
    // The counter keeps file names unique across lists that share a prefix: exercicio_1.fdb,
    // pcasp_2.fdb, and so on.
    const QString caminho = pastaModelos().filePath(QStringLiteral("%1_%2.fdb").arg(nome).arg(++contador));
    db::ParametrosConexao p = parametros(caminho);
    // Creation uses SYSDBA instead of the user that parametros sets.
    p.usuario = QStringLiteral("SYSDBA");
    try {
        auto con = db::Conexao::criarBanco(p);
        for (const QString& s : scripts)
            db::executarArquivoScript(*con, pastaFixtures() + QLatin1Char('/') + s);
    } catch (...) {
        // A failed build deletes the partial file and caches nothing, so a later call tries again.
        QFile::remove(caminho);
        throw;
    }
    feitos.insert(chave, caminho);
    return caminho;
}

} // namespace

QString pastaFixtures() { return QStringLiteral(XANTO_FIXTURES); }

db::ParametrosConexao parametros(const QString& banco)
{
    db::ParametrosConexao p;
    p.banco = banco;
    p.usuario = QStringLiteral("QRVZORP8");
    // A senha só conta no servidor: a mesma que o programa usa (padrão do sistema ou XANTO_SENHA).
    p.senha = ajustesConexao(ArquivoIni()).senha;
    p.esperaBloqueioSegundos = 2;
    return p;
}

QString modeloExercicio(const QStringList& scriptsExtras)
{
    return montarModelo(QStringLiteral("exercicio"), QStringList{QStringLiteral("esquema/exercicio.sql")} + scriptsExtras);
}

QString modeloPcasp(const QStringList& scriptsExtras)
{
    return montarModelo(QStringLiteral("pcasp"), QStringList{QStringLiteral("esquema/pcasp.sql")} + scriptsExtras);
}

QString copiar(const QString& modelo, const QString& destino)
{
    QDir().mkpath(QFileInfo(destino).absolutePath());
    // The old file is removed first because QFile::copy does not overwrite an existing
    // destination.
    QFile::remove(destino);
    if (!QFile::copy(modelo, destino))
        throw Erro(QStringLiteral("Não foi possível copiar a base de teste para %1").arg(destino));
    // Read and write for owner and group only.
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return destino;
}

} // namespace xanto::teste
