/*
 * Builds the fixed-width fields of the Tribunal record lines and holds the text, date and
 * document-number helpers used around them. tipoCampo turns a type code into TipoCampo, and
 * RetAcrescentar appends one formatted field to a line: numbers padded with zeros on the left,
 * texts with spaces on the right, dates as aaaammdd and values with two decimals through Decimal's
 * parser. Ret wraps it to return a fresh string, with NDIR and V5 built apart. The remaining
 * functions pad, filter and validate strings, check CPF and CNPJ digits and delete files matching
 * a mask.
 */
#include "util/Funcoes.h"

#include "util/Decimal.h"
#include "util/Erros.h"
#include "util/Versao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace xanto {

namespace {

bool branco(QChar c) noexcept
{
    return c.unicode() <= u' ';
}

bool algarismo(QChar c) noexcept
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

QStringView aparado(QStringView s) noexcept
{
    qsizetype i = 0;
    qsizetype fim = s.size();
    while (i < fim && branco(s[i]))
        ++i;
    while (fim > i && branco(s[fim - 1]))
        --fim;
    return s.mid(i, fim - i);
}

// Does nothing for zero or negative counts, so callers may pass a width smaller than what they
// already wrote.
void acrescentarRepetido(QString& linha, qsizetype quantidade, QChar c)
{
    if (quantidade > 0)
        linha.resize(linha.size() + quantidade, c);
}

// Pontuação de CNPJ, CPF, inscrições e códigos que o Tribunal quer só com algarismos.
bool removidoEmNumero(QChar c) noexcept
{
    switch (c.unicode()) {
    case u' ':
    case u'.':
    case u'/':
    case u'x':
    case u'X':
    case u'-':
        return true;
    default:
        return false;
    }
}

// Letras acentuadas de Latin-1 que o Tribunal não aceita nos textos "C": índice = código - 0xC0;
// zero = o caractere fica como está (Å, Æ, Ð, ×, Ø, Ý, Þ, ß, å, æ, ð, ÷, ø, ý, þ, ÿ).
constexpr char16_t SemAcento[64] = {
    u'A', u'A', u'A', u'A', u'A', 0,    0,    u'C', // À Á Â Ã Ä Å Æ Ç
    u'E', u'E', u'E', u'E', u'I', u'I', u'I', u'I', // È É Ê Ë Ì Í Î Ï
    0,    u'N', u'O', u'O', u'O', u'O', u'O', 0,    // Ð Ñ Ò Ó Ô Õ Ö ×
    0,    u'U', u'U', u'U', u'U', 0,    0,    0,    // Ø Ù Ú Û Ü Ý Þ ß
    u'a', u'a', u'a', u'a', u'a', 0,    0,    u'c', // à á â ã ä å æ ç
    u'e', u'e', u'e', u'e', u'i', u'i', u'i', u'i', // è é ê ë ì í î ï
    0,    u'n', u'o', u'o', u'o', u'o', u'o', 0,    // ð ñ ò ó ô õ ö ÷
    0,    u'u', u'u', u'u', u'u', 0,    0,    0,    // ø ù ú û ü ý þ ÿ
};

// Line breaks and "&" become spaces and a backslash becomes a slash; accented Latin-1 letters with
// an entry in SemAcento lose their accent, and anything else is kept.
QChar limpo(QChar c) noexcept
{
    const char16_t u = c.unicode();
    switch (u) {
    case u'\n':
    case u'\r':
    case u'&':
        return QChar(u' ');
    case u'\\':
        return QChar(u'/');
    default:
        break;
    }
    if (u >= 0xC0 && u <= 0xFF && SemAcento[u - 0xC0] != 0)
        return QChar(SemAcento[u - 0xC0]);
    return c;
}

void acrescentarNumero(QString& linha, QStringView campo, int tamanho)
{
    if (tamanho <= 0)
        return;
    // The first pass counts kept characters, stopping at the width; the second appends that many
    // after the zero padding, so an overlong field keeps its leftmost digits: "12.345-6" with
    // width 8 gives "00123456".
    qsizetype mantidos = 0;
    for (QChar c : campo) {
        if (!removidoEmNumero(c) && ++mantidos == tamanho)
            break;
    }
    acrescentarRepetido(linha, tamanho - mantidos, QChar(u'0'));
    for (QChar c : campo) {
        if (mantidos == 0)
            break;
        if (!removidoEmNumero(c)) {
            linha.append(c);
            --mantidos;
        }
    }
}

void acrescentarTexto(QString& linha, QStringView campo, int tamanho, bool limpar)
{
    if (tamanho <= 0)
        return;
    // Texts are cut to the width or padded with spaces on the right; limpar only changes the
    // characters copied.
    const qsizetype usados = qMin<qsizetype>(campo.size(), tamanho);
    if (limpar) {
        for (qsizetype i = 0; i < usados; ++i)
            linha.append(limpo(campo[i]));
    } else {
        linha.append(campo.data(), usados);
    }
    acrescentarRepetido(linha, tamanho - usados, QChar(u' '));
}

// Lê 1 a `maximo` algarismos a partir de `i`; falso quando não há pelo menos `minimo`.
bool lerInteiro(QStringView s, qsizetype& i, int minimo, int maximo, int& valor) noexcept
{
    valor = 0;
    int lidos = 0;
    // Stops at the first non-digit or after `maximo` digits, leaving `i` on the next character for
    // the caller's separator test.
    while (i < s.size() && lidos < maximo && algarismo(s[i])) {
        valor = valor * 10 + (s[i].unicode() - u'0');
        ++i;
        ++lidos;
    }
    return lidos >= minimo;
}

int diasDoMes(int mes, int ano) noexcept
{
    static constexpr int Dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // mes must be 1 to 12, which lerData checks before calling.
    return mes == 2 && AnoBiSexto(ano) ? 29 : Dias[mes - 1];
}

// Data curta brasileira d/m/aaaa, opcionalmente seguida da hora (h:mm ou h:mm:ss) com que o
// acesso ao banco escreve os timestamps que não caem à meia-noite.
bool lerData(QStringView s, int& ano, int& mes, int& dia) noexcept
{
    qsizetype i = 0;
    if (!lerInteiro(s, i, 1, 2, dia) || i >= s.size() || s[i] != u'/')
        return false;
    ++i;
    if (!lerInteiro(s, i, 1, 2, mes) || i >= s.size() || s[i] != u'/')
        return false;
    ++i;
    const qsizetype inicioAno = i;
    // The year needs exactly four digits, so "1/2/24" is rejected.
    if (!lerInteiro(s, i, 4, 4, ano) || i - inicioAno != 4)
        return false;
    // The day is checked against the month length, so 29/02 is accepted only in leap years.
    if (ano < 1 || mes < 1 || mes > 12 || dia < 1 || dia > diasDoMes(mes, ano))
        return false;
    if (i == s.size())
        return true;

    // After the date only a space may follow, then any number of spaces and the time; seconds are
    // optional but, when present, need two digits.
    if (s[i] != u' ')
        return false;
    while (i < s.size() && s[i] == u' ')
        ++i;
    int hora = 0;
    int minuto = 0;
    int segundo = 0;
    if (!lerInteiro(s, i, 1, 2, hora) || i >= s.size() || s[i] != u':')
        return false;
    ++i;
    if (!lerInteiro(s, i, 2, 2, minuto))
        return false;
    if (i < s.size()) {
        if (s[i] != u':')
            return false;
        ++i;
        if (!lerInteiro(s, i, 2, 2, segundo))
            return false;
    }
    return i == s.size() && hora <= 23 && minuto <= 59 && segundo <= 59;
}

void acrescentarData(QString& linha, QStringView campo)
{
    const QStringView texto = aparado(campo);
    // A blank field becomes eight zeros, and a date always takes eight characters whatever the
    // field width.
    if (texto.isEmpty()) {
        acrescentarRepetido(linha, 8, QChar(u'0'));
        return;
    }
    int ano = 0;
    int mes = 0;
    int dia = 0;
    if (!lerData(texto, ano, mes, dia))
        throw ErroConversao(QStringLiteral("'%1' não é uma data válida").arg(campo));
    const char16_t aaaammdd[8] = {
        char16_t(u'0' + ano / 1000),     char16_t(u'0' + ano / 100 % 10),
        char16_t(u'0' + ano / 10 % 10),  char16_t(u'0' + ano % 10),
        char16_t(u'0' + mes / 10),       char16_t(u'0' + mes % 10),
        char16_t(u'0' + dia / 10),       char16_t(u'0' + dia % 10),
    };
    linha.append(reinterpret_cast<const QChar*>(aaaammdd), 8);
}

void acrescentarValor(QString& linha, QStringView campo, int tamanho)
{
    qint64 bruto = 0;
    // An empty field counts as zero; a field with only blanks is not empty and fails the parse.
    if (!campo.isEmpty() && !detalhe::lerDecimal(campo, bruto))
        throw ErroConversao(QStringLiteral("'%1' não é um número válido").arg(campo));
    // deBruto and arredondado can still throw ErroConversao; dividing the rounded raw value by 100
    // gives whole cents.
    const qint64 centavos = Decimal::deBruto(bruto).arredondado(2).bruto() / 100;
    // O sinal vem do valor já arredondado: um negativo que arredonda para zero sai 0.00.
    const bool negativo = centavos < 0;
    quint64 modulo = static_cast<quint64>(negativo ? -centavos : centavos);

    char16_t buffer[24];
    int p = 24;
    // Always writes two decimals and at least one integer digit, so 5 cents becomes "0.05".
    buffer[--p] = char16_t(u'0' + modulo % 10);
    modulo /= 10;
    buffer[--p] = char16_t(u'0' + modulo % 10);
    modulo /= 10;
    buffer[--p] = u'.';
    do {
        buffer[--p] = char16_t(u'0' + modulo % 10);
        modulo /= 10;
    } while (modulo != 0);
    const int algarismos = 24 - p;

    // O sinal ocupa o lugar do primeiro zero de preenchimento; quando o valor não deixa
    // zero nenhum, o sinal vem antes dele, sem sacrificar algarismo.
    if (negativo) {
        // Example: "-1,5" with width 8 gives centavos -150 and "1.50", then "-" and 8 - 1 - 4 = 3
        // zeros, so "-0001.50"; "1,5" gives "00001.50".
        linha.append(QChar(u'-'));
        acrescentarRepetido(linha, tamanho - 1 - algarismos, QChar(u'0'));
    } else {
        acrescentarRepetido(linha, tamanho - algarismos, QChar(u'0'));
    }
    linha.append(reinterpret_cast<const QChar*>(buffer + p), algarismos);
}

QString retNdir(QStringView campo, int tamanho)
{
    QString s;
    s.reserve(qMax<qsizetype>(campo.size(), tamanho) + 1);
    for (QChar c : campo) {
        if (c != u'.' && c != u',')
            s.append(c);
    }
    // Zeros are appended on the right until the length ignoring edge blanks reaches the width:
    // "12,5" with width 5 becomes "125" and then "12500".
    while (aparado(s).size() < tamanho)
        s.append(QChar(u'0'));
    return s;
}

QString retV5(QStringView campo)
{
    QString s = campo.toString();
    s.replace(u',', u'.');
    const qsizetype ponto = s.indexOf(u'.');
    // With a separator that is not the last character, the integer part is zero-padded to 10 and
    // at most five decimals follow the dot: "12,5" gives "0000000012.5". Without a separator the
    // whole text is padded and ".00000" appended.
    if (ponto >= 0 && ponto < s.size() - 1)
        return Zeroesq(s.left(ponto), 10) + s.mid(ponto, 6);
    return Zeroesq(s, 10) + QStringLiteral(".00000");
}

bool somenteAlgarismos(const QString& s) noexcept
{
    for (QChar c : s) {
        if (!algarismo(c))
            return false;
    }
    return true;
}

// Dígito verificador módulo 11 dos números da Receita Federal.
int digitoModulo11(int soma) noexcept
{
    const int resto = soma % 11;
    // Remainders 0 and 1 give digit 0; a sum of 162 leaves 8 and gives 3.
    return resto < 2 ? 0 : 11 - resto;
}

bool conferirDigitos(const QString& num, const int* pesos1, const int* pesos2, int base)
{
    if (num.size() != base + 2 || !somenteAlgarismos(num))
        return false;
    int soma1 = 0;
    int soma2 = 0;
    for (int i = 0; i < base; ++i) {
        const int n = num[i].unicode() - u'0';
        soma1 += pesos1[i] * n;
        soma2 += pesos2[i] * n;
    }
    const int d1 = digitoModulo11(soma1);
    // The second digit weighs the first with 2, the weight after the last of pesos2. For CPF
    // 11144477735 the first sum is 162, so d1 is 3; the second is 198 plus 6, leaving 6, so d2 is
    // 5.
    const int d2 = digitoModulo11(soma2 + 2 * d1);
    return num[base].unicode() - u'0' == d1 && num[base + 1].unicode() - u'0' == d2;
}

} // namespace

TipoCampo tipoCampo(QStringView tipo) noexcept
{
    // Dispatches on length first so only exact codes match; anything else, lowercase included, is
    // Outro.
    switch (tipo.size()) {
    case 1:
        switch (tipo[0].unicode()) {
        case u'N': return TipoCampo::N;
        case u'I': return TipoCampo::I;
        case u'S': return TipoCampo::S;
        case u'C': return TipoCampo::C;
        case u'D': return TipoCampo::D;
        case u'V': return TipoCampo::V;
        default: return TipoCampo::Outro;
        }
    case 2:
        return tipo == u"V5" ? TipoCampo::V5 : TipoCampo::Outro;
    case 4:
        return tipo == u"NDIR" ? TipoCampo::NDIR : TipoCampo::Outro;
    default:
        return TipoCampo::Outro;
    }
}

void RetAcrescentar(QString& linha, TipoCampo tipo, QStringView campo, int tamanho)
{
    switch (tipo) {
    case TipoCampo::N:
    case TipoCampo::I:
        acrescentarNumero(linha, campo, tamanho);
        return;
    case TipoCampo::S:
        acrescentarTexto(linha, campo, tamanho, false);
        return;
    case TipoCampo::C:
        acrescentarTexto(linha, campo, tamanho, true);
        return;
    case TipoCampo::D:
        acrescentarData(linha, campo);
        return;
    case TipoCampo::V:
        acrescentarValor(linha, campo, tamanho);
        return;
    case TipoCampo::NDIR:
        linha.append(retNdir(campo, tamanho));
        return;
    case TipoCampo::V5:
        linha.append(retV5(campo));
        return;
    case TipoCampo::Outro:
        // Unknown types append the field unchanged, with no padding or cut.
        linha.append(campo);
        return;
    }
}

QString Ret(TipoCampo tipo, const QString& Campo, int Tamanho)
{
    // Outro, NDIR and V5 return their own string directly; every other type goes through
    // RetAcrescentar on a reserved string.
    switch (tipo) {
    case TipoCampo::Outro:
        return Campo;
    case TipoCampo::NDIR:
        return retNdir(Campo, Tamanho);
    case TipoCampo::V5:
        return retV5(Campo);
    default: {
        QString resultado;
        // Basta para qualquer campo; "V" passa da largura só quando o valor não cabe.
        resultado.reserve(qMax(Tamanho, 0) + 24);
        RetAcrescentar(resultado, tipo, Campo, Tamanho);
        return resultado;
    }
    }
}

QString Ret(const QString& Tipo, const QString& Campo, int Tamanho)
{
    return Ret(tipoCampo(Tipo), Campo, Tamanho);
}

QString Zeroesq(const QString& Campo, int Tamanho)
{
    // Longer fields are returned as they are, never cut.
    if (Campo.size() >= Tamanho)
        return Campo;
    return QString(Tamanho - Campo.size(), QChar(u'0')) + Campo;
}

QString Vazio(const QString& Campo, int Tamanho)
{
    // Pads with spaces on the right; as in Zeroesq, a longer field is not cut.
    if (Campo.size() >= Tamanho)
        return Campo;
    QString s = Campo;
    s.resize(Tamanho, QChar(u' '));
    return s;
}

QString Replic(int Qtd, QChar Carac)
{
    return Qtd > 0 ? QString(Qtd, Carac) : QString();
}

QString StrZero(const QString& Texto, int Casas)
{
    // Only the digits count: "12-3" with 5 places gives "00123", and a longer digit string keeps
    // its rightmost digits.
    const QString digitos = OnlyDigit(Texto);
    if (Casas <= 0)
        return QString();
    if (digitos.size() >= Casas)
        return digitos.right(Casas);
    return Replic(Casas - int(digitos.size()), QChar(u'0')) + digitos;
}

QString Right(const QString& InString, quint8 NumChars)
{
    // NumChars is a quint8, so at most 255 characters are kept.
    return InString.size() <= NumChars ? InString : InString.right(NumChars);
}

QString Upper(const QString& InString)
{
    QString s = InString;
    // Only ASCII a to z are converted; accented letters stay as they are.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u >= u'a' && u <= u'z')
            s[i] = QChar(char16_t(u - (u'a' - u'A')));
    }
    return s;
}

QString OnlyDigit(const QString& InString)
{
    QString s;
    s.reserve(InString.size());
    for (QChar c : InString) {
        if (algarismo(c))
            s.append(c);
    }
    return s;
}

bool IsDigit(const QString& Campo)
{
    return !Campo.isEmpty() && QStringView(u"0123456789").contains(Campo);
}

QString TiraEnter(const QString& STexto)
{
    QString s = STexto;
    s.remove(QChar(u'\r'));
    s.remove(QChar(u'\n'));
    return s;
}

bool Empty(const QString& InString)
{
    // Only the space counts as blank, and an empty string is empty too.
    for (QChar c : InString) {
        if (c != u' ')
            return false;
    }
    return true;
}

bool VazioAparado(QStringView texto) noexcept
{
    return aparado(texto).isEmpty();
}

QString Aparado(QStringView texto)
{
    return aparado(texto).toString();
}

QString IifStr(bool Quest, const QString& Var1, const QString& Var2)
{
    return Quest ? Var1 : Var2;
}

QString PEGA_NUMERICO(const QString& CAMPO)
{
    return OnlyDigit(CAMPO);
}

bool VALIDA_CPF_CNPJ(const QString& CAMPO)
{
    const QString digitos = PEGA_NUMERICO(CAMPO);
    // Com 10 ou 13 algarismos o número quase sempre perdeu o zero da frente ao passar por
    // um campo numérico; repõe-se o zero e confere-se o número completo.
    switch (digitos.size()) {
    case 10:
        return Cpf(QChar(u'0') + digitos);
    case 11:
        return Cpf(digitos);
    case 13:
        return Cgc(QChar(u'0') + digitos);
    case 14:
        return Cgc(digitos);
    default:
        return false;
    }
}

bool Cpf(const QString& Num)
{
    static constexpr int Pesos1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int Pesos2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3};
    return conferirDigitos(Num, Pesos1, Pesos2, 9);
}

bool Cgc(const QString& Num)
{
    static constexpr int Pesos1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int Pesos2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    return conferirDigitos(Num, Pesos1, Pesos2, 12);
}

QString PegaDia(const QString& Mes, const QString& Ano)
{
    // The month must be written with two digits, "01" to "12"; anything else returns an empty
    // string, and the year is only parsed, and may throw, for "02".
    static constexpr QStringView Trinta_e_um[] = {u"01", u"03", u"05", u"07", u"08", u"10", u"12"};
    static constexpr QStringView Trinta[] = {u"04", u"06", u"09", u"11"};
    for (QStringView m : Trinta_e_um) {
        if (Mes == m)
            return QStringLiteral("31");
    }
    for (QStringView m : Trinta) {
        if (Mes == m)
            return QStringLiteral("30");
    }
    if (Mes != u"02")
        return QString();
    bool ok = false;
    const int ano = Ano.trimmed().toInt(&ok);
    if (!ok)
        throw ErroConversao(QStringLiteral("'%1' não é um número inteiro válido").arg(Ano));
    return AnoBiSexto(ano) ? QStringLiteral("29") : QStringLiteral("28");
}

bool AnoBiSexto(int Year)
{
    // Gregorian rule: 1900 is not a leap year, 2000 is.
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

QString GetBuildInfo()
{
    return QStringLiteral(XANTO_VERSAO);
}

void ApagaArquivos(const QString& DirMask)
{
    const QFileInfo info(DirMask);
    QString mascara = info.fileName();
    if (mascara.isEmpty())
        return;
    // No Windows "*.*" também pega arquivos sem extensão; o filtro do Qt exigiria o ponto.
    if (mascara == u"*.*")
        mascara = QStringLiteral("*");
    const QDir pasta(info.path());
    // QDir::Files with Hidden lists hidden files too but never folders.
    const QStringList nomes = pasta.entryList({mascara}, QDir::Files | QDir::Hidden);
    for (const QString& nome : nomes)
        QFile::remove(pasta.filePath(nome)); // arquivo preso ou somente leitura fica onde está
}

} // namespace xanto
