/*
 * Manages the service accounts stored in usuarios.json in the data folder, and the command-line
 * tool that edits them. Contas holds the accounts in a map keyed by name: atualizar loads or
 * reloads it from the file, conta and conferir read it, and gravar and remover change it and
 * rewrite the whole file. A change must therefore follow an atualizar, or accounts already on disk
 * would be lost. Passwords are kept only as libsodium password-hash strings, made by resumir and
 * checked by conferir. comandoUsuarios parses the tool's arguments, applies one change and appends
 * an audit line for it.
 */
#include "Contas.h"

#include "Auditoria.h"

#include "config/Caminhos.h"
#include "engine/Geracao.h"
#include "util/Erros.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <sodium.h>

#include <cstdio>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace xanto::web {

bool Conta::pode(const QString& entidade) const
{
    return todas || entidades.contains(entidade);
}

Contas::Contas(QString pastaDados) : m_caminho(juntar(pastaDados, QStringLiteral("usuarios.json"))) {}

bool Contas::nomeValido(const QString& nome)
{
    // 1 to 32 characters, the first a lowercase letter or digit: "fiscal.2" passes, while
    // ".fiscal" and "Fiscal" do not.
    static const QRegularExpression forma(QStringLiteral("^[a-z0-9][a-z0-9._-]{0,31}$"));
    return forma.match(nome).hasMatch();
}

void Contas::lerEntidades(const QString& texto, Conta& c)
{
    // "todas", in any case and with surrounding spaces, grants every entity and clears the list.
    // Otherwise each comma-separated part must normalize to a non-empty code, and repeated codes
    // are kept once. A text with no parts, such as ",,", throws.
    c.todas = texto.trimmed().compare(QLatin1String("todas"), Qt::CaseInsensitive) == 0;
    c.entidades.clear();
    if (c.todas)
        return;
    for (const QString& parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString codigo = normalizarEntidade(parte);
        if (codigo.isEmpty())
            throw Erro(QStringLiteral("Código de entidade inválido: \"%1\" (use números, como 1,3, ou todas).").arg(parte.trimmed()));
        if (!c.entidades.contains(codigo))
            c.entidades.append(codigo);
    }
    if (c.entidades.isEmpty())
        throw Erro(QStringLiteral("Informe as entidades da conta (--entidades 1,3 ou todas)."));
}

QString Contas::resumir(const QString& senha)
{
    const QByteArray s = senha.toUtf8();
    char saida[crypto_pwhash_STRBYTES];
    // The buffer receives a NUL-terminated ASCII string with the salt and cost parameters
    // embedded, so conferir needs nothing else to verify it; a non-zero return throws.
    if (crypto_pwhash_str(saida, s.constData(), quint64(s.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Erro(QStringLiteral("Memória insuficiente para o resumo da senha."));
    return QString::fromLatin1(saida);
}

void Contas::atualizar()
{
    const QFileInfo fi(m_caminho);
    if (!fi.exists()) {
        m_contas.clear();
        // Resetting the size makes the next existing file look changed, even if its modification
        // time equals m_lido.
        m_tamanho = -1;
        return;
    }
    // An unchanged time and size mean the loaded map is current, and the file is not reopened.
    if (fi.lastModified() == m_lido && fi.size() == m_tamanho)
        return;
    QFile f(m_caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("As contas não puderam ser lidas (%1): %2").arg(m_caminho, f.errorString()));
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &erro);
    // A read or parse failure throws before m_contas is touched, so the previously loaded accounts
    // stay in use.
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw Erro(QStringLiteral("Arquivo de contas corrompido (%1): %2").arg(m_caminho, erro.errorString()));
    QMap<QString, Conta> contas;
    for (const QJsonValue v : doc.object().value(QStringLiteral("usuarios")).toArray()) {
        const QJsonObject o = v.toObject();
        Conta c;
        c.nome = o.value(QStringLiteral("nome")).toString();
        c.resumo = o.value(QStringLiteral("senha_argon2id")).toString();
        const QJsonValue e = o.value(QStringLiteral("entidades"));
        // entidades is either exactly the string "todas" or an array of codes. An entry whose name
        // fails nomeValido is skipped, and a later entry with the same name replaces an earlier
        // one.
        c.todas = e.toString() == QLatin1String("todas");
        for (const QJsonValue x : e.toArray())
            c.entidades.append(x.toString());
        if (nomeValido(c.nome))
            contas.insert(c.nome, c);
    }
    m_contas = contas;
    m_lido = fi.lastModified();
    m_tamanho = fi.size();
}

std::optional<Conta> Contas::conta(const QString& nome) const
{
    const auto it = m_contas.constFind(nome);
    if (it == m_contas.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<Conta> Contas::conferir(const QString& nome, const QString& senha) const
{
    // Um resumo qualquer, para o nome desconhecido custar o mesmo que o conhecido.
    static const QString falso = resumir(QStringLiteral("nenhuma-senha-confere-com-esta"));
    // A missing account and a wrong password give the same empty result, so the caller cannot tell
    // them apart.
    const auto c = conta(nome);
    const QByteArray resumo = (c ? c->resumo : falso).toLatin1();
    const QByteArray s = senha.toUtf8();
    const bool confere = crypto_pwhash_str_verify(resumo.constData(), s.constData(), quint64(s.size())) == 0;
    if (!c || !confere)
        return std::nullopt;
    return c;
}

void Contas::salvar() const
{
    QJsonArray lista;
    for (const Conta& c : m_contas) {
        QJsonObject o;
        o.insert(QStringLiteral("nome"), c.nome);
        o.insert(QStringLiteral("senha_argon2id"), c.resumo);
        o.insert(QStringLiteral("entidades"), c.todas ? QJsonValue(QStringLiteral("todas")) : QJsonValue(QJsonArray::fromStringList(c.entidades)));
        lista.append(o);
    }
    // QSaveFile writes to a temporary file and replaces usuarios.json only on commit, so a failed
    // write leaves the old file; permissions are set before any content is written.
    QSaveFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw Erro(QStringLiteral("As contas não puderam ser gravadas (%1): %2").arg(m_caminho, f.errorString()));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("usuarios"), lista}}).toJson(QJsonDocument::Indented));
    if (!f.commit())
        throw Erro(QStringLiteral("As contas não puderam ser gravadas (%1): %2").arg(m_caminho, f.errorString()));
}

void Contas::gravar(const Conta& c)
{
    m_contas.insert(c.nome, c);
    salvar();
}

bool Contas::remover(const QString& nome)
{
    // An absent name returns false without rewriting the file.
    if (!m_contas.remove(nome))
        return false;
    salvar();
    return true;
}

namespace {

void erro(const QString& t)
{
    std::fprintf(stderr, "%s\n", t.toUtf8().constData());
}

// Uma linha do terminal sem eco (ou da entrada, com --senha-stdin).
QString lerLinha(bool semEco)
{
    termios antes{};
    // Echo is turned off only when asked and only when stdin is a terminal whose settings could be
    // read; piped input is read as is.
    const bool terminal = semEco && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &antes) == 0;
    if (terminal) {
        termios t = antes;
        t.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &t);
    }
    std::string linha;
    std::getline(std::cin, linha);
    if (terminal) {
        // Restores the saved settings and prints the newline that the unechoed Enter did not show,
        // on stderr so stdout stays clean.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
        std::fputc('\n', stderr);
    }
    // A trailing carriage return from CRLF input is dropped; at end of input the line stays empty
    // and pedirSenha rejects it as short.
    if (!linha.empty() && linha.back() == '\r')
        linha.pop_back();
    return QString::fromStdString(linha);
}

std::optional<QString> pedirSenha(bool daEntrada)
{
    QString senha;
    // Piped input gives one line with no confirmation; the terminal asks twice, with the prompts
    // on stderr.
    if (daEntrada) {
        senha = lerLinha(false);
    } else {
        std::fputs("Senha: ", stderr);
        senha = lerLinha(true);
        std::fputs("Repita a senha: ", stderr);
        if (lerLinha(true) != senha) {
            erro(QStringLiteral("As senhas não conferem."));
            return std::nullopt;
        }
    }
    // The length counts UTF-16 code units.
    if (senha.size() < 8) {
        erro(QStringLiteral("Senha curta demais: use ao menos 8 caracteres."));
        return std::nullopt;
    }
    return senha;
}

} // namespace

int comandoUsuarios(const QString& pastaDados, const QStringList& args)
{
    // libsodium must be initialized before resumir or conferir run; every failure of this command
    // exits with 2, and success exits with 0.
    if (sodium_init() < 0) {
        erro(QStringLiteral("A biblioteca de criptografia (libsodium) não pôde ser iniciada."));
        return 2;
    }
    const QString uso = QStringLiteral("Uso: xanto-web --pasta-dados PASTA usuarios adicionar NOME --entidades 1,3|todas [--senha-stdin]\n"
                                       "     | remover NOME | senha NOME [--senha-stdin] | entidades NOME --entidades 1,3|todas | listar");
    if (args.isEmpty()) {
        erro(uso);
        return 2;
    }
    const QString comando = args.first();
    QString nome, entidades;
    bool senhaStdin = false, temEntidades = false;
    // The first argument is the command. After it, --senha-stdin may appear anywhere, --entidades
    // takes the next argument, and the first bare word is the name, as in "adicionar fiscal.2
    // --entidades 1,3". A second bare word, or a --entidades with nothing after it, is rejected.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--senha-stdin"))
            senhaStdin = true;
        else if (args[i] == QLatin1String("--entidades") && i + 1 < args.size()) {
            entidades = args[++i];
            temEntidades = true;
        } else if (nome.isEmpty() && !args[i].startsWith(QLatin1Char('-')))
            nome = args[i];
        else {
            erro(QStringLiteral("Argumento inesperado: %1").arg(args[i]));
            erro(uso);
            return 2;
        }
    }
    try {
        Contas contas(pastaDados);
        contas.atualizar();
        Auditoria auditoria(pastaDados);
        // Audit lines from this tool carry this fixed user and an empty address.
        const QString quem = QStringLiteral("linha de comando");
        if (comando == QLatin1String("listar")) {
            for (const Conta& c : contas.todas())
                std::printf("%s\t%s\n", c.nome.toUtf8().constData(),
                            (c.todas ? QStringLiteral("todas") : c.entidades.join(QLatin1Char(','))).toUtf8().constData());
            return 0;
        }
        // listar needs no name; every other command validates the name before looking it up.
        if (!Contas::nomeValido(nome)) {
            erro(QStringLiteral("Nome de conta inválido: \"%1\" (letras minúsculas, algarismos, ponto, hífen e _; até 32).").arg(nome));
            return 2;
        }
        const auto existente = contas.conta(nome);
        if (comando == QLatin1String("adicionar")) {
            if (existente) {
                erro(QStringLiteral("A conta %1 já existe.").arg(nome));
                return 2;
            }
            if (!temEntidades) {
                erro(QStringLiteral("Informe as entidades da conta (--entidades 1,3 ou todas)."));
                return 2;
            }
            Conta c;
            c.nome = nome;
            // Entities are parsed before the password prompt, so a bad list fails without asking
            // for a password.
            Contas::lerEntidades(entidades, c);
            const auto senha = pedirSenha(senhaStdin);
            if (!senha)
                return 2;
            c.resumo = Contas::resumir(*senha);
            // The audit line is written only after the file was saved; a save failure throws to
            // the catch below.
            contas.gravar(c);
            auditoria.registrar(quem, QString(), QStringLiteral("conta_adicionada"),
                                {{QStringLiteral("conta"), nome}, {QStringLiteral("entidades"), c.todas ? QStringLiteral("todas") : c.entidades.join(QLatin1Char(','))}});
            std::printf("Conta %s adicionada.\n", nome.toUtf8().constData());
            return 0;
        }
        // For remover, senha and entidades the account must exist; an unknown command with an
        // existing name falls through to the usage text.
        if (!existente) {
            erro(QStringLiteral("Conta inexistente: %1").arg(nome));
            return 2;
        }
        if (comando == QLatin1String("remover")) {
            contas.remover(nome);
            auditoria.registrar(quem, QString(), QStringLiteral("conta_removida"), {{QStringLiteral("conta"), nome}});
            std::printf("Conta %s removida.\n", nome.toUtf8().constData());
            return 0;
        }
        if (comando == QLatin1String("senha")) {
            const auto senha = pedirSenha(senhaStdin);
            if (!senha)
                return 2;
            Conta c = *existente;
            c.resumo = Contas::resumir(*senha);
            contas.gravar(c);
            auditoria.registrar(quem, QString(), QStringLiteral("senha_trocada"), {{QStringLiteral("conta"), nome}});
            std::printf("Senha de %s trocada.\n", nome.toUtf8().constData());
            return 0;
        }
        // entidades without --entidades also ends in the usage text.
        if (comando == QLatin1String("entidades") && temEntidades) {
            Conta c = *existente;
            Contas::lerEntidades(entidades, c);
            contas.gravar(c);
            auditoria.registrar(quem, QString(), QStringLiteral("entidades_trocadas"),
                                {{QStringLiteral("conta"), nome}, {QStringLiteral("entidades"), c.todas ? QStringLiteral("todas") : c.entidades.join(QLatin1Char(','))}});
            std::printf("Entidades de %s trocadas.\n", nome.toUtf8().constData());
            return 0;
        }
        erro(uso);
        return 2;
    } catch (const Erro& e) {
        erro(e.mensagem());
        return 2;
    }
}

} // namespace xanto::web
