// A leitura de um pacote de dados: a codificação do arquivo (marca de ordem de bytes, declaração,
// ou UTF-8 e, se não for, a página do sistema contábil), os campos e as linhas.
#include "util/pacote/PacoteDados.h"
#include "util/pacote/PacoteInterno.h"

#include "util/Erros.h"
#include "util/Win1252.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace xanto {

using namespace pacote;

namespace pacote {

// Converts the path to the platform's separators for the messages built here and in gravar.
QString nativo(const QString& caminho)
{
    return QDir::toNativeSeparators(caminho);
}

// Always throws Erro, so callers such as the lambda in decodificarArquivo can declare a return
// type without ever returning.
[[noreturn]] void arquivoInvalido(const QString& caminho, const QString& detalhe)
{
    throw Erro(QStringLiteral("Arquivo XML inválido: %1 (%2)").arg(nativo(caminho), detalhe));
}

} // namespace pacote

namespace {

// Valor de encoding="..." da declaração XML, lido direto dos bytes (a declaração é sempre ASCII).
QString codificacaoDeclarada(const QByteArray& bytes)
{
    // A declaration only counts at the very first byte. A BOM is handled before this is called,
    // and whitespace before "<?xml" hides the declaration, so such a file takes the undeclared
    // branch.
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype fim = bytes.indexOf("?>");
    if (fim < 0)
        return {};
    // Accepts either quote type and needs the same one to close, through the backreference. For
    // example, encoding='ISO-8859-1' yields "iso-8859-1" after trimming and lowering.
    static const QRegularExpression re(QStringLiteral(R"(\sencoding\s*=\s*(["'])([^"']*)\1)"));
    // Latin-1 maps each byte to one character, so non-ASCII bytes in the declaration cannot make
    // this step fail.
    const auto achado = re.match(QString::fromLatin1(bytes.left(fim)));
    return achado.hasMatch() ? achado.captured(2).trimmed().toLower() : QString();
}

// Returns nullopt when the decoder flags any invalid sequence, instead of accepting the
// replacement characters it puts in the text.
std::optional<QString> decodificarEstrito(QStringDecoder& decodificador, QByteArrayView bytes)
{
    QString texto = decodificador.decode(bytes);
    if (decodificador.hasError())
        return std::nullopt;
    return texto;
}

std::optional<QString> utf8Estrito(QByteArrayView bytes)
{
    // Stateless means a multibyte sequence cut off at the end of the bytes is flagged as an error,
    // not held for a later call.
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
    // The comparison is exact; codificacaoDeclarada already trimmed and lowered the name, so a
    // declared "ISO-8859-1" matches here.
    return nomes.contains(nome);
}

// The order of precedence is BOM, then declared encoding, then UTF-8 with the 1252 fallback. The
// fallback applies only when nothing was declared; a declared encoding that does not fit throws
// instead of guessing.
QString decodificarArquivo(const QByteArray& bytes, const QString& caminho)
{
    // Never returns, because arquivoInvalido is noreturn; the QString return type only lets the
    // lambda sit in the ternaries below.
    const auto falhou = [&](const QString& nome) -> QString {
        arquivoInvalido(caminho, QStringLiteral("o conteúdo não está na codificação %1").arg(nome));
    };

    // Marca de ordem de bytes manda sobre a declaração.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // The three BOM bytes are cut off so the text starts at the markup.
        auto texto = utf8Estrito(QByteArrayView(bytes).sliced(3));
        return texto ? *texto : falhou(QStringLiteral("UTF-8"));
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // FF FE means little-endian; the bytes after the two-byte mark are decoded strictly.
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
        // For example, "ção" saved by an ANSI program as bytes E7 E3 fails strict UTF-8 and is
        // read as 1252 instead of being rejected.
        return texto ? *texto : Win1252::decodificar(bytes);
    }
    if (declarada == u"utf-8" || declarada == u"utf8") {
        auto texto = utf8Estrito(bytes);
        // Declared UTF-8 that fails is an error, not a fallback to 1252, unlike the undeclared
        // case.
        return texto ? *texto : falhou(QStringLiteral("UTF-8"));
    }
    if (ehWin1252(declarada))
        return Win1252::decodificar(bytes);

    // Any other name goes to Qt's decoder lookup, and an unknown name gives an invalid decoder.
    QStringDecoder decodificador(declarada.toLatin1().constData());
    if (!decodificador.isValid())
        arquivoInvalido(caminho, QStringLiteral("codificação não suportada: %1").arg(declarada));
    auto texto = decodificarEstrito(decodificador, bytes);
    return texto ? *texto : falhou(declarada);
}

// Reads campos, parametros and linhas out of the decoded text with one QXmlStreamReader.
// PacoteDados::ler moves the three public lists out only after ler returns true.
class Leitor {
public:
    explicit Leitor(const QString& texto) : m_xml(texto) {}

    QList<CampoPacote> campos;
    QList<AtributoPacote> parametros;
    QList<QList<PacoteDados::Valor>> linhas;

    // Falso com a descrição do problema em erro().
    bool ler()
    {
        // readNextStartElement returns false both at the end and on an error. A message is raised
        // only when the reader reported none, so a real parse error keeps its own text.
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
        // Unknown children of the root are skipped whole. A second METADATA adds more fields, and
        // lerCampo rejects any repeated name.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == kMetadados) {
                lerMetadados();
                temMetadados = true;
            } else if (m_xml.name() == kDados) {
                if (!temMetadados) {
                    m_xml.raiseError(QStringLiteral("<%1> antes de <%2>").arg(kDados, kMetadados));
                    return false;
                }
                // Each row is sized by the fields already read, which is why ROWDATA before
                // METADATA is rejected.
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
        // Also reports errors that lerCampo raised, since those functions only raise on the reader
        // and return. Once an error is raised, readNextStartElement returns false and every loop
        // ends.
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
        // lineNumber is where the reader stopped; for errors raised by this class, that is the
        // element being read.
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
                // When PARAMS appears more than once, only the last one's attributes are kept.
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
                // WIDTH="20" gives 20, while "abc" or "-1" raise an error. The field name for the
                // message is looked up among all attributes, so it is found even when WIDTH comes
                // before attrname.
                if (!ok || campo.largura < 0) {
                    m_xml.raiseError(QStringLiteral("largura inválida \"%1\" no campo %2")
                                         .arg(a.value().toString(), m_xml.attributes().value(kNomeCampo).toString()));
                    return;
                }
            } else {
                campo.atributos.append({nome.toString(), a.value().toString()});
            }
        }
        // An empty attrname is treated the same as a missing one.
        if (!temNome || campo.nome.isEmpty()) {
            m_xml.raiseError(QStringLiteral("campo sem nome (%1)").arg(kNomeCampo));
            return;
        }
        if (!temTipo) {
            m_xml.raiseError(QStringLiteral("campo %1 sem tipo (%2)").arg(campo.nome, kTipoCampo));
            return;
        }
        // The check goes through coluna, which falls back to case-insensitive matching, so
        // "Receita" after "RECEITA" is rejected as repeated.
        if (coluna(campo.nome) >= 0) {
            m_xml.raiseError(QStringLiteral("campo %1 repetido").arg(campo.nome));
            return;
        }
        // Parâmetros e definições aninhadas do campo não interessam a este sistema.
        m_xml.skipCurrentElement();
        // The index stored is the size before the append, which is the field's position in campos
        // and in every row.
        m_colunas.insert(campo.nome, campos.size());
        campos.append(std::move(campo));
    }

    // Nome do atributo da linha igual ao do campo; sem distinção de caixa só se não achar igual.
    qsizetype coluna(QStringView nome) const
    {
        // The exact hash lookup runs first. The linear case-insensitive scan runs only when no
        // field has exactly this name, and it returns the first match.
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
            // Each row gets one null slot per field. Attributes naming no field are dropped and
            // absent ones stay null, while an empty attribute becomes an empty string.
            QList<PacoteDados::Valor> valores(quantidade);
            for (const auto& a : m_xml.attributes()) {
                const auto nome = a.qualifiedName();
                // RowState is skipped even when a field has that name.
                if (nome == kEstadoLinha)
                    continue;
                const qsizetype c = coluna(nome);
                if (c >= 0)
                    valores[c] = a.value().toString();
            }
            linhas.append(std::move(valores));
            // Moves to the end of ROW, discarding any content inside it.
            m_xml.skipCurrentElement();
        }
    }

    QXmlStreamReader m_xml;
    QHash<QString, qsizetype> m_colunas;
};

} // namespace

PacoteDados PacoteDados::ler(const QString& caminho)
{
    QFile arquivo(caminho);
    // Checked on its own so a missing file gets a message distinct from an unreadable one.
    if (!arquivo.exists())
        throw Erro(QStringLiteral("Arquivo não encontrado: %1").arg(nativo(caminho)));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler o arquivo: %1 (%2)").arg(nativo(caminho), arquivo.errorString()));
    const QByteArray bytes = arquivo.readAll();
    // readAll can stop short on a device error, so the error state is checked after it.
    if (arquivo.error() != QFileDevice::NoError)
        throw Erro(QStringLiteral("Não foi possível ler o arquivo: %1 (%2)").arg(nativo(caminho), arquivo.errorString()));
    arquivo.close();

    // Decoding failures throw here, before any XML is parsed.
    Leitor leitor(decodificarArquivo(bytes, caminho));
    if (!leitor.ler())
        arquivoInvalido(caminho, leitor.erro());
    PacoteDados pacote;
    // The lists are moved only after a successful read; any failure throws, so a partly read
    // pacote is never returned.
    pacote.m_campos = std::move(leitor.campos);
    pacote.m_parametros = std::move(leitor.parametros);
    pacote.m_linhas = std::move(leitor.linhas);
    return pacote;
}

} // namespace xanto
