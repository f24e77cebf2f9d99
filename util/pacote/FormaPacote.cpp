// As conversões entre o texto do pacote de dados (data "20150312", hora "14:30:05000", decimal
// "12.5", booleano "TRUE"), os tipos do Qt e o texto brasileiro das telas.
#include "util/pacote/PacoteDados.h"

#include "util/Erros.h"

#include <QRegularExpression>

namespace xanto {

namespace FormaPacote {
namespace {

// Every parse failure ends here as ErroConversao, naming the kind of value and quoting the text
// received.
[[noreturn]] void invalido(const QString& oque, QStringView texto)
{
    throw ErroConversao(QStringLiteral("%1 inválida: \"%2\"").arg(oque, texto.toString()));
}

} // namespace

QString data(const QDate& d)
{
    // An invalid date becomes the empty string, which lerData reads back as a null QDate without
    // throwing.
    return d.isValid() ? d.toString(u"yyyyMMdd") : QString();
}

QDate lerData(QStringView pacote)
{
    if (pacote.isEmpty())
        return {};
    // The pattern only checks the shape of eight digits; QDate rejects impossible dates, so
    // "20150230" builds an invalid QDate and throws.
    static const QRegularExpression re(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})$)"));
    const auto m = re.match(pacote);
    const QDate d = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
    if (!d.isValid())
        invalido(QStringLiteral("Data"), pacote);
    return d;
}

QString hora(const QTime& t)
{
    // zzz appends the milliseconds with no separator: 14:30:05.000 becomes "14:30:05000".
    return t.isValid() ? t.toString(u"hh:mm:sszzz") : QString();
}

QTime lerHora(QStringView pacote)
{
    if (pacote.isEmpty())
        return {};
    // The millisecond group is optional; when absent it captures empty and toInt gives 0. Hours
    // above 23 or minutes above 59 make QTime invalid and throw.
    static const QRegularExpression re(QStringLiteral(R"(^(\d{2}):(\d{2}):(\d{2})(\d{3})?$)"));
    const auto m = re.match(pacote);
    const QTime t = m.hasMatch()
        ? QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
        : QTime();
    if (!t.isValid())
        invalido(QStringLiteral("Hora"), pacote);
    return t;
}

QString dataHora(const QDateTime& dh)
{
    return dh.isValid() ? data(dh.date()) + u'T' + hora(dh.time()) : QString();
}

QDateTime lerDataHora(QStringView pacote)
{
    if (pacote.isEmpty())
        return {};
    const qsizetype t = pacote.indexOf(u'T');
    // Errors from the date or time part are swallowed here so that one error quoting the whole
    // text is thrown at the end.
    try {
        if (t < 0)
            return QDateTime(lerData(pacote), QTime(0, 0));
        const QDate d = lerData(pacote.left(t));
        const QTime h = lerHora(pacote.sliced(t + 1));
        // "20150312T" reaches this test with a valid date and the null QTime that lerHora returns
        // for empty text, so it falls through to the throw.
        if (d.isValid() && h.isValid())
            return QDateTime(d, h);
    } catch (const ErroConversao&) {
    }
    invalido(QStringLiteral("Data e hora"), pacote);
}

QString booleano(bool valor)
{
    return valor ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

bool lerBooleano(QStringView pacote)
{
    // Empty text counts as false; TRUE and FALSE are accepted in any case, anything else throws.
    if (pacote.isEmpty() || pacote.compare(u"FALSE", Qt::CaseInsensitive) == 0)
        return false;
    if (pacote.compare(u"TRUE", Qt::CaseInsensitive) == 0)
        return true;
    throw ErroConversao(QStringLiteral("Valor lógico inválido: \"%1\"").arg(pacote.toString()));
}

QString dataParaTexto(QStringView pacote)
{
    const QDate d = lerData(pacote);
    return d.isValid() ? d.toString(u"dd/MM/yyyy") : QString();
}

QString textoParaData(QStringView texto)
{
    const QStringView limpo = texto.trimmed();
    if (limpo.isEmpty())
        return {};
    // Day and month may have one digit and the captures are reordered to year, month, day:
    // "5/3/2015" gives QDate(2015, 3, 5) and then "20150305".
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)"));
    const auto m = re.match(limpo);
    const QDate d = m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
    if (!d.isValid())
        invalido(QStringLiteral("Data"), texto);
    return data(d);
}

QString horaParaTexto(QStringView pacote)
{
    const QTime t = lerHora(pacote);
    return t.isValid() ? t.toString(u"hh:mm:ss") : QString();
}

QString textoParaHora(QStringView texto)
{
    const QStringView limpo = texto.trimmed();
    if (limpo.isEmpty())
        return {};
    // Seconds are optional and default to 0: "9:05" gives QTime(9, 5, 0), written as
    // "09:05:00000".
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2}):(\d{2})(?::(\d{2}))?$)"));
    const auto m = re.match(limpo);
    const QTime t = m.hasMatch() ? QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QTime();
    if (!t.isValid())
        invalido(QStringLiteral("Hora"), texto);
    return hora(t);
}

namespace {

// Parte inteira sem zeros à esquerda, mas nunca vazia.
QString inteiroLimpo(QStringView digitos)
{
    qsizetype i = 0;
    // The scan stops one short of the end, so "000" keeps a single "0" and "0042" becomes "42".
    while (i + 1 < digitos.size() && digitos[i] == u'0')
        ++i;
    return digitos.isEmpty() ? QStringLiteral("0") : digitos.sliced(i).toString();
}

QString montarDecimal(QStringView sinal, QStringView inteiro, QStringView fracao, QChar separador)
{
    QString saida;
    // Only a minus is kept; a leading "+" is dropped.
    if (sinal == u"-")
        saida += u'-';
    saida += inteiroLimpo(inteiro);
    // The fraction is copied as is, trailing zeros included; a point with no digits after it, as
    // in "5.", leaves no separator and gives "5".
    if (!fracao.isEmpty())
        saida += separador + fracao.toString();
    return saida;
}

} // namespace

QString decimalParaTexto(QStringView pacote)
{
    if (pacote.isEmpty())
        return {};
    // "-007.50" becomes "-7,50" and ".5" becomes "0,5"; a lone "." matches with both parts empty
    // and is rejected below.
    static const QRegularExpression re(QStringLiteral(R"(^([+-]?)(\d*)(?:\.(\d*))?$)"));
    const auto m = re.match(pacote);
    if (!m.hasMatch() || (m.capturedView(2).isEmpty() && m.capturedView(3).isEmpty()))
        invalido(QStringLiteral("Número"), pacote);
    return montarDecimal(m.capturedView(1), m.capturedView(2), m.capturedView(3), u',');
}

QString textoParaDecimal(QStringView texto)
{
    const QStringView limpo = texto.trimmed();
    if (limpo.isEmpty())
        return {};
    // Milhar com ponto só em grupos de três: "1.5" é engano de digitação, não um e meio.
    static const QRegularExpression re(QStringLiteral(R"(^([+-]?)(\d{1,3}(?:\.\d{3})+|\d*)(?:,(\d*))?$)"));
    const auto m = re.match(limpo);
    if (!m.hasMatch() || (m.capturedView(2).isEmpty() && m.capturedView(3).isEmpty()))
        invalido(QStringLiteral("Número"), texto);
    // captured makes a copy, so the thousands points can be stripped; the copy lives until
    // montarDecimal has read its view.
    const QString inteiro = m.captured(2).remove(u'.');
    return montarDecimal(m.capturedView(1), inteiro, m.capturedView(3), u'.');
}

} // namespace FormaPacote

} // namespace xanto
