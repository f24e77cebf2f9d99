#include "engine/TravaPasta.h"

#include "config/Caminhos.h"
#include "util/Erros.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace xanto {

const QString TravaPasta::NomeArquivo = QStringLiteral("GERACAO_EM_ANDAMENTO.TXT");

namespace {

constexpr qint64 kAbandonadaSegundos = 12 * 3600;

struct Dono {
    QString usuario, computador, inicio;
    qint64 processo = 0;
};

QString usuarioAtual()
{
    QString u = qEnvironmentVariable("USERNAME");
    if (u.isEmpty())
        u = qEnvironmentVariable("USER");
    return u.isEmpty() ? QStringLiteral("(desconhecido)") : u;
}

Dono lerDono(const QString& caminho)
{
    Dono d;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return d;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QString l = QString::fromUtf8(linha).trimmed();
        const QString valor = l.section(QLatin1Char(':'), 1).trimmed();
        if (l.startsWith(QLatin1String("Usuário:")))
            d.usuario = valor;
        else if (l.startsWith(QLatin1String("Computador:")))
            d.computador = valor;
        else if (l.startsWith(QLatin1String("Processo:")))
            d.processo = valor.toLongLong();
        else if (l.startsWith(QLatin1String("Início:")))
            d.inicio = valor;
    }
    return d;
}

bool processoVivo(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h)
        return false;
    DWORD codigo = 0;
    const bool vivo = GetExitCodeProcess(h, &codigo) && codigo == STILL_ACTIVE;
    CloseHandle(h);
    return vivo;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

bool abandonada(const QString& caminho, const Dono& d)
{
    const QDateTime criada = QFileInfo(caminho).lastModified();
    if (criada.isValid() && criada.secsTo(QDateTime::currentDateTime()) > kAbandonadaSegundos)
        return true;
    return d.computador == QSysInfo::machineHostName() && !processoVivo(d.processo);
}

} // namespace

TravaPasta::TravaPasta(const QString& pasta) : m_caminho(juntar(pasta, NomeArquivo))
{
    m_conteudo = QStringLiteral("Geração de arquivos do E-Contas em andamento nesta pasta.\n"
                                "Usuário: %1\nComputador: %2\nProcesso: %3\nInício: %4\n")
                     .arg(usuarioAtual(), QSysInfo::machineHostName())
                     .arg(QCoreApplication::applicationPid())
                     .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
                     .toUtf8();
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        QFile f(m_caminho);
        // NewOnly: criação exclusiva, a mesma garantia em disco local e em pasta compartilhada.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            f.write(m_conteudo);
            return;
        }
        if (!QFile::exists(m_caminho))
            throw Erro(QStringLiteral("Não foi possível usar a pasta %1 para a geração (%2).").arg(pasta, f.errorString()));
        const Dono d = lerDono(m_caminho);
        if (tentativa == 0 && abandonada(m_caminho, d)) {
            QFile::remove(m_caminho); // deixada por uma geração que caiu
            continue;
        }
        throw Erro(QStringLiteral("A pasta %1 está sendo usada por outra geração de arquivos (usuário %2, computador %3, desde %4). "
                                  "Espere ela terminar ou escolha outra pasta.")
                       .arg(pasta, d.usuario.isEmpty() ? QStringLiteral("?") : d.usuario,
                            d.computador.isEmpty() ? QStringLiteral("?") : d.computador, d.inicio.isEmpty() ? QStringLiteral("?") : d.inicio));
    }
    throw Erro(QStringLiteral("Não foi possível usar a pasta %1 para a geração.").arg(pasta));
}

TravaPasta::~TravaPasta()
{
    // Só apaga a própria trava: outra geração pode ter assumido uma trava abandonada.
    QFile f(m_caminho);
    if (f.open(QIODevice::ReadOnly) && f.readAll() == m_conteudo) {
        f.close();
        QFile::remove(m_caminho);
    }
}

} // namespace xanto
