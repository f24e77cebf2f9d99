/*
 * Runs the Xanto programs as child processes and turns how they ended into an Execucao. terminar
 * is the shared wait-and-collect step used by the other two functions.
 */
#include "apoio/Processos.h"

#include <csignal>

namespace xanto::teste {

Execucao terminar(QProcess& p, int milissegundos)
{
    // On timeout the process is killed, and the code is -1 with whatever output was collected.
    if (!p.waitForFinished(milissegundos)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // A crash counts as -1 even when Qt reports an exit code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

Execucao rodarGerar(const QStringList& argumentos, const QProcessEnvironment& ambiente)
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(XANTO_BIN "/app/xanto-gerar"), argumentos);
    return terminar(p);
}

Execucao sigtermNaJanela(const QString& pastaPrograma)
{
    QProcess janela;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    janela.setProcessEnvironment(amb);
    janela.start(QStringLiteral(XANTO_BIN "/app/xanto"), {QStringLiteral("--pasta-programa"), pastaPrograma});
    // If the start fails, the default Execucao is returned, with code -1 and empty output.
    if (!janela.waitForStarted())
        return {};
    // A janela principal aberta e conectada à base; terminar antes disso já é falha.
    if (janela.waitForFinished(3000))
        return terminar(janela);
    ::kill(static_cast<pid_t>(janela.processId()), SIGTERM);
    return terminar(janela, 30000);
}

} // namespace xanto::teste
