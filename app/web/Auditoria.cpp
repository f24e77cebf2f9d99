/*
 * Appends one audit event per call to auditoria.jsonl in the data folder. Each event is a single
 * compact JSON line holding a UTC timestamp with milliseconds, the user, the address, the action
 * and an object built from the caller's key/value details, where a repeated key keeps its last
 * value. The file is opened and closed on every call.
 */
#include "Auditoria.h"

#include "config/Caminhos.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace xanto::web {

Auditoria::Auditoria(const QString& pastaDados) : m_caminho(juntar(pastaDados, QStringLiteral("auditoria.jsonl"))) {}

void Auditoria::registrar(const QString& usuario, const QString& endereco, const QString& acao, const Detalhes& detalhes)
{
    QJsonObject d;
    for (const auto& [chave, valor] : detalhes)
        d.insert(chave, QJsonValue::fromVariant(valor));
    const QJsonObject o{{QStringLiteral("quando"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                        {QStringLiteral("usuario"), usuario},
                        {QStringLiteral("endereco"), endereco},
                        {QStringLiteral("acao"), acao},
                        {QStringLiteral("detalhes"), d}};
    QFile f(m_caminho);
    // Checked before the append-mode open creates the file, so only a file this call creates is
    // narrowed to owner read/write.
    const bool novo = !f.exists();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "Auditoria: %s não pôde ser gravado: %s\n", m_caminho.toUtf8().constData(), f.errorString().toUtf8().constData());
        return;
    }
    if (novo)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
    f.flush();
}

} // namespace xanto::web
