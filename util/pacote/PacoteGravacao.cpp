// A gravação de um pacote de dados: sempre UTF-8, o que o XML 1.0 não representa trocado por "?",
// e o arquivo gravado inteiro ou nada.
#include "util/pacote/PacoteDados.h"
#include "util/pacote/PacoteInterno.h"

#include "util/Erros.h"
#include "util/GravacaoInteira.h"

#include <QXmlStreamWriter>

namespace xanto {

using namespace pacote;

namespace {

bool caractereXmlValido(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// O XML 1.0 não tem como representar controles como 0x01 nem em referência numérica; um desses vindo
// de um histórico da base deixaria o arquivo ilegível. Trocados por '?', como o resto do sistema faz
// com o que não cabe na página de código.
QString textoGravavel(const QString& texto)
{
    const qsizetype n = texto.size();
    qsizetype i = 0;
    const auto proximo = [&](qsizetype& pos, char32_t& c) -> int {
        const char16_t u = texto[pos].unicode();
        if (QChar::isHighSurrogate(u) && pos + 1 < n && QChar::isLowSurrogate(texto[pos + 1].unicode())) {
            c = QChar::surrogateToUcs4(u, texto[pos + 1].unicode());
            return 2;
        }
        c = QChar::isSurrogate(u) ? 0xFFFF : u; // substituto solto: inválido
        return 1;
    };
    for (; i < n;) {
        char32_t c;
        const int passo = proximo(i, c);
        if (!caractereXmlValido(c))
            break;
        i += passo;
    }
    if (i == n)
        return texto;

    QString saida = texto.left(i);
    saida.reserve(n);
    while (i < n) {
        char32_t c;
        const int passo = proximo(i, c);
        if (caractereXmlValido(c))
            saida.append(QStringView(texto).sliced(i, passo));
        else
            saida.append(u'?');
        i += passo;
    }
    return saida;
}

} // namespace

bool pacote::nomeXmlValido(const QString& nome)
{
    if (nome.isEmpty())
        return false;
    const QChar primeiro = nome.front();
    if (!primeiro.isLetter() && primeiro != u'_')
        return false;
    for (const QChar c : nome)
        if (!c.isLetterOrNumber() && !c.isMark() && c != u'_' && c != u'-' && c != u'.')
            return false;
    return true;
}

void PacoteDados::gravar(const QString& caminho) const
{
    for (const auto& c : m_campos)
        if (!nomeXmlValido(c.nome))
            throw Erro(QStringLiteral("Nome de campo inválido para gravar o arquivo %1: \"%2\"").arg(nativo(caminho), c.nome));

    const auto falhou = [&](const QString& motivo) {
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo: %1 (%2)").arg(nativo(caminho), motivo));
    };

    // Montado na memória (o log e as listas do tribunal são pequenos) e gravado inteiro ou nada.
    QByteArray conteudo;
    QXmlStreamWriter xml(&conteudo); // sempre UTF-8 sobre um dispositivo
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(kRaiz);
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));

    xml.writeStartElement(kMetadados);
    xml.writeStartElement(kCampos);
    for (const auto& c : m_campos) {
        xml.writeEmptyElement(kCampo);
        xml.writeAttribute(kNomeCampo, c.nome);
        xml.writeAttribute(kTipoCampo, c.tipo);
        for (const auto& [nome, valor] : c.atributos)
            if (nomeXmlValido(nome))
                xml.writeAttribute(nome, textoGravavel(valor));
        if (c.largura > 0)
            xml.writeAttribute(kLargura, QString::number(c.largura));
    }
    xml.writeEndElement(); // FIELDS
    xml.writeEmptyElement(kParametros);
    for (const auto& [nome, valor] : m_parametros)
        if (nomeXmlValido(nome) && nome.compare(kRegistroAlteracoes, Qt::CaseInsensitive) != 0)
            xml.writeAttribute(nome, textoGravavel(valor));
    xml.writeEndElement(); // METADATA

    xml.writeStartElement(kDados);
    for (const auto& linha : m_linhas) {
        xml.writeEmptyElement(kLinha);
        for (qsizetype i = 0; i < m_campos.size(); ++i)
            if (i < linha.size() && linha[i])
                xml.writeAttribute(m_campos[i].nome, textoGravavel(*linha[i]));
    }
    xml.writeEndElement(); // ROWDATA
    xml.writeEndElement(); // DATAPACKET
    xml.writeEndDocument();

    if (xml.hasError())
        falhou(QStringLiteral("erro ao montar o XML"));
    const QString motivo = gravarInteiro(caminho, conteudo);
    if (!motivo.isEmpty())
        falhou(motivo);
}

} // namespace xanto
