#include "util/GravacaoInteira.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace xanto {

QString motivoFalhaGravacao(const QFileDevice& arquivo, const QString& pasta)
{
    // O texto do Qt vem em inglês; o caso que o contador mais encontra é dito em português.
    const QStorageInfo disco(pasta);
    if (disco.isValid() && disco.bytesAvailable() < 64 * 1024)
        return QStringLiteral("o disco está cheio");
    const QString texto = arquivo.errorString();
    return texto.isEmpty() ? QStringLiteral("o disco recusou a gravação") : texto;
}

bool sincronizarArquivo(QFileDevice& arquivo)
{
    if (!arquivo.flush())
        return false;
    const int fd = arquivo.handle();
    if (fd < 0)
        return false;
#ifdef Q_OS_WIN
    return ::_commit(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

bool sincronizarPasta(const QString& pasta)
{
#ifdef Q_OS_WIN
    Q_UNUSED(pasta);
    return true;
#else
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Sistemas de arquivos que não sincronizam pastas (EINVAL) já gravam a troca de nome por si.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
#endif
}

bool trocarNome(const QString& origem, const QString& destino, QString* erro)
{
    std::error_code ec;
    // Substitui num passo só (rename no Unix, MoveFileEx com substituição no Windows): não há
    // instante sem arquivo com o nome final quando já havia um.
    std::filesystem::rename(QFile::encodeName(origem).toStdString(), QFile::encodeName(destino).toStdString(), ec);
    if (ec) {
        if (erro)
            *erro = QString::fromLocal8Bit(ec.message().c_str());
        return false;
    }
    if (!sincronizarPasta(QFileInfo(destino).absolutePath())) {
        if (erro)
            *erro = QStringLiteral("a pasta não confirmou a gravação no disco");
        return false;
    }
    return true;
}

QString gravarInteiro(const QString& caminho, const QByteArray& conteudo)
{
    const QString pasta = QFileInfo(caminho).absolutePath();
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        return motivoFalhaGravacao(arquivo, pasta);
    // O commit() sozinho não basta: com o disco cheio ele chegou a devolver sucesso deixando o
    // arquivo com zero bytes. O flush conferido antes dele é que vê a recusa.
    if (arquivo.write(conteudo) != conteudo.size() || !sincronizarArquivo(arquivo)) {
        const QString motivo = motivoFalhaGravacao(arquivo, pasta);
        arquivo.cancelWriting();
        arquivo.commit(); // com cancelWriting, só descarta o provisório
        return motivo;
    }
    if (!arquivo.commit())
        return motivoFalhaGravacao(arquivo, pasta);
    if (!sincronizarPasta(pasta))
        return QStringLiteral("a pasta não confirmou a gravação no disco");
    return {};
}

} // namespace xanto
