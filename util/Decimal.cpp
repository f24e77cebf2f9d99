/*
 * Converts between Decimal's raw ten-thousandths and text, and keeps its arithmetic inside the
 * range limit. detalhe::lerDecimal parses Brazilian-format text into a raw value, rounding ties to
 * even at the fifth decimal; ler and tentarLer wrap it with or without an exception. Rounding to
 * fewer places goes through arredondarBruto, whose out-of-range result is then rejected by
 * conferido, and the text formatters round the same way before writing digits.
 */
#include "util/Decimal.h"

#include "util/Erros.h"

namespace xanto {

namespace {

// Indexed by Casas minus the requested places: 2 places gives 100 and 4 places gives 1, the
// divisor that leaves that many decimals.
constexpr qint64 Potencias[] = {1, 10, 100, 1000, 10000};

bool branco(QChar c) noexcept
{
    return c.unicode() <= u' ';
}

[[noreturn]] void foraDoLimite()
{
    throw ErroConversao(QStringLiteral("Valor fora do limite permitido (±922337203685477,5806)"));
}

qint64 conferido(qint64 bruto)
{
    // Accepts the full symmetric range, so negating any accepted value stays representable.
    if (bruto > Decimal::LimiteBruto || bruto < -Decimal::LimiteBruto)
        foraDoLimite();
    return bruto;
}

// Arredonda `bruto` para múltiplo de `divisor`, empate para o par. Pode sair do limite
// (arredondamento para cima do maior valor): conferido por quem chama.
qint64 arredondarBruto(qint64 bruto, qint64 divisor) noexcept
{
    if (divisor == 1)
        return bruto;
    qint64 q = bruto / divisor;
    const qint64 r = bruto % divisor;
    const qint64 r2 = (r < 0 ? -r : r) * 2;
    // Ties go to even: 1350 (0,135) with divisor 100 gives q 13 and r2 100, equal to the divisor
    // with q odd, so 1400; 1250 keeps q 12 and gives 1200.
    if (r2 > divisor || (r2 == divisor && (q & 1) != 0))
        q += (bruto < 0 ? -1 : 1);
    // Arredondar para cima o maior valor passaria do limite: devolve um valor fora dele
    // (sem estourar o inteiro) para quem chama recusar.
    if (q > Decimal::LimiteBruto / divisor || q < -(Decimal::LimiteBruto / divisor))
        return bruto < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return q * divisor;
}

int casasValidas(int casas) noexcept
{
    return casas < 0 ? 0 : (casas > Decimal::Casas ? Decimal::Casas : casas);
}

} // namespace

namespace detalhe {

bool lerDecimal(QStringView texto, qint64& bruto) noexcept
{
    qsizetype i = 0;
    qsizetype fim = texto.size();
    while (i < fim && branco(texto[i]))
        ++i;
    while (fim > i && branco(texto[fim - 1]))
        --fim;

    bool negativo = false;
    if (i < fim && (texto[i] == u'-' || texto[i] == u'+')) {
        negativo = texto[i] == u'-';
        ++i;
    }

    // Checked after every digit, so the next multiplication by 10 cannot overflow and the integer
    // part cannot exceed the limit.
    constexpr quint64 MaiorInteiro = Decimal::LimiteBruto / Decimal::Escala;
    quint64 inteiro = 0;
    int algarismos = 0;
    while (i < fim && texto[i].unicode() >= u'0' && texto[i].unicode() <= u'9') {
        inteiro = inteiro * 10 + (texto[i].unicode() - u'0');
        if (inteiro > MaiorInteiro)
            return false;
        ++algarismos;
        ++i;
    }

    quint64 fracao = 0;
    int casas = 0;
    int quinta = 0;        // quinta casa decimal, que decide o arredondamento
    bool restoAlem = false; // algum algarismo não nulo depois da quinta casa
    // Only a comma is a decimal separator; a dot is left unconsumed and makes the text invalid
    // below.
    if (i < fim && texto[i] == u',') {
        ++i;
        while (i < fim && texto[i].unicode() >= u'0' && texto[i].unicode() <= u'9') {
            const int d = texto[i].unicode() - u'0';
            if (casas < Decimal::Casas)
                fracao = fracao * 10 + d;
            else if (casas == Decimal::Casas)
                quinta = d;
            else if (d != 0)
                restoAlem = true;
            ++casas;
            ++algarismos;
            ++i;
        }
    }
    // Fails on trailing characters and on text with no digit at all, such as "", "-" or ","; ",5"
    // and "5," are accepted.
    if (i != fim || algarismos == 0)
        return false;

    for (int c = casas; c < Decimal::Casas; ++c)
        fracao *= 10;
    quint64 valor = inteiro * Decimal::Escala + fracao;
    // Parity is tested on the four-place value: "0,12345" stays 1234, while "0,12355" becomes
    // 1236; any nonzero digit after the fifth breaks a tie upward.
    if (quinta > 5 || (quinta == 5 && (restoAlem || (valor & 1) != 0)))
        ++valor;
    if (valor > static_cast<quint64>(Decimal::LimiteBruto))
        return false;

    bruto = negativo ? -static_cast<qint64>(valor) : static_cast<qint64>(valor);
    return true;
}

} // namespace detalhe

Decimal Decimal::deBruto(qint64 bruto)
{
    return fromBruto(conferido(bruto));
}

Decimal Decimal::deInteiro(qint64 inteiro)
{
    // Bounding the integer by LimiteBruto divided by Escala keeps the multiplication by Escala
    // from overflowing.
    constexpr qint64 MaiorInteiro = LimiteBruto / Escala;
    if (inteiro > MaiorInteiro || inteiro < -MaiorInteiro)
        foraDoLimite();
    return fromBruto(inteiro * Escala);
}

Decimal Decimal::ler(QStringView texto)
{
    qint64 bruto = 0;
    if (!detalhe::lerDecimal(texto, bruto))
        throw ErroConversao(QStringLiteral("'%1' não é um número válido").arg(texto));
    return fromBruto(bruto);
}

std::optional<Decimal> Decimal::tentarLer(QStringView texto) noexcept
{
    qint64 bruto = 0;
    if (!detalhe::lerDecimal(texto, bruto))
        return std::nullopt;
    return fromBruto(bruto);
}

Decimal Decimal::arredondado(int casas) const
{
    return fromBruto(conferido(arredondarBruto(m_bruto, Potencias[Casas - casasValidas(casas)])));
}

void Decimal::acrescentarTexto(QString& destino, int casas) const
{
    casas = casasValidas(casas);
    const qint64 divisor = Potencias[Casas - casas];
    const qint64 valor = conferido(arredondarBruto(m_bruto, divisor));
    quint64 modulo = static_cast<quint64>(valor < 0 ? -valor : valor) / static_cast<quint64>(divisor);

    // Monta de trás para frente num buffer local: 19 algarismos, ponto e sinal cabem.
    char16_t buffer[24];
    int p = 24;
    // Digits are written right to left: -500 with 2 places gives modulo 5, fraction "05", then
    // ".", then "0" and "-", so "-0.05".
    for (int c = 0; c < casas; ++c) {
        buffer[--p] = char16_t(u'0' + modulo % 10);
        modulo /= 10;
    }
    if (casas > 0)
        buffer[--p] = u'.';
    do {
        buffer[--p] = char16_t(u'0' + modulo % 10);
        modulo /= 10;
    } while (modulo != 0);
    // A negative value that rounds to zero gets no sign, because the sign comes from the rounded
    // value.
    if (valor < 0)
        buffer[--p] = u'-';
    destino.append(reinterpret_cast<const QChar*>(buffer + p), 24 - p);
}

QString Decimal::texto(int casas) const
{
    QString s;
    acrescentarTexto(s, casas);
    return s;
}

QString Decimal::textoBr() const
{
    // Four places always contain a dot; trailing zeros are stripped, and if all decimals were zero
    // the dot goes too: "12.5000" becomes "12,5", "12.0000" becomes "12".
    QString s = texto(Casas);
    const qsizetype ponto = s.indexOf(u'.');
    qsizetype fim = s.size();
    while (fim > ponto + 1 && s[fim - 1] == u'0')
        --fim;
    if (fim == ponto + 1)
        fim = ponto;
    s.truncate(fim);
    if (ponto < s.size())
        s[ponto] = u',';
    return s;
}

Decimal& Decimal::operator+=(Decimal outro)
{
    // The overflow is tested before adding, against the limit minus the operand, so the sum itself
    // never overflows.
    if ((outro.m_bruto > 0 && m_bruto > LimiteBruto - outro.m_bruto)
        || (outro.m_bruto < 0 && m_bruto < -LimiteBruto - outro.m_bruto))
        foraDoLimite();
    m_bruto += outro.m_bruto;
    return *this;
}

Decimal& Decimal::operator-=(Decimal outro)
{
    return *this += -outro;
}

} // namespace xanto
