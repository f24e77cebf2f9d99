// O relógio das esperas pelo banco (o mesmo que o vigia lê) e a contagem das idas ao servidor
// deste processo.
#include "db/FirebirdInterno.h"

#include <chrono>

namespace xanto::db {

interno::Contadores& interno::contadores()
{
    static Contadores c;
    return c;
}

EstatisticasBanco estatisticasBanco()
{
    const interno::Contadores& c = interno::contadores();
    return {c.conexoes.load(), c.transacoes.load(), c.preparos.load(), c.execucoes.load(), c.gravacoes.load()};
}

qint64 relogioMonotonicoMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace xanto::db
