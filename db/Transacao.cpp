// As transações: os parâmetros com que cada uma começa (isolamento, escrita, espera limitada por
// registro preso), o fim delas e a transação explícita das telas que gravam.
#include "db/FirebirdInterno.h"

using namespace Firebird;

namespace xanto::db {

// Builds the transaction parameter buffer inside interno::chamarEm, so any failure reported
// through st surfaces as an exception from this call. Write or read access follows escrita.
// Instantaneo asks for a concurrency (snapshot) transaction; every other value asks for read
// committed with record versions.
ITransaction* Conexao::Dados::iniciar(bool escrita, Isolamento isolamento)
{
    return interno::chamarEm(&atividade, cli, [&](ThrowStatusWrapper& st) {
        IXpbBuilder* tpb = cli->util->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&st, escrita ? isc_tpb_write : isc_tpb_read);
        if (isolamento == Isolamento::Instantaneo) {
            tpb->insertTag(&st, isc_tpb_concurrency);
        } else {
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_rec_version);
        }
        // The transaction always waits on a locked record. Without a positive
        // esperaBloqueioSegundos no lock timeout is added, so that wait has no limit; with 5 it
        // gives up after 5 seconds.
        tpb->insertTag(&st, isc_tpb_wait);
        if (parametros.esperaBloqueioSegundos > 0)
            tpb->insertInt(&st, isc_tpb_lock_timeout, parametros.esperaBloqueioSegundos);
        ITransaction* t = att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        tpb->dispose();
        // The counter is only incremented after startTransaction has returned without throwing.
        ++interno::contadores().transacoes;
        return t;
    });
}

void Conexao::Dados::encerrarTransacaoLeitura()
{
    interno::encerrarTransacao(cli, leitura, true, &atividade);
}

// The caller's pointer is cleared before commit or rollback runs, so a later call, or the
// destructor of Transacao::Dados, finds null and does nothing, even when this call throws. A null
// t returns at once.
void interno::encerrarTransacao(Cliente* cli, ITransaction*& t, bool confirmar, Atividade* atividade)
{
    if (!t)
        return;
    ITransaction* local = t;
    t = nullptr;
    try {
        chamarEm(atividade, cli, [&](ThrowStatusWrapper& st) {
            if (confirmar)
                local->commit(&st);
            else
                local->rollback(&st);
        });
    } catch (...) {
        // A refused commit is followed by a rollback. If that also fails, the handle is released.
        // The commit's own exception is then rethrown. A failed rollback only releases the handle
        // and is not reported.
        if (confirmar) {
            // Commit recusado: desfaz o que restou e avisa quem chamou.
            try {
                chamar(cli, [&](ThrowStatusWrapper& st) { local->rollback(&st); });
            } catch (...) {
                local->release();
            }
            throw;
        }
        local->release();
    }
}

// Owns the open transaction handle. con points into the connection's data, which must still exist
// when this object is destroyed. The destructor rolls back a transaction still open and swallows
// any error, because a destructor must not throw.
struct Transacao::Dados {
    Conexao::Dados* con = nullptr;
    ITransaction* tra = nullptr;
    ~Dados()
    {
        if (tra) {
            try {
                interno::encerrarTransacao(con->cli, tra, false, &con->atividade);
            } catch (...) {
            }
        }
    }
};

// The constructor, move operations and destructor are defined here, where Dados is a complete
// type, as std::unique_ptr requires. A moved-from Transacao has a null d, so it counts as
// inactive.
Transacao::Transacao(std::unique_ptr<Dados> dados) : d(std::move(dados)) {}
Transacao::Transacao(Transacao&&) noexcept = default;
Transacao& Transacao::operator=(Transacao&&) noexcept = default;
Transacao::~Transacao() = default;

// Turns false after commit or rollback, whether or not they succeeded, because encerrarTransacao
// clears tra first.
bool Transacao::ativa() const { return d && d->tra; }

static void exigirAtiva(const Transacao& t)
{
    if (!t.ativa())
        throw Erro(QStringLiteral("Operação inválida. A transação já foi encerrada."));
}

Cursor Transacao::consultar(const QString& sql, const Parametros& parametros)
{
    exigirAtiva(*this);
    return interno::abrirCursor(d->con->contexto(d->tra), sql, parametros);
}

qint64 Transacao::executar(const QString& sql, const Parametros& parametros)
{
    exigirAtiva(*this);
    return interno::executarEm(d->con->contexto(d->tra), sql, parametros);
}

// Unlike rollback, this throws Erro on a transaction that is already closed. After a failed commit
// the transaction is still closed: it was rolled back or released.
void Transacao::commit()
{
    exigirAtiva(*this);
    interno::encerrarTransacao(d->con->cli, d->tra, true, &d->con->atividade);
}

// A no-op on a closed or moved-from transaction, so it can be called on every exit path.
void Transacao::rollback()
{
    if (ativa())
        interno::encerrarTransacao(d->con->cli, d->tra, false, &d->con->atividade);
}

Transacao Conexao::iniciarTransacao(Isolamento isolamento, bool somenteLeitura)
{
    auto t = std::make_unique<Transacao::Dados>();
    t->con = d.get();
    // somenteLeitura is inverted into the escrita flag that iniciar expects.
    t->tra = d->iniciar(!somenteLeitura, isolamento);
    return Transacao(std::move(t));
}

} // namespace xanto::db
