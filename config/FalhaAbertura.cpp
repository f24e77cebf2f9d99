/*
 * Turns a failure to open the exercise database into one message for the accountant. It takes the
 * Firebird status codes from an ErroBanco, or only the what() text from any other exception, and
 * splits `banco` into server and path. It then picks the first matching cause in a fixed order:
 * base in use, network, login, lock folder, untraversable folder, missing file, file permission,
 * and a generic fallback. pastaSemPermissao and explicarPastaTravas supply folder details, the
 * latter from the server mode and lock folder that MotorEmbutido determines. The result is a
 * single error message whose details keep the original text.
 */
#include "config/FalhaAbertura.h"

#include "config/MotorEmbutido.h"
#include "util/Erros.h"

#include <QDir>
#include <QFileInfo>

namespace xanto {
namespace {

// Códigos do vetor de status do Firebird que decidem a causa.
constexpr qint64 kRecusaLogin = 335544472;      // usuário e senha
constexpr qint64 kSemPrivilegio = 335544352;    // "no permission for read-write access"
constexpr qint64 kSomenteLeitura = 335544765;   // arquivo só de leitura
constexpr qint64 kPedidoSistema = 335544373;    // "operating system directive ... failed"
constexpr qint64 kPastaTravas = 335544992;      // pasta de travas inacessível
constexpr qint64 kJaAberta = 335545107;         // aberta por outro processo (motor embutido)
constexpr qint64 kArquivoEmUso = 335544791;
constexpr qint64 kErroAbrir = 335544734;        // "Error while trying to open file"

// True when any sought code is in the list; an empty list of codes always gives false.
bool temAlgum(const QList<qint64>& codigos, std::initializer_list<qint64> procurados)
{
    for (qint64 c : procurados)
        if (codigos.contains(c))
            return true;
    return false;
}

QString explicarPastaTravas(const QString& pasta)
{
    // Any mode other than Super gets this advice, so it is about group membership or the
    // ServerMode setting, not about a folder of Xanto's own.
    if (modoServidorEmUso() != ModoServidor::Super) {
        const QString conf = arquivoConfFirebird();
        return QStringLiteral("O firebird.conf%1 está com ServerMode = %2: nesse modo todos os programas que abrem uma "
                              "base local dividem essa pasta, e o Xanto não usa uma pasta própria para não arriscar a "
                              "base.\rPeça ao administrador da máquina que ponha este usuário no grupo dono da pasta "
                              "(no Debian: sudo adduser $USER firebird, e entre de novo no sistema) ou que volte o "
                              "ServerMode a Super.")
            .arg(conf.isEmpty() ? QString() : QStringLiteral(" (") + conf + u')', nomeModo(modoServidorEmUso()));
    }
    // Reached only in Super mode; whenever FIREBIRD_LOCK is present in the environment, the advice
    // is about that variable.
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return QStringLiteral("A variável FIREBIRD_LOCK aponta para essa pasta: aponte-a para uma pasta deste usuário "
                              "ou retire-a, e o Xanto usa uma pasta própria.");
    // Otherwise only the folder's own write permission is left to check.
    return QStringLiteral("Confira se este usuário pode gravar em %1.").arg(QDir::toNativeSeparators(pasta));
}

} // namespace

// Walks down from the root one component of the file's directory at a time. For
// /srv/contab/bases/X.FDB it checks /srv, then /srv/contab, then /srv/contab/bases, and stops at
// the first existing directory without execute permission. Components that do not exist are passed
// over, so a missing path gives an empty result.
QString pastaSemPermissao(const QString& arquivo)
{
    const QString absoluto = QFileInfo(arquivo).absoluteFilePath();
    QStringList partes = QDir::cleanPath(QFileInfo(absoluto).path()).split(u'/', Qt::SkipEmptyParts);
    QString pasta = QDir::rootPath();
    for (const QString& parte : partes) {
        pasta = QDir(pasta).filePath(parte);
        const QFileInfo i(pasta);
        // Uma pasta que o usuário não atravessa esconde tudo abaixo dela: é ela que precisa mudar.
        if (i.exists() && i.isDir() && !i.isExecutable())
            return QDir::toNativeSeparators(pasta);
    }
    return {};
}

// The try/catch keeps the noexcept promise: any exception while building the text yields an empty
// Traducao.
Traducao traduzirFalhaAbertura(const std::exception& e, const QString& banco) noexcept
{
    try {
        // A non-database exception has no codes, so only the text check for the network case or
        // the generic fallback can match it.
        const auto* erroBanco = dynamic_cast<const ErroBanco*>(&e);
        const QList<qint64> codigos = erroBanco ? erroBanco->codigos() : QList<qint64>{};
        const QString original = erroBanco ? erroBanco->mensagem() : QString::fromUtf8(e.what());

        // "servidor:caminho" é uma base pela rede; "C:\..." (letra de unidade) é um arquivo local.
        const qsizetype doisPontos = banco.indexOf(u':');
        const QString servidor = doisPontos > 1 ? banco.left(doisPontos) : QString();
        const QString arquivo = doisPontos > 1 ? banco.mid(doisPontos + 1) : banco;
        const bool local = servidor.isEmpty();
        const QString onde = local ? QString() : QStringLiteral("\rServidor: ") + servidor + QStringLiteral("\rArquivo: ") + arquivo;
        const QString conferirCaminho =
            QStringLiteral("Confira se o arquivo existe nessa pasta e se o ZORP.INI aponta para ela (seção [ZORP], "
                           "chaves Caminho_Base_Dados e Ano") +
            (local ? QStringLiteral(").") : QStringLiteral("; o caminho é o da pasta no servidor)."));

        QString primeira, resto;
        // O Firebird diz só "Permission denied": a pasta que barra o caminho é procurada aqui.
        const QString semPermissao = local && codigos.contains(kErroAbrir) ? pastaSemPermissao(arquivo) : QString();
        // These three codes, or that phrase in the original text, select the unreachable-server
        // message.
        const bool rede = codigos.contains(335544721) || codigos.contains(335544375) || codigos.contains(335544741) ||
                          original.contains(u"unable to complete", Qt::CaseInsensitive);
        // The branches are tested in order and the first match wins. Each later branch may
        // therefore assume that none of the earlier causes applies.
        if (temAlgum(codigos, {kJaAberta, kArquivoEmUso})) {
            primeira = QStringLiteral("Base de dados do exercício em uso por outro programa ou outro usuário: ") + banco;
            // kJaAberta is passed whichever of the two codes matched. If traduzirErro returns no
            // message, value(0) gives an empty text.
            resto = traduzirErro(TipoErro::ClienteBanco, original, kJaAberta).mensagens.value(0).texto;
        } else if (rede) {
            primeira = QStringLiteral("Servidor do banco de dados fora do alcance: ") + servidor;
            resto = QStringLiteral("Confira se o servidor está ligado, se o Firebird está em execução nele e se este "
                                   "computador o alcança pela rede (nome ou endereço na chave Servidor do ZORP.INI).");
        } else if (codigos.contains(kRecusaLogin)) {
            primeira = QStringLiteral("Usuário ou senha recusados pelo Firebird: ") + banco;
            resto = QStringLiteral("Confira as chaves Usuario e Senha da seção [XANTO] do ZORP.INI (ou as variáveis "
                                   "XANTO_USUARIO e XANTO_SENHA).");
        } else if (local && temAlgum(codigos, {kPedidoSistema, kPastaTravas})) {
            const QString pasta = QDir::toNativeSeparators(pastaTravasEmUso());
            primeira = QStringLiteral("Sem permissão na pasta de travas do Firebird: ") + pasta;
            resto = QStringLiteral("A base do exercício (%1) não abre sem essa pasta.\r").arg(arquivo) + explicarPastaTravas(pasta);
        } else if (!semPermissao.isEmpty()) {
            primeira = QStringLiteral("Sem permissão na pasta: ") + semPermissao;
            resto = QStringLiteral("A base do exercício (%1) fica dentro dela. Peça ao dono da pasta que dê a este "
                                   "usuário acesso a ela, ou copie as bases para uma pasta sua.")
                        .arg(arquivo);
        } else if (codigos.contains(kErroAbrir) &&
                   (local ? !QFileInfo::exists(arquivo) : original.contains(u"No such file", Qt::CaseInsensitive))) {
            primeira = QStringLiteral("Base de dados do exercício não encontrada: ") + arquivo;
            resto = conferirCaminho;
        } else if ((local && codigos.contains(kErroAbrir)) || temAlgum(codigos, {kSemPrivilegio, kSomenteLeitura})) {
            primeira = QStringLiteral("Sem permissão no arquivo da base de dados do exercício: ") + arquivo;
            resto = QStringLiteral("Este usuário precisa ler e gravar o arquivo (o Xanto grava a trava do diário e a "
                                   "numeração dos aditivos).");
        } else {
            primeira = QStringLiteral("Não foi possível abrir a base de dados do exercício: ") + arquivo;
            resto = conferirCaminho;
        }
        Traducao t;
        // '\r' separates lines, with a blank line between cause and advice; the Firebird text goes
        // whole into the details field.
        t.mensagens.append(MensagemErro{QStringLiteral("Erro na Base de Dados"), MensagemErro::Icone::Erro,
                                        primeira + onde + QStringLiteral("\r\r") + resto, original});
        return t;
    } catch (...) {
        return {};
    }
}

} // namespace xanto
