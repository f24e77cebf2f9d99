// Os valores das colunas no texto que o formatador dos arquivos REM espera: data dd/mm/aaaa,
// número exato com vírgula decimal e sem zeros decimais sobrando, texto no conjunto de caracteres
// da coluna.
#include "db/FirebirdInterno.h"

#include "util/Win1252.h"

#include <QLocale>

#include <cstring>

using namespace Firebird;

namespace xanto::db::interno {
namespace {

// Inteiro escalado (NUMERIC/DECIMAL) em texto decimal exato: 1250 com escala -2 -> "12,5".
QString decimalEscalado(qint64 valor, int escala)
{
    if (escala >= 0) {
        QString s = QString::number(valor);
        if (valor != 0)
            s.append(QString(escala, QLatin1Char('0')));
        return s;
    }
    const bool negativo = valor < 0;
    // Valor absoluto em unsigned para não estourar no mínimo de int64.
    quint64 abs = negativo ? quint64(0) - quint64(valor) : quint64(valor);
    QString digitos = QString::number(abs);
    const int casas = -escala;
    if (digitos.size() <= casas)
        digitos.prepend(QString(casas - digitos.size() + 1, QLatin1Char('0')));
    QString inteiro = digitos.left(digitos.size() - casas);
    QString fracao = digitos.mid(digitos.size() - casas);
    while (!fracao.isEmpty() && fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    QString s;
    if (negativo && (abs != 0))
        s.append(QLatin1Char('-'));
    s.append(inteiro);
    if (!fracao.isEmpty()) {
        s.append(QLatin1Char(','));
        s.append(fracao);
    }
    return s;
}

QString textoDouble(double v)
{
    QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString dataTexto(Cliente* cli, ISC_DATE data)
{
    unsigned a = 0, m = 0, d = 0;
    cli->util->decodeDate(data, &a, &m, &d);
    QString s;
    s.reserve(10);
    s.append(QChar(u'0' + d / 10)).append(QChar(u'0' + d % 10)).append(QLatin1Char('/'));
    s.append(QChar(u'0' + m / 10)).append(QChar(u'0' + m % 10)).append(QLatin1Char('/'));
    s.append(QStringLiteral("%1").arg(a, 4, 10, QLatin1Char('0')));
    return s;
}

QString horaTexto(Cliente* cli, ISC_TIME hora)
{
    unsigned h = 0, mi = 0, se = 0, fr = 0;
    cli->util->decodeTime(hora, &h, &mi, &se, &fr);
    return QStringLiteral("%1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(mi, 2, 10, QLatin1Char('0'))
        .arg(se, 2, 10, QLatin1Char('0'));
}

} // namespace

QString decodificarTexto(const Coluna& c, const char* p, int n)
{
    if (c.charset == kCharsetUtf8)
        return QString::fromUtf8(p, n);
    // WIN1252 e também NONE: as bases antigas do sistema guardam texto Windows-1252 em colunas NONE.
    return Win1252::decodificar(QByteArrayView(p, n));
}

QString textoDoValor(Cliente* cli, const Coluna& c, const unsigned char* p)
{
    switch (c.tipo) {
    case SQL_TEXT: {
        QString t = decodificarTexto(c, reinterpret_cast<const char*>(p), int(c.tamanho));
        if (c.charset == kCharsetUtf8) {
            // CHAR(n) chega com 4n bytes completados por espaços: volta aos n caracteres.
            const qsizetype n = qsizetype(c.tamanho / 4);
            qsizetype fim = t.size();
            while (fim > n && t.at(fim - 1) == QLatin1Char(' '))
                --fim;
            t.truncate(fim);
        }
        return t;
    }
    case SQL_VARYING: {
        unsigned short len = 0;
        std::memcpy(&len, p, sizeof(len));
        return decodificarTexto(c, reinterpret_cast<const char*>(p + sizeof(len)), len);
    }
    case SQL_SHORT: {
        ISC_SHORT v;
        std::memcpy(&v, p, sizeof(v));
        return decimalEscalado(v, c.escala);
    }
    case SQL_LONG: {
        ISC_LONG v;
        std::memcpy(&v, p, sizeof(v));
        return decimalEscalado(v, c.escala);
    }
    case SQL_INT64: {
        ISC_INT64 v;
        std::memcpy(&v, p, sizeof(v));
        return decimalEscalado(v, c.escala);
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof(v));
        return textoDouble(double(v));
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof(v));
        return textoDouble(v);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        std::memcpy(&v, p, sizeof(v));
        return dataTexto(cli, v);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v;
        std::memcpy(&v, p, sizeof(v));
        return horaTexto(cli, v);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v;
        std::memcpy(&v, p, sizeof(v));
        QString s = dataTexto(cli, v.timestamp_date);
        // Meia-noite some, como na data curta do sistema: o formatador lê só a data.
        if (v.timestamp_time != 0)
            s += QLatin1Char(' ') + horaTexto(cli, v.timestamp_time);
        return s;
    }
    case SQL_BOOLEAN:
        return *p ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return {};
    }
}

} // namespace xanto::db::interno
