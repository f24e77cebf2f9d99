// Os erros do Firebird: o vetor de status em ErroBanco (mensagem, códigos, SQLCODE) e as
// perguntas que o resto do programa faz a um erro (cancelado? registro preso?).
#include "db/FirebirdInterno.h"

#include "util/Win1252.h"

#include <QStringDecoder>

#include <cstring>

using namespace Firebird;

namespace xanto::db {
namespace interno {
namespace {

// The stateless UTF-8 decoder flags invalid bytes, and in that case the whole text is decoded
// again as Windows-1252.
QString decodificarMensagem(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    return Win1252::decodificar(bytes);
}

} // namespace

ErroBanco erroDeStatus(Cliente* cli, IStatus* status)
{
    QList<qint64> codigos;
    const intptr_t* v = status->getErrors();
    // The status vector is a list of tag-value entries ending at isc_arg_end. Only isc_arg_gds
    // values are kept as codes, and isc_arg_cstring entries take three slots.
    for (int i = 0; v && v[i] != isc_arg_end;) {
        const intptr_t tipo = v[i];
        if (tipo == isc_arg_gds)
            codigos.append(static_cast<qint64>(v[i + 1]));
        i += (tipo == isc_arg_cstring) ? 3 : 2;
    }
    char buf[4096];
    // formatStatus gets one byte less than the buffer, so the terminator always fits.
    const unsigned n = cli->util->formatStatus(buf, sizeof(buf) - 1, status);
    buf[n] = 0;
    // When isc_sqlcode was not resolved from the client library, SQLCODE is 0.
    const int sqlcode = cli->sqlcode ? static_cast<int>(cli->sqlcode(status->getErrors())) : 0;
    return ErroBanco(decodificarMensagem(QByteArray(buf, static_cast<int>(std::strlen(buf)))).trimmed(), codigos, sqlcode);
}

} // namespace interno

namespace {
bool temCodigo(const std::exception& e, std::initializer_list<qint64> codigos)
{
    // Exceptions that are not ErroBanco never match; otherwise any one of the given codes is
    // enough.
    const auto* banco = dynamic_cast<const ErroBanco*>(&e);
    if (!banco)
        return false;
    for (qint64 c : codigos)
        if (banco->codigos().contains(c))
            return true;
    return false;
}
} // namespace

bool erroDeCancelamento(const std::exception& e) { return temCodigo(e, {isc_cancelled}); }

bool erroDeBloqueio(const std::exception& e)
{
    return temCodigo(e, {isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout});
}

bool erroDeRede(const std::exception& e)
{
    return temCodigo(e, {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection});
}

} // namespace xanto::db
