/*
 * Splits SQL script text into commands and runs them in order on a Conexao, each through its own
 * confirmed execution. Text comes from a string or from a UTF-8 file.
 */
#include "db/Script.h"

#include "db/Firebird.h"
#include "util/Erros.h"

#include <QFile>

namespace xanto::db {

QStringList dividirScript(const QString& texto)
{
    QStringList comandos;
    QString atual;
    QChar aspa;
    bool comentario = false;
    // Scans one character at a time in three states: inside a "--" comment, inside a quote, or
    // plain text. Example: "a;'x;y';--c;\nb" gives "a", "'x;y'" and "b".
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (comentario) {
            if (c == QLatin1Char('\n')) {
                // The newline that ends a comment is kept, so the text before and after stays
                // separated.
                comentario = false;
                atual.append(c);
            }
            continue;
        }
        if (!aspa.isNull()) {
            atual.append(c);
            if (c == aspa)
                aspa = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspa = c;
            atual.append(c);
        } else if (c == QLatin1Char('-') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('-')) {
            comentario = true;
        } else if (c == QLatin1Char(';')) {
            if (!atual.trimmed().isEmpty())
                comandos.append(atual.trimmed());
            atual.clear();
        } else {
            atual.append(c);
        }
    }
    // Text after the last ";" still becomes a command.
    if (!atual.trimmed().isEmpty())
        comandos.append(atual.trimmed());
    return comandos;
}

void executarScript(Conexao& conexao, const QString& texto)
{
    const QStringList comandos = dividirScript(texto);
    for (qsizetype i = 0; i < comandos.size(); ++i) {
        try {
            // Each command is confirmed on its own, so commands before a failing one stay applied.
            conexao.executar(comandos[i]);
        } catch (const Erro& e) {
            throw Erro(QStringLiteral("Comando %1 do script falhou: %2\n%3").arg(i + 1).arg(e.mensagem(), comandos[i].left(200)));
        }
    }
}

void executarArquivoScript(Conexao& conexao, const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler o script: %1").arg(caminho));
    try {
        // Errors are re-thrown with the file path in front of the command's message.
        executarScript(conexao, QString::fromUtf8(f.readAll()));
    } catch (const Erro& e) {
        throw Erro(caminho + QStringLiteral(": ") + e.mensagem());
    }
}

} // namespace xanto::db
