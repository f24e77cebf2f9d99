/*
 * Keeps login sessions and failed-login back-off in two hashes. Sessions are keyed by a random hex
 * cookie token and hold the user, a separate CSRF token and the last-use time. Sessions expire
 * lazily: achar drops every session idle too long before it looks anything up, and renews the one
 * it finds. Login failures are counted under "u:" plus the user and "a:" plus the address. Each
 * failure pushes a release time further out, esperaLogin reports the longer wait of the two keys,
 * and entrou clears both after a good login.
 */
#include "Sessoes.h"

#include <sodium.h>

#include <algorithm>

namespace xanto::web {

QByteArray Sessoes::ficha()
{
    unsigned char b[32];
    // randombytes_buf needs libsodium to be initialised first, which main does with sodium_init
    // before anything else. The hex form turns the 32 bytes into 64 characters.
    randombytes_buf(b, sizeof b);
    return QByteArray(reinterpret_cast<const char*>(b), sizeof b).toHex();
}

QByteArray Sessoes::abrir(const QString& usuario)
{
    const QByteArray f = ficha();
    // The CSRF token comes from a second, independent ficha call, so it cannot be derived from the
    // cookie token that is returned.
    m_sessoes.insert(f, Sessao{usuario, ficha(), QDateTime::currentDateTimeUtc()});
    return f;
}

Sessao* Sessoes::achar(const QByteArray& f)
{
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    // As expiradas saem na passagem.
    for (auto it = m_sessoes.begin(); it != m_sessoes.end();) {
        // Inactivity is set in minutes and compared in seconds. With 30 minutes, a session idle
        // for 1801 s is erased on the next call to achar.
        if (it->ultimoUso.secsTo(agora) > qint64(m_inatividade) * 60)
            it = m_sessoes.erase(it);
        else
            ++it;
    }
    const auto it = m_sessoes.find(f);
    if (f.isEmpty() || it == m_sessoes.end())
        return nullptr;
    it->ultimoUso = agora;
    // The pointer refers to the value stored inside the QHash. Any later insert or erase in
    // m_sessoes, including the purge in the next achar, can invalidate it.
    return &*it;
}

void Sessoes::fechar(const QByteArray& f)
{
    m_sessoes.remove(f);
}

void Sessoes::fecharDe(const QString& usuario)
{
    for (auto it = m_sessoes.begin(); it != m_sessoes.end();)
        it = it->usuario == usuario ? m_sessoes.erase(it) : std::next(it);
}

bool Sessoes::csrfConfere(const Sessao& s, const QByteArray& recebida)
{
    // The sizes are compared before sodium_memcmp, which reads a fixed number of bytes from both
    // buffers. A session with an empty CSRF token never matches.
    return recebida.size() == s.csrf.size() && !s.csrf.isEmpty() &&
           sodium_memcmp(recebida.constData(), s.csrf.constData(), size_t(s.csrf.size())) == 0;
}

int Sessoes::espera(const QString& chave) const
{
    const auto it = m_falhas.constFind(chave);
    if (it == m_falhas.constEnd())
        return 0;
    const qint64 ms = QDateTime::currentDateTimeUtc().msecsTo(it->liberaEm);
    // Rounds up to whole seconds, so 1500 ms left gives 2 and 1 ms gives 1.
    return ms > 0 ? int((ms + 999) / 1000) : 0;
}

int Sessoes::esperaLogin(const QString& usuario, const QString& endereco) const
{
    return std::max(espera(QStringLiteral("u:") + usuario), espera(QStringLiteral("a:") + endereco));
}

void Sessoes::falhou(const QString& chave)
{
    // Nomes inventados aos milhares não enchem a memória: as esperas vencidas saem.
    if (m_falhas.size() > 10000) {
        const QDateTime agora = QDateTime::currentDateTimeUtc();
        // When there are more than 10000 keys, only entries whose release time passed over an hour
        // ago are dropped. A key that is still counting keeps its history.
        for (auto it = m_falhas.begin(); it != m_falhas.end();)
            it = it->liberaEm.addSecs(3600) < agora ? m_falhas.erase(it) : std::next(it);
    }
    Falhas& f = m_falhas[chave];
    f.quantas = std::min(f.quantas + 1, 30);
    // 1, 2, 4... até 60 segundos.
    const int segundos = std::min(60, 1 << std::min(f.quantas - 1, 6));
    // The exponent stops at 6 and the count at 30. Failures 1, 2, 3 and 4 wait 1, 2, 4 and 8 s,
    // and from the 7th on 1<<6 = 64 is cut to 60 s.
    f.liberaEm = QDateTime::currentDateTimeUtc().addSecs(segundos);
}

void Sessoes::falhouLogin(const QString& usuario, const QString& endereco)
{
    falhou(QStringLiteral("u:") + usuario);
    falhou(QStringLiteral("a:") + endereco);
}

void Sessoes::entrou(const QString& usuario, const QString& endereco)
{
    m_falhas.remove(QStringLiteral("u:") + usuario);
    m_falhas.remove(QStringLiteral("a:") + endereco);
}

} // namespace xanto::web
