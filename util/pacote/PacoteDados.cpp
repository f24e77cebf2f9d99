#include "util/pacote/PacoteDados.h"

#include "util/Erros.h"
#include "util/GravacaoInteira.h"
#include "util/Win1252.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace xanto {
namespace {

const QString kRaiz = QStringLiteral("DATAPACKET");
const QString kMetadados = QStringLiteral("METADATA");
const QString kCampos = QStringLiteral("FIELDS");
const QString kCampo = QStringLiteral("FIELD");
const QString kParametros = QStringLiteral("PARAMS");
const QString kDados = QStringLiteral("ROWDATA");
const QString kLinha = QStringLiteral("ROW");
const QString kNomeCampo = QStringLiteral("attrname");
const QString kTipoCampo = QStringLiteral("fieldtype");
const QString kLargura = QStringLiteral("WIDTH");
const QString kEstadoLinha = QStringLiteral("RowState");
// Registro de alterações da tabela em memória: só faz sentido junto do RowState, que não gravamos.
const QString kRegistroAlteracoes = QStringLiteral("CHANGE_LOG");

QString nativo(const QString& caminho)
{
    return QDir::toNativeSeparators(caminho);
}

[[noreturn]] void arquivoInvalido(const QString& caminho, const QString& detalhe)
{
    throw Erro(QStringLiteral("Arquivo XML inválido: %1 (%2)").arg(nativo(caminho), detalhe));
}

// ---------------------------------------------------------------------------
// Codificação
// ---------------------------------------------------------------------------

// Valor de encoding="..." da declaração XML, lido direto dos bytes (a declaração é sempre ASCII).
QString codificacaoDeclarada(const QByteArray& bytes)
{
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype fim = bytes.indexOf("?>");
    if (fim < 0)
        return {};
    static const QRegularExpression re(QStringLiteral(R"(\sencoding\s*=\s*(["'])([^"']*)\1)"));
    const auto achado = re.match(QString::fromLatin1(bytes.left(fim)));
    return achado.hasMatch() ? achado.captured(2).trimmed().toLower() : QString();
}

std::optional<QString> decodificarEstrito(QStringDecoder& decodificador, QByteArrayView bytes)
{
    QString texto = decodificador.decode(bytes);
    if (decodificador.hasError())
        return std::nullopt;
    return texto;
}

std::optional<QString> utf8Estrito(QByteArrayView bytes)
{
    QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return decodificarEstrito(decodificador, bytes);
}

bool ehWin1252(const QString& nome)
{
    // ISO-8859-1 declarado em arquivo feito no Windows quase sempre é 1252 (aspas curvas, travessão,
    // euro nos bytes 0x80..0x9F, que no Latin-1 seriam controles): lido como 1252, como fazem os navegadores.
    static const QStringList nomes = {
        QStringLiteral("windows-1252"), QStringLiteral("cp1252"), QStringLiteral("x-cp1252"),
        QStringLiteral("1252"), QStringLiteral("win1252"), QStringLiteral("iso-8859-1"),
        QStringLiteral("iso8859-1"), QStringLiteral("iso_8859-1"), QStringLiteral("latin1"),
        QStringLiteral("latin-1"), QStringLiteral("l1"), QStringLiteral("us-ascii"), QStringLiteral("ascii")};
    return nomes.contains(nome);
}

QString decodificarArquivo(const QByteArray& bytes, const QString& caminho)
{
    const auto falhou = [&](const QString& nome) -> QString {
        arquivoInvalido(caminho, QStringLiteral("o conteúdo não está na codificação %1").arg(nome));
    };

    // Marca de ordem de bytes manda sobre a declaração.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        auto texto = utf8Estrito(QByteArrayView(bytes).sliced(3));
        return texto ? *texto : falhou(QStringLiteral("UTF-8"));
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool le = bytes.startsWith("\xFF\xFE");
        QStringDecoder decodificador(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        auto texto = decodificarEstrito(decodificador, QByteArrayView(bytes).sliced(2));
        return texto ? *texto : falhou(QStringLiteral("UTF-16"));
    }

    const QString declarada = codificacaoDeclarada(bytes);
    if (declarada.isEmpty()) {
        // Sem declaração o XML é UTF-8; arquivo salvo por programa ANSI do Windows não passa nessa
        // conferência e é lido na página do sistema contábil.
        auto texto = utf8Estrito(bytes);
        return texto ? *texto : Win1252::decodificar(bytes);
    }
    if (declarada == u"utf-8" || declarada == u"utf8") {
        auto texto = utf8Estrito(bytes);
        return texto ? *texto : falhou(QStringLiteral("UTF-8"));
    }
    if (ehWin1252(declarada))
        return Win1252::decodificar(bytes);

    QStringDecoder decodificador(declarada.toLatin1().constData());
    if (!decodificador.isValid())
        arquivoInvalido(caminho, QStringLiteral("codificação não suportada: %1").arg(declarada));
    auto texto = decodificarEstrito(decodificador, bytes);
    return texto ? *texto : falhou(declarada);
}

// ---------------------------------------------------------------------------
// Gravação
// ---------------------------------------------------------------------------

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

bool nomeXmlValido(const QString& nome)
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

// ---------------------------------------------------------------------------
// Leitura
// ---------------------------------------------------------------------------

class Leitor {
public:
    explicit Leitor(const QString& texto) : m_xml(texto) {}

    QList<CampoPacote> campos;
    QList<AtributoPacote> parametros;
    QList<QList<PacoteDados::Valor>> linhas;

    // Falso com a descrição do problema em erro().
    bool ler()
    {
        if (!m_xml.readNextStartElement()) {
            if (!m_xml.hasError())
                m_xml.raiseError(QStringLiteral("arquivo sem elemento raiz"));
            return false;
        }
        if (m_xml.name() != kRaiz) {
            m_xml.raiseError(QStringLiteral("elemento raiz <%1> no lugar de <%2>").arg(m_xml.name().toString(), kRaiz));
            return false;
        }
        bool temMetadados = false;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == kMetadados) {
                lerMetadados();
                temMetadados = true;
            } else if (m_xml.name() == kDados) {
                if (!temMetadados) {
                    m_xml.raiseError(QStringLiteral("<%1> antes de <%2>").arg(kDados, kMetadados));
                    return false;
                }
                lerLinhas();
            } else {
                m_xml.skipCurrentElement();
            }
        }
        if (!m_xml.hasError() && !temMetadados)
            m_xml.raiseError(QStringLiteral("pacote sem a definição dos campos (<%1>)").arg(kMetadados));
        // Lê até o fim para apontar conteúdo quebrado depois da raiz.
        while (!m_xml.atEnd() && !m_xml.hasError())
            m_xml.readNext();
        return !m_xml.hasError();
    }

    QString erro() const
    {
        QString motivo;
        switch (m_xml.error()) {
        case QXmlStreamReader::PrematureEndOfDocumentError:
            motivo = QStringLiteral("fim inesperado do arquivo");
            break;
        case QXmlStreamReader::NotWellFormedError:
        case QXmlStreamReader::UnexpectedElementError:
            motivo = QStringLiteral("XML mal formado: %1").arg(m_xml.errorString());
            break;
        default:
            motivo = m_xml.errorString();
        }
        return QStringLiteral("linha %1: %2").arg(QString::number(m_xml.lineNumber()), motivo);
    }

private:
    void lerMetadados()
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == kCampos) {
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name() == kCampo)
                        lerCampo();
                    else
                        m_xml.skipCurrentElement();
                }
            } else if (m_xml.name() == kParametros) {
                parametros.clear();
                for (const auto& a : m_xml.attributes())
                    parametros.append({a.qualifiedName().toString(), a.value().toString()});
                m_xml.skipCurrentElement();
            } else {
                m_xml.skipCurrentElement();
            }
        }
    }

    void lerCampo()
    {
        CampoPacote campo;
        bool temNome = false;
        bool temTipo = false;
        for (const auto& a : m_xml.attributes()) {
            const auto nome = a.qualifiedName();
            if (nome == kNomeCampo) {
                campo.nome = a.value().toString();
                temNome = true;
            } else if (nome == kTipoCampo) {
                campo.tipo = a.value().toString();
                temTipo = true;
            } else if (nome == kLargura) {
                bool ok = false;
                campo.largura = a.value().toInt(&ok);
                if (!ok || campo.largura < 0) {
                    m_xml.raiseError(QStringLiteral("largura inválida \"%1\" no campo %2")
                                         .arg(a.value().toString(), m_xml.attributes().value(kNomeCampo).toString()));
                    return;
                }
            } else {
                campo.atributos.append({nome.toString(), a.value().toString()});
            }
        }
        if (!temNome || campo.nome.isEmpty()) {
            m_xml.raiseError(QStringLiteral("campo sem nome (%1)").arg(kNomeCampo));
            return;
        }
        if (!temTipo) {
            m_xml.raiseError(QStringLiteral("campo %1 sem tipo (%2)").arg(campo.nome, kTipoCampo));
            return;
        }
        if (coluna(campo.nome) >= 0) {
            m_xml.raiseError(QStringLiteral("campo %1 repetido").arg(campo.nome));
            return;
        }
        // Parâmetros e definições aninhadas do campo não interessam a este sistema.
        m_xml.skipCurrentElement();
        m_colunas.insert(campo.nome, campos.size());
        campos.append(std::move(campo));
    }

    // Nome do atributo da linha igual ao do campo; sem distinção de caixa só se não achar igual.
    qsizetype coluna(QStringView nome) const
    {
        const qsizetype exata = m_colunas.value(nome.toString(), -1);
        if (exata >= 0)
            return exata;
        for (qsizetype i = 0; i < campos.size(); ++i)
            if (campos[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    void lerLinhas()
    {
        const qsizetype quantidade = campos.size();
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != kLinha) {
                m_xml.skipCurrentElement();
                continue;
            }
            QList<PacoteDados::Valor> valores(quantidade);
            for (const auto& a : m_xml.attributes()) {
                const auto nome = a.qualifiedName();
                if (nome == kEstadoLinha)
                    continue;
                const qsizetype c = coluna(nome);
                if (c >= 0)
                    valores[c] = a.value().toString();
            }
            linhas.append(std::move(valores));
            m_xml.skipCurrentElement();
        }
    }

    QXmlStreamReader m_xml;
    QHash<QString, qsizetype> m_colunas;
};

} // namespace

// ---------------------------------------------------------------------------

QString CampoPacote::atributo(QAnyStringView nomeAtributo) const
{
    for (const auto& [nome, valor] : atributos)
        if (QAnyStringView::compare(nome, nomeAtributo, Qt::CaseInsensitive) == 0)
            return valor;
    return {};
}

PacoteDados PacoteDados::ler(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.exists())
        throw Erro(QStringLiteral("Arquivo não encontrado: %1").arg(nativo(caminho)));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler o arquivo: %1 (%2)").arg(nativo(caminho), arquivo.errorString()));
    const QByteArray bytes = arquivo.readAll();
    if (arquivo.error() != QFileDevice::NoError)
        throw Erro(QStringLiteral("Não foi possível ler o arquivo: %1 (%2)").arg(nativo(caminho), arquivo.errorString()));
    arquivo.close();

    Leitor leitor(decodificarArquivo(bytes, caminho));
    if (!leitor.ler())
        arquivoInvalido(caminho, leitor.erro());
    PacoteDados pacote;
    pacote.m_campos = std::move(leitor.campos);
    pacote.m_parametros = std::move(leitor.parametros);
    pacote.m_linhas = std::move(leitor.linhas);
    return pacote;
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

const CampoPacote& PacoteDados::campo(qsizetype coluna) const
{
    if (coluna < 0 || coluna >= m_campos.size())
        throw Erro(QStringLiteral("Coluna %1 fora do pacote (%2 campos)")
                       .arg(QString::number(coluna), QString::number(m_campos.size())));
    return m_campos[coluna];
}

const CampoPacote& PacoteDados::campo(QAnyStringView nome) const
{
    return m_campos[colunaOuErro(nome)];
}

qsizetype PacoteDados::indiceCampo(QAnyStringView nome) const noexcept
{
    for (qsizetype i = 0; i < m_campos.size(); ++i)
        if (QAnyStringView::compare(m_campos[i].nome, nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype PacoteDados::colunaOuErro(QAnyStringView nome) const
{
    const qsizetype coluna = indiceCampo(nome);
    if (coluna < 0)
        throw Erro(QStringLiteral("Campo não encontrado no pacote: %1").arg(nome.toString()));
    return coluna;
}

void PacoteDados::conferirLinha(qsizetype linha) const
{
    if (linha < 0 || linha >= m_linhas.size())
        throw Erro(QStringLiteral("Linha %1 fora do pacote (%2 linhas)")
                       .arg(QString::number(linha), QString::number(m_linhas.size())));
}

qsizetype PacoteDados::adicionarCampo(const CampoPacote& novo)
{
    if (!nomeXmlValido(novo.nome))
        throw Erro(QStringLiteral("Nome de campo inválido: \"%1\"").arg(novo.nome));
    if (temCampo(novo.nome))
        throw Erro(QStringLiteral("Campo repetido no pacote: %1").arg(novo.nome));
    m_campos.append(novo);
    for (auto& linha : m_linhas)
        linha.append(std::nullopt);
    return m_campos.size() - 1;
}

qsizetype PacoteDados::adicionarCampo(const QString& nome, const QString& tipo, int largura)
{
    return adicionarCampo(CampoPacote{nome, tipo, largura, {}});
}

qsizetype PacoteDados::adicionarLinha()
{
    m_linhas.append(QList<Valor>(m_campos.size()));
    return m_linhas.size() - 1;
}

qsizetype PacoteDados::adicionarLinha(const QList<Valor>& valores)
{
    if (valores.size() > m_campos.size())
        throw Erro(QStringLiteral("Linha com %1 valores para %2 campos")
                       .arg(QString::number(valores.size()), QString::number(m_campos.size())));
    const qsizetype linha = adicionarLinha();
    for (qsizetype i = 0; i < valores.size(); ++i)
        definirNaColuna(linha, i, valores[i]);
    return linha;
}

void PacoteDados::removerLinha(qsizetype linha)
{
    conferirLinha(linha);
    m_linhas.removeAt(linha);
}

PacoteDados::Valor PacoteDados::valor(qsizetype linha, QAnyStringView nome) const
{
    return valorNaColuna(linha, colunaOuErro(nome));
}

PacoteDados::Valor PacoteDados::valorNaColuna(qsizetype linha, qsizetype coluna) const
{
    conferirLinha(linha);
    campo(coluna);
    return m_linhas[linha][coluna];
}

void PacoteDados::definir(qsizetype linha, QAnyStringView nome, Valor novo)
{
    definirNaColuna(linha, colunaOuErro(nome), std::move(novo));
}

void PacoteDados::definirNaColuna(qsizetype linha, qsizetype coluna, Valor novo)
{
    conferirLinha(linha);
    const CampoPacote& c = campo(coluna);
    if (novo && c.largura > 0 && novo->size() > c.largura && c.tipo.compare(u"string", Qt::CaseInsensitive) == 0) {
        qsizetype corte = c.largura;
        if (novo->at(corte - 1).isHighSurrogate()) // não parte um caractere fora do plano básico ao meio
            --corte;
        novo->truncate(corte);
    }
    m_linhas[linha][coluna] = std::move(novo);
}

// ---------------------------------------------------------------------------
// Conversões
// ---------------------------------------------------------------------------

namespace FormaPacote {
namespace {

[[noreturn]] void invalido(const QString& oque, QStringView texto)
{
    throw ErroConversao(QStringLiteral("%1 inválida: \"%2\"").arg(oque, texto.toString()));
}

} // namespace

QString data(const QDate& d)
{
    return d.isValid() ? d.toString(u"yyyyMMdd") : QString();
}

QDate lerData(QStringView pacote)
{
    if (pacote.isEmpty())
        return {};
    static const QRegularExpression re(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})$)"));
    const auto m = re.match(pacote);
    const QDate d = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
    if (!d.isValid())
        invalido(QStringLiteral("Data"), pacote);
    return d;
}

QString hora(const QTime& t)
{
    return t.isValid() ? t.toString(u"hh:mm:sszzz") : QString();
}

QTime lerHora(QStringView pacote)
{
    if (pacote.isEmpty())
        return {};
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
    try {
        if (t < 0)
            return QDateTime(lerData(pacote), QTime(0, 0));
        const QDate d = lerData(pacote.left(t));
        const QTime h = lerHora(pacote.sliced(t + 1));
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
    while (i + 1 < digitos.size() && digitos[i] == u'0')
        ++i;
    return digitos.isEmpty() ? QStringLiteral("0") : digitos.sliced(i).toString();
}

QString montarDecimal(QStringView sinal, QStringView inteiro, QStringView fracao, QChar separador)
{
    QString saida;
    if (sinal == u"-")
        saida += u'-';
    saida += inteiroLimpo(inteiro);
    if (!fracao.isEmpty())
        saida += separador + fracao.toString();
    return saida;
}

} // namespace

QString decimalParaTexto(QStringView pacote)
{
    if (pacote.isEmpty())
        return {};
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
    const QString inteiro = m.captured(2).remove(u'.');
    return montarDecimal(m.capturedView(1), inteiro, m.capturedView(3), u'.');
}

} // namespace FormaPacote

} // namespace xanto
