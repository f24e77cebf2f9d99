/*
 * Works out which folder holds the configuration INI, checks it, and turns its keys into database
 * and table folder paths; it also reads environment variables and starts external programs.
 * lerZorpIni asks camIniUsuario for the folder and reads the file found there. CaminhoDB(Tipo)
 * reads that file and passes it to the pure CaminhoDB overload, which builds the path from the
 * keys without touching the disk. Only the "TD" result is then checked and created on disk.
 */
#include "config/TrataErros.h"

#include "config/Caminhos.h"
#include "util/Erros.h"
#include "util/PedidoEncerramento.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace xanto {
namespace {

const QString kSecao = QStringLiteral("ZORP");
const QString kSuite = QStringLiteral("ZORP_8");

// Prefixo até a primeira ocorrência de "ZORP_8", qualquer que seja a grafia no arquivo; o
// trecho achado sai em maiúsculas. Caminho sem "ZORP_8" fica inteiro.
QString baseDaSuite(const QString& caminho)
{
    // The match ignores case, but the suffix is rebuilt from kSuite. For example
    // "D:\Dados\zorp_8\bases\" becomes "D:\Dados\ZORP_8". The result has no trailing separator;
    // callers add it with comFinal.
    const qsizetype i = caminho.indexOf(kSuite, 0, Qt::CaseInsensitive);
    if (i < 0)
        return caminho;
    return caminho.left(i) + kSuite;
}

// Adds the separator only when it is missing, so "C:\x" and "C:\x\" both give "C:\x\". An empty
// path gives just the separator.
QString comFinal(const QString& caminho, QChar separador)
{
    return caminho.endsWith(separador) ? caminho : caminho + separador;
}

} // namespace

QString camIniUsuario(const QString& arqIni, bool substituir) noexcept
{
    // Declared outside the try so that the catch can return it. If the exception comes before the
    // assignment, the result is an empty string.
    QString programa;
    try {
        programa = comSeparador(pastaPrograma());

        const QString appData = qEnvironmentVariable("APPDATA");
        if (appData.trimmed().isEmpty())
            return programa;
        // The separator is guessed from APPDATA itself: any '/' in it selects '/', otherwise '\\'
        // is used.
        const QChar sep = appData.contains(u'/') ? QChar(u'/') : QChar(u'\\');
        const QString usuario =
            comFinal(appData, sep) + QStringLiteral("Quorvane") + sep + kSuite + sep;

        const QString daInstalacao = acharArquivo(programa, arqIni);
        const ArquivoIni ini = ArquivoIni::ler(daInstalacao);
        // The switch is read from the installation's copy only, and it must be exactly "S" after
        // trimming. "s", "N" or a missing key all keep the program folder.
        if (ini.valor(kSecao, QStringLiteral("TERMINAL_SERVICES")).trimmed() != QStringLiteral("S"))
            return programa;

        // With substituir false, an existing user copy is left alone and only a missing one is
        // created.
        if (substituir || acharArquivo(usuario, arqIni).isEmpty()) {
            if (!QDir().mkpath(usuario))
                return programa;
            // Cópia que já existe fica como está (QFile::copy não sobrescreve): o usuário pode
            // ter ajustado a sua.
            if (daInstalacao.isEmpty() || !QFile::copy(daInstalacao, usuario + arqIni))
                return programa;
        }
        // A final check that the user copy can actually be found. Without it, the caller would get
        // a folder with no INI in it.
        return acharArquivo(usuario, arqIni).isEmpty() ? programa : usuario;
    } catch (...) {
        return programa;
    }
}

ArquivoIni lerZorpIni()
{
    const QString nome = QStringLiteral("ZORP.INI");
    // substituir is false, so reading never replaces the user's copy. acharArquivo resolves the
    // name in that folder.
    return ArquivoIni::ler(acharArquivo(camIniUsuario(nome, false), nome));
}

void conferirZorpIni(const ArquivoIni& zorp, const QString& caminho)
{
    if (caminho.isEmpty())
        return; // sem o arquivo, quem abre o programa já disse onde ele falta
    const QString titulo = QStringLiteral("Configuração do Sistema");
    const QString arquivo = QDir::toNativeSeparators(caminho);
    // A section with no keys counts as missing. QChar(13) separates the explanation from the
    // advice in the message.
    if (zorp.chaves(kSecao).isEmpty())
        throw ErroInicializacao(titulo, QStringLiteral("O arquivo de configuração %1 não tem a seção [ZORP], com o ano do exercício "
                                                       "(chave Ano) e o local das bases de dados.")
                                                .arg(arquivo) +
                                            QChar(13) +
                                            QStringLiteral("Confira o arquivo com o suporte do sistema contábil; o cabeçalho da seção "
                                                           "é a linha [ZORP]."));
    const QString ano = zorp.valor(kSecao, QStringLiteral("Ano")).trimmed();
    // The year must be exactly four ASCII digits after trimming. "2016" and " 2016 " pass, while
    // "16", "20a6" and an empty value fail.
    bool numero = ano.size() == 4;
    for (const QChar c : ano)
        numero = numero && c >= u'0' && c <= u'9';
    if (!numero)
        throw ErroInicializacao(titulo, (ano.isEmpty() ? QStringLiteral("Falta a chave Ano na seção [ZORP] do arquivo de configuração %1.")
                                                             .arg(arquivo)
                                                       : QStringLiteral("A chave Ano da seção [ZORP] do arquivo de configuração %1 vale "
                                                                        "\"%2\", que não é um ano.")
                                                             .arg(arquivo, ano)) +
                                            QChar(13) +
                                            QStringLiteral("Informe o exercício com quatro algarismos (por exemplo, Ano=2016)."));
}

// Worked example with Ano=2016, Servidor=srv, SO_Servidor=LINUX and
// Caminho_Base_Dados=/dados/ZORP_8/. "B" gives "srv:/dados/ZORP_8/ARQ2016/". "TB" with no TABDEF
// keys gives "srv:/dados/ZORP_8/TABDEF/". Caminho_Base_Dados is concatenated as is, so for "B" and
// "D" it must already end with a separator.
QString CaminhoDB(const QString& Tipo, const ArquivoIni& zorp, QChar separadorLocal)
{
    auto ler = [&zorp](const char* chave) { return zorp.valor(kSecao, QString::fromLatin1(chave)); };

    const QString ano = ler("Ano");
    const QString servidor = ler("Servidor");
    QString servidorTabdef = ler("ServidorTABDEF");
    // Absent, the key defaults to WINDOWS. Any value other than LINUX (in any case) selects '\\'
    // on the server.
    const QString soServidor = zorp.valor(kSecao, QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS"));
    const QString caminhoBase = ler("Caminho_Base_Dados");
    QString caminhoBaseTabdef = ler("Caminho_Base_Dados_TABDEF");
    const QString diretorio = ler("Diretorio_Servidor");
    QString diretorioTabdef = ler("Diretorio_Servidor_TABDEF");

    // The TABDEF keys fall back in turn: the directory to Diretorio_Servidor, the base path to the
    // suite prefix of Caminho_Base_Dados, and the server to Servidor.
    if (diretorioTabdef.trimmed().isEmpty())
        diretorioTabdef = diretorio;

    const QString baseBanco = baseDaSuite(caminhoBase);
    const QString baseTabdefLocal = baseDaSuite(diretorioTabdef);

    if (caminhoBaseTabdef.trimmed().isEmpty())
        caminhoBaseTabdef = baseBanco;
    if (servidorTabdef.trimmed().isEmpty())
        servidorTabdef = servidor;

    const bool comServidor = !servidor.trimmed().isEmpty();
    // O separador do servidor é o do sistema dele; sem servidor a base está nesta máquina.
    const QChar sepServidor =
        !comServidor ? separadorLocal
        : soServidor.compare(QStringLiteral("LINUX"), Qt::CaseInsensitive) == 0 ? QChar(u'/')
                                                                               : QChar(u'\\');
    const QString tabdef = QStringLiteral("TABDEF");
    const QString arq = QStringLiteral("ARQ") + ano;

    // Upper-casing makes the type case-insensitive, so "tb" is handled like "TB".
    const QString tipo = Tipo.toUpper();
    if (tipo == QStringLiteral("B"))
        return comServidor ? servidor + u':' + caminhoBase + arq + sepServidor
                           : caminhoBase + arq + separadorLocal;
    // "D" is a path on this machine, so it always uses the local separator, even when the
    // directory is a server share.
    if (tipo == QStringLiteral("D"))
        return (comServidor ? diretorio : caminhoBase) + arq + separadorLocal;
    // Without a server, "TD" and "TB" are the same local folder under the base's suite prefix.
    if (tipo == QStringLiteral("TB") || (tipo == QStringLiteral("TD") && !comServidor)) {
        if (comServidor)
            return servidorTabdef + u':' + comFinal(caminhoBaseTabdef, sepServidor) + tabdef + sepServidor;
        return comFinal(baseBanco, separadorLocal) + tabdef + separadorLocal;
    }
    if (tipo == QStringLiteral("TD"))
        return comFinal(baseTabdefLocal, separadorLocal) + tabdef + separadorLocal;
    // Any other type, including an empty one, gives an empty string. The disk checks in the other
    // overload are then skipped.
    return {};
}

QString CaminhoDB(const QString& Tipo)
{
    const QString caminho = CaminhoDB(Tipo, lerZorpIni(), separadorLocal());
    if (Tipo.toUpper() == QStringLiteral("TD") && !caminho.isEmpty()) {
        // A pasta TABDEF fica dentro da pasta do sistema: uma chave vazia ou errada no ZORP.INI
        // não pode fazer o programa criá-la na raiz do disco ou na pasta em que foi aberto.
        const QDir pai(QFileInfo(QDir::cleanPath(caminho)).path());
        if (QDir::isRelativePath(caminho) || pai.isRoot())
            throw Erro(QStringLiteral("A pasta das tabelas do TCE (TABDEF) não pode ficar em \"%1\". Confira as chaves "
                                      "Diretorio_Servidor e Caminho_Base_Dados do ZORP.INI.")
                           .arg(QDir::toNativeSeparators(caminho)));
        // mkpath also creates the missing intermediate folders, and it succeeds when the folder
        // already exists.
        if (!QDir().mkpath(caminho))
            throw Erro(QStringLiteral("Não é possível criar o diretório: ") + caminho);
    }
    return caminho;
}

QString GetEnvVarValue(const QString& VarName)
{
    if (VarName.isEmpty())
        return {};
    // The name is converted to the local 8-bit encoding before the lookup.
    return qEnvironmentVariable(VarName.toLocal8Bit().constData());
}

bool AbreModulo(const QString& programa, const QStringList& argumentos)
{
    if (programa.trimmed().isEmpty())
        return false;
    // O programa (o editor de texto) segue sozinho: a saída dele não se mistura com a nossa.
    QProcess processo;
    processo.setProgram(programa);
    processo.setArguments(argumentos);
    // All three standard streams go to the null device, so the child neither waits for input nor
    // writes into this process's console.
    processo.setStandardInputFile(QProcess::nullDevice());
    processo.setStandardOutputFile(QProcess::nullDevice());
    processo.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    // The modifier runs in the child before the program starts, on Unix only.
    processo.setChildProcessModifier(&PedidoEncerramento::liberarSinaisNoFilho);
#endif
    // startDetached uses the program and arguments set above. It returns false when the process
    // could not be started. The child does not end when processo is destroyed.
    return processo.startDetached();
}

} // namespace xanto
