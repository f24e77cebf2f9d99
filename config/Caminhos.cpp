#include "config/Caminhos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace xanto {
namespace {

QString& pastaDefinida()
{
    static QString pasta;
    return pasta;
}

bool terminaEmSeparador(const QString& pasta)
{
    return pasta.endsWith(u'/') || pasta.endsWith(u'\\');
}

} // namespace

QChar separadorLocal()
{
#ifdef Q_OS_WIN
    return u'\\';
#else
    return u'/';
#endif
}

QString comSeparador(const QString& pasta)
{
    if (pasta.isEmpty() || terminaEmSeparador(pasta))
        return pasta;
    return pasta + separadorLocal();
}

QString juntar(const QString& pasta, const QString& nome)
{
    if (pasta.isEmpty())
        return nome;
    return comSeparador(pasta) + nome;
}

QString acharArquivo(const QString& pasta, const QString& nome)
{
    if (nome.isEmpty())
        return {};
    const QString exato = juntar(pasta, nome);
    const QDir dir(pasta.isEmpty() ? QStringLiteral(".") : pasta);
    const QStringList arquivos =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (arquivos.contains(nome))
        return exato;
    for (const QString& arquivo : arquivos)
        if (arquivo.compare(nome, Qt::CaseInsensitive) == 0)
            return juntar(pasta, arquivo);
    // Nome com subpasta, ou sistema de arquivos que a listagem não alcança.
    if (QFileInfo(exato).isFile())
        return exato;
    return {};
}

QString pastaDoUsuario()
{
    const QString env = qEnvironmentVariable("XANTO_PASTA_PROGRAMA").trimmed();
    if (!env.isEmpty())
        return env;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : juntar(config, QStringLiteral("xanto"));
}

namespace {

// A pasta do programa quando nenhuma foi dada (--pasta-programa).
QString pastaPadrao()
{
    QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // Instalado pelo pacote, o programa mora numa pasta do sistema, sem ZORP.INI ao lado e sem
    // licença para gravar o log: a pasta do programa passa a ser a do usuário (a da variável
    // XANTO_PASTA_PROGRAMA, ou xanto/ na pasta de configurações), onde o contador põe o
    // ZORP.INI. Uma instalação com o ZORP.INI ao lado do executável fica como sempre.
    if (acharArquivo(pasta, QStringLiteral("ZORP.INI")).isEmpty()) {
        const QString usuario = pastaDoUsuario();
        if (!usuario.isEmpty() && (!acharArquivo(usuario, QStringLiteral("ZORP.INI")).isEmpty() || !QFileInfo(pasta).isWritable()))
            pasta = usuario;
    }
    return pasta;
}

// Separadores do sistema, sem o separador do fim (a raiz de uma unidade fica como está).
QString semSeparadorNoFim(QString pasta)
{
    pasta = QDir::toNativeSeparators(pasta);
    while (pasta.size() > 1 && terminaEmSeparador(pasta) && !pasta.endsWith(QStringLiteral(":\\")))
        pasta.chop(1);
    return pasta;
}

} // namespace

QString pastaPrograma()
{
    const QString definida = pastaDefinida();
    return semSeparadorNoFim(definida.isEmpty() ? pastaPadrao() : definida);
}

QString descricaoPastaPadrao()
{
    const QString pasta = semSeparadorNoFim(pastaPadrao());
    const QString executavel =
        QDir::toNativeSeparators(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
    if (pasta == executavel)
        return QStringLiteral("a pasta do executável, %1").arg(pasta);
    return QStringLiteral("%1, a pasta do usuário (XANTO_PASTA_PROGRAMA a troca)").arg(pasta);
}

QString exemploZorpIni()
{
    const QString nome = QStringLiteral("share/doc/xanto/examples/ZORP.INI");
    if (QCoreApplication::instance()) {
        const QString aoLado = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../") + nome));
        if (QFileInfo(aoLado).isFile())
            return QDir::toNativeSeparators(aoLado);
    }
    return QStringLiteral("/usr/") + nome;
}

void definirPastaPrograma(const QString& pasta)
{
    pastaDefinida() = pasta.trimmed();
}

} // namespace xanto
