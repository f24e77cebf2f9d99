#include "util/Win1252.h"

#include <array>

namespace xanto::Win1252 {
namespace {
// Bytes 0x80..0x9F; os cinco sem caractere definido ficam com o controle C1 de mesmo número.
constexpr std::array<char16_t, 32> k80a9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline int paraByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (k80a9F[i] == c)
            return 0x80 + i;
    return -1;
}
} // namespace

QString decodificar(QByteArrayView bytes)
{
    QString saida(bytes.size(), Qt::Uninitialized);
    QChar* d = saida.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = QChar(b >= 0x80 && b < 0xA0 ? k80a9F[b - 0x80] : char16_t(b));
    }
    return saida;
}

void codificarEm(QStringView texto, QByteArray& destino)
{
    const qsizetype inicio = destino.size();
    destino.resize(inicio + texto.size());
    char* d = destino.data() + inicio;
    qsizetype n = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        // Um par substituto é um só caractere fora da página: um só '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && QChar::isLowSurrogate(texto[i + 1].unicode()))
            ++i;
        const int b = paraByte(c);
        d[n++] = b < 0 ? '?' : static_cast<char>(b);
    }
    destino.resize(inicio + n);
}

// Os cinco bytes que o Windows-1252 deixa sem caractere (0x81, 0x8D, 0x8F, 0x90, 0x9D) voltam da
// base como os controles C1 de mesmo número quando a coluna guarda texto migrado de outra página.
// Num arquivo REM eles não são texto nenhum: vão como '?' e a posição é avisada.
inline bool semCaractere(char16_t c)
{
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

qsizetype codificarLinhaEm(QStringView texto, QByteArray& destino)
{
    const qsizetype inicio = destino.size();
    destino.resize(inicio + texto.size());
    char* d = destino.data() + inicio;
    qsizetype primeiro = -1;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        const int b = c < 0x80 ? (c < 0x20 ? ' ' : c) : semCaractere(c) ? -1 : paraByte(c);
        if (b < 0 && primeiro < 0)
            primeiro = i;
        d[i] = b < 0 ? '?' : static_cast<char>(b);
    }
    return primeiro;
}

QByteArray codificar(QStringView texto)
{
    QByteArray saida;
    codificarEm(texto, saida);
    return saida;
}

bool representavel(QChar c)
{
    return paraByte(c.unicode()) >= 0;
}

} // namespace xanto::Win1252
