// Os comandos: o preparo no servidor (e o reaproveitamento do que já foi preparado), os
// parâmetros ligados aos "?" e a execução dos que não devolvem linhas.
#include "db/FirebirdInterno.h"

#include "util/Win1252.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cstring>

using namespace Firebird;

namespace xanto::db::interno {
namespace {

// O texto do comando vai no conjunto de caracteres da conexão.
QByteArray textoSql(const QString& sql, bool utf8)
{
    // These bytes are also the cache key, so the same SQL only matches a statement prepared under
    // the same connection charset.
    return utf8 ? sql.toUtf8() : Win1252::codificar(sql);
}

// Every parameter is sent as text, and charset is reset first so that each call reports its own
// value. Only byte arrays go as octets. Dates use ISO form, and doubles use 17 significant digits
// so the value survives the round trip. Everything else is encoded in Win1252.
QByteArray textoParametro(const QVariant& v, unsigned& charset)
{
    charset = kCharsetWin1252;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    case QMetaType::QByteArray:
        charset = kCharsetOctets;
        return v.toByteArray();
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE");
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    default:
        return Win1252::codificar(v.toString());
    }
}

} // namespace

Preparado::~Preparado()
{
    // The metadata references are released first. The statement is then freed on the server under
    // the connection's activity tracking, so a stalled server can be detected and cancelled.
    if (entrada)
        entrada->release();
    if (saida)
        saida->release();
    if (stmt) {
        try {
            chamarEm(atividade, cli, [&](ThrowStatusWrapper& st) { stmt->free(&st); });
            stmt = nullptr;
        } catch (...) {
        }
        // stmt is still set only when free threw. In that case only the local reference is
        // dropped.
        if (stmt)
            stmt->release();
    }
}

// Linear search by exact bytes. A hit is removed from the free list, so one prepared statement is
// never handed to two callers at once. A miss returns null.
std::unique_ptr<Preparado> CachePreparados::tomar(const QByteArray& texto)
{
    std::lock_guard<std::mutex> guarda(m_trava);
    for (auto it = m_livres.begin(); it != m_livres.end(); ++it) {
        if ((*it)->texto == texto) {
            std::unique_ptr<Preparado> p = std::move(*it);
            m_livres.erase(it);
            return p;
        }
    }
    return nullptr;
}

// When the cache is over kLimite, the oldest returned statement is evicted. sobra is destroyed
// after the lock is released, because the Preparado destructor talks to the server.
void CachePreparados::devolver(std::unique_ptr<Preparado> p)
{
    std::unique_ptr<Preparado> sobra; // liberado fora da trava
    {
        std::lock_guard<std::mutex> guarda(m_trava);
        if (!m_aberto)
            return; // a conexão já se foi: o preparo é liberado aqui mesmo
        m_livres.push_back(std::move(p));
        if (m_livres.size() > kLimite) {
            sobra = std::move(m_livres.front());
            m_livres.pop_front();
        }
    }
}

void CachePreparados::esvaziar()
{
    std::list<std::unique_ptr<Preparado>> todos; // liberados fora da trava
    {
        std::lock_guard<std::mutex> guarda(m_trava);
        // Once closed, later devolver calls discard their statement instead of keeping it. The
        // statements taken here are destroyed outside the lock.
        m_aberto = false;
        todos.swap(m_livres);
    }
}

void montarEntrada(Entrada& e, Cliente* cli, IMessageMetadata* original, const Parametros& parametros)
{
    chamar(cli, [&](ThrowStatusWrapper& st) {
        const unsigned n = original->getCount(&st);
        if (n != static_cast<unsigned>(parametros.size()))
            throw Erro(QStringLiteral("O comando espera %1 parâmetro(s) e recebeu %2.").arg(n).arg(parametros.size()));
        // With no parameters the server's metadata is reused. addRef balances the release the
        // Entrada holder makes later.
        if (n == 0) {
            original->addRef();
            e.meta = original;
            return;
        }
        std::vector<QByteArray> valores(n);
        std::vector<unsigned> charsets(n);
        IMetadataBuilder* b = original->getBuilder(&st);
        for (unsigned i = 0; i < n; ++i) {
            const QVariant& v = parametros[int(i)];
            if (!v.isNull())
                valores[i] = textoParametro(v, charsets[i]);
            else
                charsets[i] = kCharsetWin1252;
            b->setType(&st, i, SQL_VARYING + 1);
            b->setSubType(&st, i, 0);
            b->setScale(&st, i, 0);
            b->setCharSet(&st, i, charsets[i]);
            b->setLength(&st, i, std::max<unsigned>(1, static_cast<unsigned>(valores[i].size())));
        }
        e.meta = b->getMetadata(&st);
        b->release();
        // The message buffer is zero-filled to the length the rebuilt metadata asks for. Offsets
        // are then taken from that metadata, not computed by hand.
        e.buf.assign(e.meta->getMessageLength(&st), 0);
        for (unsigned i = 0; i < n; ++i) {
            auto* nulo = reinterpret_cast<short*>(&e.buf[e.meta->getNullOffset(&st, i)]);
            unsigned char* dado = &e.buf[e.meta->getOffset(&st, i)];
            if (parametros[int(i)].isNull()) {
                *nulo = -1;
                continue;
            }
            *nulo = 0;
            // A VARCHAR value is a 2-byte length followed by the bytes. For "abc" the length 3 is
            // written, then the three characters.
            const auto len = static_cast<unsigned short>(valores[i].size());
            std::memcpy(dado, &len, sizeof(len));
            std::memcpy(dado + sizeof(len), valores[i].constData(), len);
        }
    });
}

std::unique_ptr<Preparado> obterPreparado(const Contexto& ctx, const QString& sql)
{
    QByteArray texto = textoSql(sql, ctx.utf8);
    if (ctx.cache) {
        if (std::unique_ptr<Preparado> p = ctx.cache->tomar(texto)) {
            p->atividade = ctx.atividade;
            return p;
        }
    }
    auto p = std::make_unique<Preparado>(ctx.cli);
    p->atividade = ctx.atividade;
    chamarEm(ctx.atividade, ctx.cli, [&](ThrowStatusWrapper& st) {
        p->stmt = ctx.att->prepare(&st, ctx.tra, static_cast<unsigned>(texto.size()), texto.constData(),
                                   static_cast<unsigned>(ctx.dialeto), IStatement::PREPARE_PREFETCH_METADATA);
        ++contadores().preparos;
        const unsigned tipo = p->stmt->getType(&st);
        // Only select statements are flagged as queries. Anything else runs through executarEm
        // without a cursor.
        p->consulta = tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
        p->entrada = p->stmt->getInputMetadata(&st);
        p->saida = p->stmt->getOutputMetadata(&st);
        p->tamanhoSaida = p->saida->getMessageLength(&st);
        const unsigned n = p->saida->getCount(&st);
        p->cols.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            Coluna& c = p->cols[i];
            const char* alias = p->saida->getAlias(&st, i);
            // The alias is preferred, and the field name is used when the alias is missing or
            // empty.
            c.nome = QString::fromUtf8(alias && *alias ? alias : p->saida->getField(&st, i));
            c.tipo = p->saida->getType(&st, i) & ~1u;
            c.subtipo = p->saida->getSubType(&st, i);
            c.escala = p->saida->getScale(&st, i);
            c.charset = p->saida->getCharSet(&st, i);
            c.offset = p->saida->getOffset(&st, i);
            c.offsetNulo = p->saida->getNullOffset(&st, i);
            c.tamanho = p->saida->getLength(&st, i);
        }
    });
    // The text is stored only after a successful prepare, because it is the key tomar compares
    // against.
    p->texto = std::move(texto);
    return p;
}

qint64 executarEm(const Contexto& ctx, const QString& sql, const Parametros& parametros)
{
    std::unique_ptr<Preparado> p = obterPreparado(ctx, sql);
    Entrada entrada;
    montarEntrada(entrada, ctx.cli, p->entrada, parametros);
    const qint64 n = chamarEm(ctx.atividade, ctx.cli, [&](ThrowStatusWrapper& st) {
        // The output buffer has slack beyond the message length, and it is passed even to
        // statements that return nothing.
        std::vector<unsigned char> bufSaida(p->tamanhoSaida + 8);
        p->stmt->execute(&st, ctx.tra, entrada.meta, entrada.dados(), p->saida, bufSaida.data());
        ++contadores().execucoes;
        ++contadores().gravacoes; // as linhas afetadas pedem mais uma ida ao servidor
        return static_cast<qint64>(p->stmt->getAffectedRecords(&st));
    });
    // The statement goes back to the cache only on success. If anything above throws, p is
    // destroyed and the statement is freed on the server.
    if (ctx.cache)
        ctx.cache->devolver(std::move(p));
    return n;
}

} // namespace xanto::db::interno
