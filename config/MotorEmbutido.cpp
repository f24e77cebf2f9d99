/*
 * Decides where the embedded Firebird engine keeps its lock files on non-Windows systems. It reads
 * ServerMode from firebird.conf, found through the FIREBIRD variable or a fixed path, and caches
 * the mode for the life of the process. When the mode is Super and FIREBIRD_LOCK is unset,
 * prepararMotorEmbutido creates an owner-only folder per user and exports it as FIREBIRD_LOCK.
 * pastaTravasEmUso then reports the folder in effect, which FalhaAbertura uses in its messages.
 */
#include "config/MotorEmbutido.h"

#include "config/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <mutex>

namespace xanto {
namespace {

// Reported whenever FIREBIRD_LOCK is unset or blank.
const QString kPastaComum = QStringLiteral("/tmp/firebird");

bool pastaGravavel(const QString& pasta)
{
    const QFileInfo i(pasta);
    return i.isDir() && i.isWritable();
}

// Cria a pasta (com as que faltam) e a deixa só para o dono: as travas de um usuário não são
// da conta de mais ninguém.
bool criarPastaPropria(const QString& pasta)
{
    // mkpath also succeeds when the folder already exists. The result of setPermissions is
    // ignored, and success is judged only by the writability check.
    if (!QDir().mkpath(pasta))
        return false;
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return pastaGravavel(pasta);
}

} // namespace

// The regex is anchored at line start in multiline mode, so "# ServerMode = Classic" does not
// match. Unknown values keep the previous mode, and no line at all gives Super. For example,
// Classic followed by ThreadedDedicated ends as Super.
ModoServidor modoServidor(const QString& textoConf)
{
    // Linhas "Chave = valor"; "#" começa comentário. A última definição vale, como no Firebird.
    static const QRegularExpression linha(QStringLiteral("^\\s*ServerMode\\s*=\\s*([A-Za-z]+)"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    ModoServidor modo = ModoServidor::Super;
    auto it = linha.globalMatch(textoConf);
    while (it.hasNext()) {
        const QString v = it.next().captured(1).toLower();
        // Cada modo tem dois nomes no firebird.conf.
        if (v == u"classic" || v == u"multiprocess")
            modo = ModoServidor::Classic;
        else if (v == u"superclassic" || v == u"threadedshared")
            modo = ModoServidor::SuperClassic;
        else if (v == u"super" || v == u"threadeddedicated")
            modo = ModoServidor::Super;
    }
    return modo;
}

QString nomeModo(ModoServidor modo)
{
    switch (modo) {
    case ModoServidor::Classic:
        return QStringLiteral("Classic");
    case ModoServidor::SuperClassic:
        return QStringLiteral("SuperClassic");
    case ModoServidor::Super:
        break;
    }
    return QStringLiteral("Super");
}

// Only one candidate is ever tried; when FIREBIRD is set, the fixed path is not consulted. The
// result is empty when the file is absent.
QString arquivoConfFirebird()
{
    const QString raiz = qEnvironmentVariable("FIREBIRD").trimmed();
    QStringList candidatos;
    if (!raiz.isEmpty())
        candidatos << juntar(raiz, QStringLiteral("firebird.conf"));
    else
        candidatos << QStringLiteral("/etc/firebird/3.0/firebird.conf");
    for (const QString& c : candidatos)
        if (QFileInfo(c).isFile())
            return c;
    return {};
}

// Only chooses the path, without creating it. It prefers a subfolder of a writable
// XDG_RUNTIME_DIR, then the cache location, and is empty when neither is available.
QString pastaTravasDoUsuario()
{
    const QString execucao = qEnvironmentVariable("XDG_RUNTIME_DIR").trimmed();
    if (!execucao.isEmpty() && pastaGravavel(execucao))
        return QDir(execucao).filePath(QStringLiteral("xanto-firebird"));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    return QDir(cache).filePath(QStringLiteral("xanto/firebird"));
}

namespace {

ModoServidor lerModoEmUso()
{
    const QString conf = arquivoConfFirebird();
    QFile f(conf);
    // A missing or unreadable configuration counts as Super.
    if (conf.isEmpty() || !f.open(QIODevice::ReadOnly))
        return ModoServidor::Super;
    return modoServidor(QString::fromUtf8(f.readAll()));
}

} // namespace

ModoServidor modoServidorEmUso()
{
    // Read once per process, so later edits to firebird.conf are not seen until restart.
    static const ModoServidor modo = lerModoEmUso();
    return modo;
}

void prepararMotorEmbutido()
{
#ifndef Q_OS_WIN
    // The setup runs once per process even when it returns early. Exceptions are swallowed, so on
    // failure the environment is simply left as it was.
    static std::once_flag feito;
    std::call_once(feito, [] {
        try {
            // An existing FIREBIRD_LOCK is respected, and non-Super modes keep the shared folder.
            if (qEnvironmentVariableIsSet("FIREBIRD_LOCK") || modoServidorEmUso() != ModoServidor::Super)
                return;
            const QString pasta = pastaTravasDoUsuario();
            if (!pasta.isEmpty() && criarPastaPropria(pasta))
                qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta));
        } catch (...) {
        }
    });
#endif
}

// Read on every call, so it reflects the value that prepararMotorEmbutido put into the
// environment.
QString pastaTravasEmUso()
{
    const QString definida = qEnvironmentVariable("FIREBIRD_LOCK").trimmed();
    return definida.isEmpty() ? kPastaComum : definida;
}

} // namespace xanto
