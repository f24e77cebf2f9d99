// O cursor: o resultado de uma consulta lido para a frente uma linha por vez, sem guardar o
// resultado, e cada coluna entregue como texto (ou bytes, para os blobs binários).
#include "db/FirebirdInterno.h"

#include "util/Win1252.h"

#include <cstring>

using namespace Firebird;

namespace xanto::db {

using interno::Coluna;

// Owns what an open query needs: the prepared statement, the input message, the result set and the
// row buffer that fetchNext fills. The client, attachment and transaction are plain pointers that
// are never released here.
struct Cursor::Dados {
    interno::Cliente* cli = nullptr;
    interno::Atividade* atividade = nullptr;
    IAttachment* att = nullptr;
    ITransaction* tra = nullptr;
    std::unique_ptr<interno::Preparado> prep;
    std::weak_ptr<interno::CachePreparados> cache; // para onde o preparo volta quando o cursor fecha bem
    interno::Entrada entrada;
    IResultSet* rs = nullptr;
    std::vector<Coluna> cols;
    std::vector<unsigned char> buf;
    // Set once the result set opens. It is cleared on end of data, on close, or when a fetch
    // throws; in that last case fechar will not return the statement to the cache.
    bool aberto = false;
    // Stays false until the first successful fetch, so nulo reports every column as null before
    // then.
    bool temLinha = false;

    ~Dados() { fechar(); }

    void fechar()
    {
        // Reuse is decided before closing: a cursor whose fetch threw already has aberto false,
        // and a close that throws also rules the statement out.
        bool reaproveitavel = aberto;
        if (rs) {
            try {
                interno::chamarEm(atividade, cli, [&](ThrowStatusWrapper& st) { rs->close(&st); });
                rs = nullptr;
            } catch (...) {
                reaproveitavel = false;
            }
            // A failed close leaves rs set, so only the local reference is dropped.
            if (rs)
                rs->release();
            rs = nullptr;
        }
        if (prep) {
            // Só um comando que terminou bem volta para ser executado de novo; um que falhou
            // (cancelado, conexão caída) é liberado.
            std::shared_ptr<interno::CachePreparados> c = cache.lock();
            if (c && reaproveitavel)
                c->devolver(std::move(prep));
            // After a successful devolver prep is already empty; otherwise this destroys the
            // statement instead of caching it.
            prep.reset();
        }
        // The transaction is not ended here; only the pointer is dropped.
        tra = nullptr;
        aberto = false;
        temLinha = false;
    }

    const Coluna* coluna(int i) const
    {
        return (i >= 0 && i < int(cols.size())) ? &cols[size_t(i)] : nullptr;
    }

    bool nulo(const Coluna& c) const
    {
        // A nonzero indicator short at offsetNulo means SQL NULL.
        return !temLinha || *reinterpret_cast<const short*>(&buf[c.offsetNulo]) != 0;
    }

    QByteArray lerBlob(const Coluna& c) const
    {
        ISC_QUAD id;
        // The column slot holds only the blob id. The content is read in segments of up to 32 KB,
        // each one appended, until getSegment returns anything other than OK or SEGMENT.
        std::memcpy(&id, &buf[c.offset], sizeof(id));
        QByteArray saidaBlob;
        interno::chamarEm(atividade, cli, [&](ThrowStatusWrapper& st) {
            IBlob* blob = att->openBlob(&st, tra, &id, 0, nullptr);
            char pedaco[32768];
            for (;;) {
                unsigned lidos = 0;
                const int r = blob->getSegment(&st, sizeof(pedaco), pedaco, &lidos);
                if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                    saidaBlob.append(pedaco, int(lidos));
                else
                    break;
            }
            blob->close(&st);
        });
        return saidaBlob;
    }

    QString texto(const Coluna& c) const
    {
        if (nulo(c))
            return {};
        if (c.tipo == SQL_BLOB) {
            const QByteArray b = lerBlob(c);
            // Subtype 1 is a text blob decoded by the column charset; any other subtype is decoded
            // as Windows-1252.
            if (c.subtipo == 1)
                return interno::decodificarTexto(c, b.constData(), int(b.size()));
            return Win1252::decodificar(b);
        }
        return interno::textoDoValor(cli, c, &buf[c.offset]);
    }

    QByteArray bytes(const Coluna& c) const
    {
        if (nulo(c))
            return {};
        const unsigned char* p = &buf[c.offset];
        if (c.tipo == SQL_BLOB)
            return lerBlob(c);
        if (c.tipo == SQL_VARYING) {
            unsigned short len = 0;
            std::memcpy(&len, p, sizeof(len));
            return QByteArray(reinterpret_cast<const char*>(p + sizeof(len)), len);
        }
        if (c.tipo == SQL_TEXT)
            return QByteArray(reinterpret_cast<const char*>(p), int(c.tamanho));
        // Other types are first rendered as text and then encoded, so a NUMERIC 1250 with scale -2
        // yields the bytes of "12,5".
        return Win1252::codificar(texto(c));
    }
};

Cursor::Cursor(std::unique_ptr<Dados> dados) : d(std::move(dados)) {}
Cursor::Cursor(Cursor&&) noexcept = default;
Cursor& Cursor::operator=(Cursor&&) noexcept = default;
Cursor::~Cursor() = default;

bool Cursor::proximo()
{
    // Once the cursor is exhausted or closed, this returns false without a server call.
    if (!d || !d->aberto)
        return false;
    int r = IStatus::RESULT_NO_DATA;
    try {
        r = interno::chamarEm(d->atividade, d->cli, [&](ThrowStatusWrapper& st) { return d->rs->fetchNext(&st, d->buf.data()); });
    } catch (...) {
        d->aberto = false; // o comando não volta a ser usado
        d->temLinha = false;
        throw;
    }
    if (r == IStatus::RESULT_OK) {
        d->temLinha = true;
        return true;
    }
    // End of data closes the cursor at once, releasing the result set and returning the statement
    // to the cache.
    d->fechar();
    return false;
}

void Cursor::fechar()
{
    if (d)
        d->fechar();
}

int Cursor::colunas() const { return d ? int(d->cols.size()) : 0; }

QString Cursor::nomeColuna(int i) const
{
    const Coluna* c = d ? d->coluna(i) : nullptr;
    return c ? c->nome : QString();
}

// The search is linear and case-insensitive, and the first match wins when names repeat. An
// unknown name gives -1, which texto(QStringView) turns into an empty string.
int Cursor::indice(QStringView nome) const
{
    if (!d)
        return -1;
    for (size_t i = 0; i < d->cols.size(); ++i)
        if (QStringView(d->cols[i].nome).compare(nome, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool Cursor::nulo(int i) const
{
    const Coluna* c = d ? d->coluna(i) : nullptr;
    // An index out of range also counts as null.
    return !c || d->nulo(*c);
}

QString Cursor::texto(int i) const
{
    const Coluna* c = d ? d->coluna(i) : nullptr;
    return c ? d->texto(*c) : QString();
}

QString Cursor::texto(QStringView nome) const { return texto(indice(nome)); }

QByteArray Cursor::bytes(int i) const
{
    const Coluna* c = d ? d->coluna(i) : nullptr;
    return c ? d->bytes(*c) : QByteArray();
}

// Fábrica que conhece os internos do cursor.
struct FabricaCursor {
    static Cursor abrir(const interno::Contexto& ctx, const QString& sql, const Parametros& parametros)
    {
        // The context is copied before anything can throw, so the fechar in the catch knows the
        // cache and activity to use.
        auto d = std::make_unique<Cursor::Dados>();
        d->cli = ctx.cli;
        d->atividade = ctx.atividade;
        d->att = ctx.att;
        d->tra = ctx.tra;
        d->cache = ctx.cache;
        try {
            d->prep = interno::obterPreparado(ctx, sql);
            // A non-query statement is not cached: the catch below runs fechar, which finds aberto
            // false and destroys it.
            if (!d->prep->consulta)
                throw Erro(QStringLiteral("O comando não é uma consulta: %1").arg(sql.left(80)));
            try {
                interno::montarEntrada(d->entrada, ctx.cli, d->prep->entrada, parametros);
            } catch (...) {
                // Parâmetros que não servem: o comando em si continua bom para a próxima vez.
                if (ctx.cache)
                    ctx.cache->devolver(std::move(d->prep));
                throw;
            }
            d->cols = d->prep->cols;
            // The zeroed row buffer covers the output message plus 8 spare bytes; each fetchNext
            // overwrites it in place.
            d->buf.assign(d->prep->tamanhoSaida + 8, 0);
            interno::chamarEm(ctx.atividade, ctx.cli, [&](ThrowStatusWrapper& st) {
                d->rs = d->prep->stmt->openCursor(&st, ctx.tra, d->entrada.meta, d->entrada.dados(), d->prep->saida, 0);
                // The counter rises only after openCursor succeeded.
                ++interno::contadores().execucoes;
            });
            d->aberto = true;
        } catch (...) {
            // Any failure before aberto is set destroys the prepared statement through fechar
            // instead of returning it.
            d->fechar();
            throw;
        }
        return Cursor(std::move(d));
    }
};

Cursor interno::abrirCursor(const Contexto& ctx, const QString& sql, const Parametros& parametros)
{
    return FabricaCursor::abrir(ctx, sql, parametros);
}

} // namespace xanto::db
