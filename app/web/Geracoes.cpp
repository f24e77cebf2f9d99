/*
 * Keeps every generation the service knows, by id. m_ativas holds the executions that are queued
 * or running. m_terminadas holds final state snapshots, loaded from disk at startup or taken when
 * an execution ends. m_pastas maps every known id to its folder. adicionar() takes ownership of an
 * execution and queues it. proxima() starts queued executions while fewer than m_simultaneas are
 * running. Each fim() moves an execution to m_terminadas, deletes it, fills the freed slot and,
 * when nothing is left, emits semAtivas().
 */
#include "Geracoes.h"

#include "config/Caminhos.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <sodium.h>

#include <algorithm>

namespace xanto::web {

Geracoes::Geracoes(QString pastaDados, int simultaneas, QObject* pai)
    : QObject(pai), m_dados(std::move(pastaDados)), m_simultaneas(std::max(1, simultaneas))
{
}

Geracoes::~Geracoes()
{
    // Stops everything before deleting. Each Execucao destructor then waits for its own thread.
    pararTodas();
    qDeleteAll(m_ativas); // cada uma espera a sua thread
}

bool Geracoes::idValido(const QString& id)
{
    // The form is eight digits, a dash, six digits, a dash and six lowercase hexadecimal digits,
    // which is exactly what novoId() produces.
    static const QRegularExpression forma(QStringLiteral("^[0-9]{8}-[0-9]{6}-[0-9a-f]{6}$"));
    return forma.match(id).hasMatch();
}

// A UTC timestamp to the second is followed by 3 random bytes from libsodium in lowercase hex.
// Because the timestamp comes first, sorting the ids as text orders them by creation time, and
// todas() relies on that.
QString Geracoes::novoId()
{
    unsigned char b[3];
    randombytes_buf(b, sizeof b);
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-")) +
           QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), sizeof b).toHex());
}

QString Geracoes::pastaNova(const PedidoGeracao& p) const
{
    // A batch goes under "lote" and a single run under its entity's screen code. A single run
    // requires at least one entity.
    const QString dono = p.lote ? QStringLiteral("lote") : p.entidades.first().codigoTela();
    return QDir(m_dados).filePath(QStringLiteral("remessas/%1/%2-%3/%4").arg(dono).arg(p.exercicio).arg(p.mes, p.id));
}

void Geracoes::carregar()
{
    const QString raiz = QDir(m_dados).filePath(QStringLiteral("remessas"));
    // Every GERACAO.json below remessas is found, at any depth; the checks below decide which ones
    // count.
    QDirIterator it(raiz, {QStringLiteral("GERACAO.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString pasta = QFileInfo(caminho).absolutePath();
        const QString id = QFileInfo(pasta).fileName();
        // Só a forma que o serviço cria: remessas/<001|lote>/<ano-mes>/<id>/GERACAO.json.
        if (!idValido(id) || QDir(raiz).relativeFilePath(caminho).count(QLatin1Char('/')) != 3)
            continue;
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        // Unparseable JSON gives an empty object whose id does not match, so that file is skipped
        // too.
        if (o.value(QStringLiteral("id")).toString() != id)
            continue;
        const QString estado = o.value(QStringLiteral("estado")).toString();
        // An execution still marked as queued or running means the service stopped mid-run. It is
        // marked as a failure in memory only; the file is left as it is.
        if (estado == QLatin1String("andamento") || estado == QLatin1String("fila")) {
            // O serviço caiu no meio: o que ficou na pasta é da ficha (REMESSA.json), se houver.
            o.insert(QStringLiteral("estado"), QStringLiteral("falha"));
            o.insert(QStringLiteral("mensagem"), QStringLiteral("O serviço foi interrompido durante esta geração."));
        }
        m_pastas.insert(id, pasta);
        m_terminadas.insert(id, o);
    }
}

const Execucao* Geracoes::conflito(const PedidoGeracao& p) const
{
    // Returns the first active execution, queued or running, with the same exercise and month that
    // shares at least one entity code with p.
    for (const Execucao* e : m_ativas) {
        const PedidoGeracao& q = e->pedido();
        if (q.exercicio != p.exercicio || q.mes != p.mes)
            continue;
        for (const EntidadeLote& a : p.entidades)
            for (const EntidadeLote& b : q.entidades)
                if (a.codigo == b.codigo)
                    return e;
    }
    return nullptr;
}

void Geracoes::adicionar(std::unique_ptr<Execucao> e)
{
    // Ownership passes from the unique_ptr to Qt parenting. Events are forwarded tagged with the
    // id.
    Execucao* x = e.release();
    const QString id = x->pedido().id;
    x->setParent(this);
    m_ativas.insert(id, x);
    m_pastas.insert(id, x->pedido().pasta);
    connect(x, &Execucao::evento, this, [this, id](const QJsonObject& ev) { Q_EMIT evento(id, ev); });
    connect(x, &Execucao::fim, this, [this, id, x] {
        // The snapshot is taken before deleteLater(). The execution is then removed from both the
        // active map and the queue.
        const QJsonObject estado = x->estado();
        m_terminadas.insert(id, estado);
        m_ativas.remove(id);
        m_fila.removeAll(id);
        x->deleteLater();
        Q_EMIT terminou(id, estado);
        // The freed slot is filled before semAtivas() is considered, so the signal fires only when
        // no execution at all remains.
        proxima();
        if (m_ativas.isEmpty())
            Q_EMIT semAtivas();
    });
    // GERACAO.json is written in the "fila" state before the execution is queued, so a queued
    // execution already appears on disk.
    x->gravarEstado();
    m_fila.append(id);
    proxima();
}

void Geracoes::proxima()
{
    int rodando = 0;
    for (const Execucao* e : m_ativas)
        rodando += e->comecou() && !e->terminada() ? 1 : 0;
    while (rodando < m_simultaneas && !m_fila.isEmpty()) {
        Execucao* e = m_ativas.value(m_fila.takeFirst());
        // Ids whose execution is gone or has already ended are dropped without taking a slot.
        if (e && !e->terminada()) {
            e->iniciar();
            ++rodando;
        }
    }
}

Execucao* Geracoes::ativa(const QString& id) const
{
    return m_ativas.value(id);
}

std::optional<QJsonObject> Geracoes::estado(const QString& id) const
{
    // The live state of an active execution takes precedence over a stored snapshot. nullopt means
    // the id is unknown.
    if (const Execucao* e = m_ativas.value(id))
        return e->estado();
    const auto it = m_terminadas.constFind(id);
    if (it == m_terminadas.constEnd())
        return std::nullopt;
    return *it;
}

QList<QJsonObject> Geracoes::todas() const
{
    QList<QJsonObject> lista;
    // The ids come from m_pastas, so every known generation is listed, active or finished.
    for (const QString& id : m_pastas.keys())
        if (const auto e = estado(id))
            lista.append(*e);
    // Sorting by id in descending text order puts the newest first, because each id starts with
    // its UTC timestamp.
    std::sort(lista.begin(), lista.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("id")).toString() > b.value(QStringLiteral("id")).toString();
    });
    return lista;
}

void Geracoes::pararTodas()
{
    // Emptied first, so slots freed by stopping executions do not start queued ones.
    m_fila.clear();
    // Iterates over a copy because parar() on an execution that never started ends it
    // synchronously. Its fim() handler then removes it from m_ativas.
    const auto ativas = m_ativas.values();
    for (Execucao* e : ativas)
        e->parar();
}

} // namespace xanto::web
