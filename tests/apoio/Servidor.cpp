/*
 * Finds the Firebird test server from environment variables, runs scripts/servidor_firebird.sh
 * with a command, and opens folder permissions for the server's user. ServidorCongelado calls
 * congelar in its constructor and descongelar in its destructor, so the server resumes when the
 * object leaves scope, even after a failed assertion.
 */
#include "apoio/Servidor.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

namespace xanto::teste {

QString servidorTeste()
{
    return qEnvironmentVariable("XANTO_TESTE_SERVIDOR").trimmed();
}

QString pastaServidorTeste()
{
    const QString p = qEnvironmentVariable("XANTO_TESTE_SERVIDOR_PASTA").trimmed();
    // A blank or unset variable falls back to the fixed default folder.
    return p.isEmpty() ? QStringLiteral("/var/lib/xanto-teste") : p;
}

bool comandoServidor(const QString& comando)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(XANTO_FIXTURES "/../scripts/servidor_firebird.sh"), {comando});
    // Success needs all three conditions: the script finished within 120 seconds, did not crash,
    // and exited with code 0. A timeout counts as failure.
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void abrirParaServidor(const QString& raiz)
{
    const auto tudo = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                      | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const auto exec = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QFile::setPermissions(raiz, tudo | exec);
    QDirIterator it(raiz, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString c = it.next();
        // Folders keep the execute bits so the server can enter them; files get read and write
        // only.
        QFile::setPermissions(c, it.fileInfo().isDir() ? tudo | exec : tudo);
    }
}

ServidorCongelado::ServidorCongelado()
{
    if (!comandoServidor(QStringLiteral("congelar")))
        ADD_FAILURE() << "não foi possível congelar o servidor de teste";
}

ServidorCongelado::~ServidorCongelado()
{
    comandoServidor(QStringLiteral("descongelar"));
}

} // namespace xanto::teste
