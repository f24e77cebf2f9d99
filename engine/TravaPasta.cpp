#include "engine/TravaPasta.h"

#include "config/Caminhos.h"
#include "util/Erros.h"
#include "util/GravacaoInteira.h"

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
    QString partida; // instante em que o processo começou, como o sistema o conta (vazio: desconhecido)
};

// As chaves do arquivo, lidas e escritas pelo mesmo texto (com acento: o arquivo é UTF-8).
const QString kUsuario = QStringLiteral("Usuário:");
const QString kComputador = QStringLiteral("Computador:");
const QString kProcesso = QStringLiteral("Processo:");
const QString kPartida = QStringLiteral("Partida do processo:");
const QString kInicio = QStringLiteral("Início:");

// Marca da partida de um processo deste computador: o número do processo volta a ser usado por
// outro programa depois que o dono da trava caiu, e só o número não distingue os dois.
QString partidaProcesso(qint64 pid)
{
    if (pid <= 0)
        return {};
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h)
        return {};
    FILETIME criacao, fim, nucleo, usuario;
    QString marca;
    if (GetProcessTimes(h, &criacao, &fim, &nucleo, &usuario))
        marca = QString::number((quint64(criacao.dwHighDateTime) << 32) | criacao.dwLowDateTime);
    CloseHandle(h);
    return marca;
#else
    // Linux: campo 22 de /proc/<pid>/stat (depois do nome entre parênteses, que pode ter espaços).
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray linha = f.readAll();
    const qsizetype fecha = linha.lastIndexOf(')');
    if (fecha < 0)
        return {};
    const QList<QByteArray> campos = linha.mid(fecha + 2).split(' ');
    // Depois do nome vêm o estado (campo 3) e os seguintes: o 22 é o índice 19 aqui.
    return campos.size() > 19 ? QString::fromLatin1(campos[19]) : QString();
#endif
}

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
        const auto valor = [&](const QString& chave) { return l.mid(chave.size()).trimmed(); };
        if (l.startsWith(kUsuario))
            d.usuario = valor(kUsuario);
        else if (l.startsWith(kComputador))
            d.computador = valor(kComputador);
        else if (l.startsWith(kProcesso))
            d.processo = valor(kProcesso).toLongLong();
        else if (l.startsWith(kPartida))
            d.partida = valor(kPartida);
        else if (l.startsWith(kInicio))
            d.inicio = valor(kInicio);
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
    if (d.computador != QSysInfo::machineHostName())
        return false;
    if (!processoVivo(d.processo))
        return true;
    // O número é de um processo vivo: é o mesmo só se começou no mesmo instante.
    const QString agora = partidaProcesso(d.processo);
    return !d.partida.isEmpty() && !agora.isEmpty() && agora != d.partida;
}

} // namespace

TravaPasta::TravaPasta(const QString& pasta) : m_caminho(juntar(pasta, NomeArquivo))
{
    const qint64 pid = QCoreApplication::applicationPid();
    m_conteudo = (QStringLiteral("Geração de arquivos do E-Contas em andamento nesta pasta.\n") + kUsuario + QStringLiteral(" %1\n")
                  + kComputador + QStringLiteral(" %2\n") + kProcesso + QStringLiteral(" %3\n") + kPartida + QStringLiteral(" %4\n")
                  + kInicio + QStringLiteral(" %5\n"))
                     .arg(usuarioAtual(), QSysInfo::machineHostName(), QString::number(pid), partidaProcesso(pid),
                          QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
                     .toUtf8();
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        QFile f(m_caminho);
        // NewOnly: criação exclusiva, a mesma garantia em disco local e em pasta compartilhada.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (f.write(m_conteudo) == m_conteudo.size() && f.flush())
                return;
            // Disco cheio: a trava sem o dono escrito recusaria a pasta a todos por 12 horas.
            const QString motivo = motivoFalhaGravacao(f, pasta);
            f.close();
            QFile::remove(m_caminho);
            throw Erro(QStringLiteral("Não foi possível usar a pasta %1 para a geração: %2.").arg(pasta, motivo));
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
