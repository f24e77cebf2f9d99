/*
 * Tests PacoteDados, which builds a data packet in memory (fields with type, width and attributes,
 * parameters, and rows of nullable values), writes it as a DATAPACKET XML file and reads one back.
 * The file also tests FormaPacote, which converts dates, times, decimals and booleans between
 * packet text and screen text. The fixture gives each test its own temporary folder, a helper that
 * writes raw bytes and one that captures the message of a thrown Erro. Round trips write with
 * gravar and read with the static ler, comparing values, metadata and raw bytes. Hand-made files
 * check encodings, entities and the errors for malformed input.
 */
#include "util/pacote/PacoteDados.h"

#include "util/Erros.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using xanto::CampoPacote;
using xanto::Erro;
using xanto::ErroConversao;
using xanto::PacoteDados;
namespace FormaPacote = xanto::FormaPacote;

namespace {

class PacoteDadosTeste : public ::testing::Test {
protected:
    // QTemporaryDir deletes the folder and its files when the fixture is destroyed, so each test
    // starts empty.
    QTemporaryDir pasta;

    QString caminho(const QString& nome) const { return pasta.filePath(nome); }

    // Overwrites any file of that name. It uses EXPECT because ASSERT cannot be used in a function
    // that returns a value. The QFile closes on return, so the bytes are on disk before ler opens
    // the path.
    QString escrever(const QString& nome, const QByteArray& bytes) const
    {
        const QString c = caminho(nome);
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return c;
    }

    static QByteArray conteudo(const QString& c)
    {
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Mensagem do Erro lançado por acao; falha o teste quando nada é lançado.
    static QString mensagemDoErro(const std::function<void()>& acao)
    {
        try {
            acao();
        } catch (const ErroConversao&) {
            // This handler comes before the one for Erro, so a conversion error counts as a
            // failure instead of being taken as the expected Erro.
            ADD_FAILURE() << "ErroConversao no lugar de Erro";
        } catch (const Erro& e) {
            return e.mensagem();
        }
        // Reached only when acao returns without throwing. The empty result then also fails
        // callers that check the message.
        ADD_FAILURE() << "nenhum Erro lançado";
        return {};
    }
};

// Campos do log de validação, como a geração os define.
PacoteDados pacoteDoLog()
{
    // Eight fields, indexes 0 to 7. STATUS with width 11 and REGISTRO without width are used below
    // to test truncation, and a field added later gets index 8.
    PacoteDados p;
    p.adicionarCampo("STATUS", "string", 11);
    p.adicionarCampo("TIPOARQUIVO", "string", 50);
    p.adicionarCampo("ARQUIVO", "string", 50);
    p.adicionarCampo("REGISTRO", "i4");
    p.adicionarCampo("DESCRICAO", "string", 5000);
    p.adicionarCampo("RESOLVER", "string", 5000);
    p.adicionarCampo("DATA", "date");
    p.adicionarCampo("HORA", "time");
    return p;
}

// Lista de receitas do TCE com uma linha, NOME em bytes já codificados.
QByteArray listaDeReceitas(const QByteArray& declaracao, const QByteArray& nome)
{
    // The name is inserted as given, unescaped, so cases can place entities or bytes in any
    // encoding inside NOME. declaracao may be empty, to test a file without an XML declaration.
    return declaracao
        + "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
          "<FIELD attrname=\"RECEITA\" fieldtype=\"string\" WIDTH=\"20\"/>"
          "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"200\"/>"
          "<FIELD attrname=\"NIVEL\" fieldtype=\"string\" WIDTH=\"1\"/>"
          "<FIELD attrname=\"REC_SUPERIOR\" fieldtype=\"string\" WIDTH=\"20\"/>"
          "</FIELDS><PARAMS/></METADATA><ROWDATA>"
          "<ROW RECEITA=\"1.1.1.2.00.00\" NOME=\""
        + nome + "\" NIVEL=\"3\" REC_SUPERIOR=\"1.1.1.0.00.00\"/></ROWDATA></DATAPACKET>";
}

// ---------------------------------------------------------------------------

TEST_F(PacoteDadosTeste, GravaELeDeVoltaOsTextosComoEram)
{
    struct Caso {
        const char* nome;
        // Valor holds std::nullopt for null; an empty QString is a distinct, non-null value.
        PacoteDados::Valor valor;
    };
    const Caso casos[] = {
        {"acentos", QString::fromUtf8("EXECUÇÃO ORÇAMENTÁRIA – “ação” € ñ")},
        {"aspas e marcação", QString::fromUtf8(R"(Campo "OBJETIVO" <vazio> & 'simples')")},
        {"quebra CR LF", QString::fromUtf8("Módulo Contábil\r\nTela de Empenhos")},
        {"quebra LF e CR soltos", QString::fromUtf8("a\nb\rc")},
        {"tabulação", QString::fromUtf8("col1\tcol2")},
        {"espaços nas pontas", QString::fromUtf8("  meio  ")},
        {"fora do plano básico", QString::fromUtf8("ok 😀")},
        {"entidades escritas", QString::fromUtf8("&#13; &amp;")},
        {"vazio", QString()},
        {"nulo", std::nullopt},
    };

    PacoteDados p = pacoteDoLog();
    for (const auto& c : casos) {
        // Each case gets its own row, with its name in ARQUIVO so the byte checks below can find
        // it.
        const auto linha = p.adicionarLinha();
        p.definir(linha, "ARQUIVO", QString::fromUtf8(c.nome));
        p.definir(linha, "DESCRICAO", c.valor);
    }
    const QString arquivo = caminho("LOG_ERROS.XML");
    p.gravar(arquivo);
    // ler is static and returns a new packet, so the comparison sees only what reached the file.
    const PacoteDados lido = PacoteDados::ler(arquivo);

    ASSERT_EQ(lido.quantidadeLinhas(), qsizetype(std::size(casos)));
    for (qsizetype i = 0; i < lido.quantidadeLinhas(); ++i) {
        const auto& c = casos[i];
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(lido.texto(i, "ARQUIVO"), QString::fromUtf8(c.nome));
        EXPECT_EQ(lido.valor(i, "DESCRICAO"), c.valor);
        // REGISTRO was never set, so it must come back null, not empty.
        EXPECT_TRUE(lido.nulo(i, "REGISTRO"));
    }

    const QByteArray bytes = conteudo(arquivo);
    EXPECT_TRUE(bytes.startsWith(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)")) << bytes.left(80).constData();
    EXPECT_TRUE(bytes.contains(R"(<DATAPACKET Version="2.0">)"));
    // As quebras vão como referência numérica; cruas, a leitura as trocaria por espaço.
    EXPECT_TRUE(bytes.contains("Cont\xC3\xA1" "bil&#13;&#10;Tela"));
    // Nulo não tem atributo; vazio tem atributo vazio.
    EXPECT_TRUE(bytes.contains(R"(ARQUIVO="vazio" DESCRICAO="")"));
    // The null row writes only its ARQUIVO attribute.
    EXPECT_TRUE(bytes.contains(R"(<ROW ARQUIVO="nulo"/>)"));
}

TEST_F(PacoteDadosTeste, ControleInvalidoNoXmlViraInterrogacaoSemPerderOArquivo)
{
    PacoteDados p = pacoteDoLog();
    // U+0001 and U+FFFF cannot appear in XML. Each is expected to become '?', and the file must
    // still parse.
    p.definir(p.adicionarLinha(), "DESCRICAO", QString::fromUtf8("HISTÓRICO") + QChar(0x01) + QChar(0xFFFF) + "X");
    const QString arquivo = caminho("LOG_ERROS.XML");
    p.gravar(arquivo);
    EXPECT_EQ(PacoteDados::ler(arquivo).texto(0, "DESCRICAO"), QString::fromUtf8("HISTÓRICO??X"));
}

TEST_F(PacoteDadosTeste, DefinicaoDosCamposSobreviveAGravacaoMesmoSemLinhas)
{
    PacoteDados p = pacoteDoLog();
    p.adicionarCampo(CampoPacote{"VALOR", "fixed", 18, {{"DECIMALS", "2"}}});
    p.adicionarCampo(CampoPacote{"IMAGEM", "bin.hex", 0, {{"SUBTYPE", "Binary"}}});
    // Parameters go into PARAMS and must come back unchanged.
    p.definirParametros({{"LCID", "1046"}});
    const QString arquivo = caminho("LOG_ERROS.XML");
    p.gravar(arquivo);

    const PacoteDados lido = PacoteDados::ler(arquivo);
    // There are no rows, yet the field list, widths and attributes are rebuilt from METADATA.
    EXPECT_EQ(lido.quantidadeLinhas(), 0);
    ASSERT_EQ(lido.quantidadeCampos(), p.quantidadeCampos());
    for (qsizetype i = 0; i < p.quantidadeCampos(); ++i) {
        SCOPED_TRACE(p.campo(i).nome.toStdString());
        EXPECT_EQ(lido.campo(i).nome, p.campo(i).nome);
        EXPECT_EQ(lido.campo(i).tipo, p.campo(i).tipo);
        EXPECT_EQ(lido.campo(i).largura, p.campo(i).largura);
        EXPECT_EQ(lido.campo(i).atributos, p.campo(i).atributos);
    }
    // Both the field and the attribute are found regardless of case.
    EXPECT_EQ(lido.campo("valor").atributo("decimals"), "2");
    EXPECT_EQ(lido.parametros(), p.parametros());
    // ROWDATA is written even when there are no rows.
    EXPECT_TRUE(conteudo(arquivo).contains("<ROWDATA"));
}

TEST_F(PacoteDadosTeste, LeACodificacaoDeclaradaOuDeduzida)
{
    const QString esperado = QString::fromUtf8("CONTRIBUIÇÕES – “ÁGUA” €");
    const QByteArray em1252 = "CONTRIBUI\xC7\xD5" "ES \x96 \x93\xC1GUA\x94 \x80";
    const QByteArray emUtf8 = esperado.toUtf8();
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray semEncoding = R"(<?xml version="1.0" standalone="yes"?>)";
    const auto declarando = [](const char* cod) {
        return QByteArray(R"(<?xml version="1.0" encoding=")") + cod + R"(" standalone="yes"?>)";
    };
    // The UTF-16 case starts with the FF FE byte-order mark and has no encoding in its
    // declaration.
    QByteArray utf16 = "\xFF\xFE";
    {
        // The template is ASCII with '@' as the placeholder for the name, so Latin-1 decoding
        // keeps it intact; the placeholder is then replaced by esperado.
        const QString t = QString::fromLatin1(listaDeReceitas(semEncoding, "@"));
        const QString texto = t.left(t.indexOf(u'@')) + esperado + t.mid(t.indexOf(u'@') + 1);
        // The QString's 16-bit units are appended as raw bytes, two per unit.
        utf16.append(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2);
    }

    struct Caso {
        const char* nome;
        QByteArray bytes;
    };
    // The cases cover a missing declaration, a declaration without encoding, declared encodings in
    // different spellings and cases, and a BOM with or without a declaration. All must give the
    // same three texts.
    const Caso casos[] = {
        {"1252 sem declaração", listaDeReceitas(semEncoding, em1252)},
        {"1252 sem declaração nenhuma", listaDeReceitas("", em1252)},
        {"UTF-8 sem declaração", listaDeReceitas(semEncoding, emUtf8)},
        {"windows-1252 declarado", listaDeReceitas(declarando("windows-1252"), em1252)},
        {"cp1252 declarado", listaDeReceitas(declarando("CP1252"), em1252)},
        {"ISO-8859-1 declarado", listaDeReceitas(declarando("ISO-8859-1"), em1252)},
        {"UTF-8 declarado", listaDeReceitas(declarando("UTF-8"), emUtf8)},
        {"UTF-8 com BOM", bom + listaDeReceitas(semEncoding, emUtf8)},
        {"UTF-8 com BOM e declaração", bom + listaDeReceitas(declarando("utf-8"), emUtf8)},
        {"UTF-16 com BOM", utf16},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case overwrites the same file name.
        const PacoteDados p = PacoteDados::ler(escrever("AM_RECEITAS_2015.XML", c.bytes));
        ASSERT_EQ(p.quantidadeLinhas(), 1);
        EXPECT_EQ(p.texto(0, "NOME"), esperado);
        EXPECT_EQ(p.texto(0, "RECEITA"), "1.1.1.2.00.00");
        EXPECT_EQ(p.texto(0, "REC_SUPERIOR"), "1.1.1.0.00.00");
    }
}

TEST_F(PacoteDadosTeste, EntidadesDaListaPublicadaSaoDecodificadas)
{
    // Named entities and decimal and hexadecimal character references are all decoded, including
    // CR and LF.
    const PacoteDados p = PacoteDados::ler(escrever("AM_RECEITAS_2015.XML",
        listaDeReceitas("", "IMPOSTO &amp; TAXA&#13;&#10;&quot;IPTU&quot; &lt;&gt; &#193;&#x20AC;")));
    EXPECT_EQ(p.texto(0, "NOME"), QString::fromUtf8("IMPOSTO & TAXA\r\n\"IPTU\" <> Á€"));
}

TEST_F(PacoteDadosTeste, ArquivoAusenteOuInvalidoLancaErroComOCaminho)
{
    const QString ausente = caminho("AM_RECEITAS_2015.XML");
    // A missing file gives this exact message, with the path in native separators, rather than the
    // invalid-XML one.
    EXPECT_EQ(mensagemDoErro([&] { PacoteDados::ler(ausente); }),
              QStringLiteral("Arquivo não encontrado: ") + QDir::toNativeSeparators(ausente));

    struct Caso {
        const char* nome;
        QByteArray bytes;
        const char* trecho; // parte esperada da mensagem
    };
    // Each trecho is only part of the message; some include the line where parsing stopped.
    const Caso casos[] = {
        {"vazio", "", "linha 1: fim inesperado do arquivo"},
        {"marca trocada", "<?xml version=\"1.0\"?>\n<DATAPACKET Version=\"2.0\">\n<METADATA></FIELDS>", "linha 3: XML mal formado"},
        {"cortado", listaDeReceitas("", "x").chopped(20), "fim inesperado do arquivo"},
        {"lixo depois da raiz", listaDeReceitas("", "x") + "<outro/>", "XML mal formado"},
        {"outra raiz", "<html><body/></html>", "elemento raiz <html> no lugar de <DATAPACKET>"},
        {"sem METADATA", "<DATAPACKET Version=\"2.0\"><ROWDATA/></DATAPACKET>", "<ROWDATA> antes de <METADATA>"},
        {"campo sem nome", "<DATAPACKET><METADATA><FIELDS><FIELD fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>",
         "campo sem nome"},
        {"largura torta", "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"x\"/>"
                          "</FIELDS></METADATA></DATAPACKET>", "largura inválida \"x\" no campo A"},
        {"campo repetido", "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>"
                           "<FIELD attrname=\"a\" fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>", "campo a repetido"},
        {"UTF-8 declarado com bytes ANSI", listaDeReceitas("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "A\xC7\xC3O"),
         "não está na codificação UTF-8"},
        {"codificação desconhecida", listaDeReceitas("<?xml version=\"1.0\" encoding=\"x-inventada\"?>", "x"),
         "codificação não suportada: x-inventada"},
    };
    // Field names compare without case, so in "campo repetido" the "a" clashes with "A" and the
    // message names the later spelling.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = escrever("LOG_ERROS.XML", c.bytes);
        const QString msg = mensagemDoErro([&] { PacoteDados::ler(arquivo); });
        // Every parse error shares this prefix: the native path, then an opening parenthesis
        // before the detail.
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Arquivo XML inválido: ") + QDir::toNativeSeparators(arquivo) + " ("))
            << msg.toStdString();
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.trecho))) << msg.toStdString();
    }
}

TEST_F(PacoteDadosTeste, GravarOndeNaoDaLancaErroComOCaminho)
{
    // The parent folder does not exist, so gravar cannot open the file and must throw.
    const QString arquivo = caminho("nao_existe/LOG_ERROS.XML");
    const QString msg = mensagemDoErro([&] { pacoteDoLog().gravar(arquivo); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Não foi possível gravar o arquivo: ") + QDir::toNativeSeparators(arquivo)))
        << msg.toStdString();
}

TEST_F(PacoteDadosTeste, RegravarSubstituiOArquivoInteiro)
{
    PacoteDados p = pacoteDoLog();
    for (int i = 0; i < 3; ++i)
        p.definir(p.adicionarLinha(), "STATUS", "ERRO");
    const QString arquivo = caminho("LOG_ERROS.XML");
    p.gravar(arquivo);
    // limparLinhas drops the rows but keeps the fields. The second write must leave none of the
    // three earlier rows behind.
    p.limparLinhas();
    p.gravar(arquivo);
    EXPECT_EQ(PacoteDados::ler(arquivo).quantidadeLinhas(), 0);
}

TEST_F(PacoteDadosTeste, CamposSaoAchadosSemDistincaoDeCaixa)
{
    // Atributo da linha em caixa diferente do attrname, RowState e atributo desconhecido na linha.
    const QString arquivo = escrever("AM_RECEITAS_2015.XML",
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"Receita\" fieldtype=\"string\" WIDTH=\"20\"/>"
        "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"200\"/>"
        "</FIELDS><PARAMS CHANGE_LOG=\"1 0 4\" LCID=\"1046\"/></METADATA><ROWDATA>"
        "<ROW RowState=\"4\" Receita=\"11120000\" nome=\"IPTU\" EXTRA=\"?\"/>"
        "</ROWDATA></DATAPACKET>");
    PacoteDados p = PacoteDados::ler(arquivo);

    // Lookup works in any case, whatever the spelling in attrname or in the row.
    for (const char* nome : {"Receita", "RECEITA", "receita"})
        EXPECT_EQ(p.texto(0, nome), "11120000") << nome;
    EXPECT_EQ(p.texto(0, "Nome"), "IPTU");
    EXPECT_EQ(p.indiceCampo("nOmE"), 1);
    // Row attributes that match no field, RowState included, are ignored and do not become fields.
    EXPECT_EQ(p.indiceCampo("EXTRA"), -1);
    EXPECT_EQ(p.indiceCampo("RowState"), -1);
    // An unknown field throws an Erro naming it, both when reading and when writing.
    EXPECT_TRUE(mensagemDoErro([&] { p.texto(0, "NIVEL"); }).contains("NIVEL"));
    EXPECT_TRUE(mensagemDoErro([&] { p.definir(0, "NIVEL", "1"); }).contains("NIVEL"));
    // Writing under a different case changes the same field.
    p.definir(0, "RECEITA", "11130000");
    EXPECT_EQ(p.texto(0, "Receita"), "11130000");

    // O estado da linha e o registro de alterações não são regravados; os demais parâmetros, sim.
    p.gravar(arquivo);
    const QByteArray bytes = conteudo(arquivo);
    EXPECT_FALSE(bytes.contains("RowState"));
    EXPECT_FALSE(bytes.contains("CHANGE_LOG"));
    EXPECT_TRUE(bytes.contains(R"(LCID="1046")"));
}

TEST_F(PacoteDadosTeste, MontagemDoPacoteEmMemoria)
{
    PacoteDados p = pacoteDoLog();
    // Values fill fields by position (STATUS, TIPOARQUIVO, ARQUIVO, REGISTRO), the rest stay null,
    // and the new row's index is returned.
    const auto linha = p.adicionarLinha({QStringLiteral("ERRO"), QStringLiteral("ATOS JURÍDICOS"), QStringLiteral("CONTRATO.REM"),
                                         QStringLiteral("1")});
    // Values are held as text, so the i4 field reads back as "1".
    EXPECT_EQ(p.texto(linha, "REGISTRO"), "1");
    EXPECT_TRUE(p.nulo(linha, "DESCRICAO"));

    // Texto maior que a largura é cortado, como no campo da tabela em memória; número não.
    p.definir(linha, "DESCRICAO", QString(6000, u'x'));
    EXPECT_EQ(p.texto(linha, "DESCRICAO").size(), 5000);
    p.definir(linha, "STATUS", QStringLiteral("ADVERTENCIA!!"));
    // STATUS has width 11, so "ADVERTENCIA!!" loses its last two characters.
    EXPECT_EQ(p.texto(linha, "STATUS"), "ADVERTENCIA");
    p.definir(linha, "REGISTRO", QStringLiteral("123456789012"));
    // REGISTRO has no width, so all twelve digits are kept.
    EXPECT_EQ(p.texto(linha, "REGISTRO"), "123456789012");
    p.definir(linha, "STATUS", std::nullopt);
    EXPECT_TRUE(p.nulo(linha, "STATUS"));

    // Campo novo depois das linhas: nulo nelas.
    EXPECT_EQ(p.adicionarCampo("EXTRA", "i2"), 8);
    EXPECT_TRUE(p.nulo(linha, "EXTRA"));

    // Field names are rejected when they repeat another in a different case, contain a space or
    // start with a digit.
    EXPECT_TRUE(mensagemDoErro([&] { p.adicionarCampo("status", "string", 5); }).contains("status"));
    EXPECT_TRUE(mensagemDoErro([&] { p.adicionarCampo("COM ESPACO", "string", 5); }).contains("COM ESPACO"));
    EXPECT_TRUE(mensagemDoErro([&] { p.adicionarCampo("1A", "string", 5); }).contains("1A"));
    // Rows 1 and -1 do not exist, and a row of 20 values exceeds the nine fields.
    EXPECT_FALSE(mensagemDoErro([&] { p.texto(1, "STATUS"); }).isEmpty());
    EXPECT_FALSE(mensagemDoErro([&] { p.definir(-1, "STATUS", "x"); }).isEmpty());
    EXPECT_FALSE(mensagemDoErro([&] { p.adicionarLinha(QList<PacoteDados::Valor>(20)); }).isEmpty());

    p.removerLinha(linha);
    // After the only row is removed, the packet has no rows.
    EXPECT_TRUE(p.vazio());
}

// ---------------------------------------------------------------------------

TEST(FormaPacote, TextosDasTelas)
{
    using Conversao = QString (*)(QStringView);
    struct Caso {
        const char* nome;
        Conversao converter;
        const char* entrada;
        const char* saida; // nullptr: ErroConversao
    };
    // Packet dates are yyyyMMdd; screen dates are dd/MM/yyyy with a four-digit year. Packet
    // decimals use '.' with no grouping, while screen decimals use ',' and '.' only between
    // thousands, so "1.234" is 1234 and "12.5" is rejected. Packet times carry three digits of
    // milliseconds right after the seconds. Empty input gives empty output, and impossible dates
    // or hours throw.
    const Caso casos[] = {
        {"data do pacote", FormaPacote::dataParaTexto, "20150312", "12/03/2015"},
        {"data do pacote vazia", FormaPacote::dataParaTexto, "", ""},
        {"data do pacote impossível", FormaPacote::dataParaTexto, "20150230", nullptr},
        {"data do pacote com traços", FormaPacote::dataParaTexto, "2015-03-12", nullptr},
        {"data da tela", FormaPacote::textoParaData, "12/03/2015", "20150312"},
        {"data da tela sem zeros", FormaPacote::textoParaData, "1/3/2015", "20150301"},
        {"data da tela com espaços", FormaPacote::textoParaData, " 31/12/2015 ", "20151231"},
        {"data da tela em branco", FormaPacote::textoParaData, "  ", ""},
        {"data da tela impossível", FormaPacote::textoParaData, "29/02/2015", nullptr},
        {"data da tela com ano curto", FormaPacote::textoParaData, "12/03/15", nullptr},
        {"data da tela americana", FormaPacote::textoParaData, "2015/03/12", nullptr},
        {"decimal do pacote", FormaPacote::decimalParaTexto, "12.5", "12,5"},
        {"decimal do pacote negativo", FormaPacote::decimalParaTexto, "-1234.56", "-1234,56"},
        {"decimal do pacote inteiro", FormaPacote::decimalParaTexto, "100", "100"},
        {"decimal do pacote sem parte inteira", FormaPacote::decimalParaTexto, ".5", "0,5"},
        {"decimal do pacote com vírgula", FormaPacote::decimalParaTexto, "12,5", nullptr},
        {"decimal do pacote com expoente", FormaPacote::decimalParaTexto, "1E5", nullptr},
        {"decimal do pacote só sinal", FormaPacote::decimalParaTexto, "-", nullptr},
        {"decimal da tela", FormaPacote::textoParaDecimal, "12,5", "12.5"},
        {"decimal da tela com milhar", FormaPacote::textoParaDecimal, "-1.234.567,89", "-1234567.89"},
        {"decimal da tela inteiro com milhar", FormaPacote::textoParaDecimal, "1.234", "1234"},
        {"decimal da tela com zeros à esquerda", FormaPacote::textoParaDecimal, "+007,50", "7.50"},
        {"decimal da tela zero", FormaPacote::textoParaDecimal, "0,00", "0.00"},
        {"decimal da tela com ponto decimal", FormaPacote::textoParaDecimal, "12.5", nullptr},
        {"decimal da tela com duas vírgulas", FormaPacote::textoParaDecimal, "1,2,3", nullptr},
        {"decimal da tela com letras", FormaPacote::textoParaDecimal, "R$ 10,00", nullptr},
        {"hora do pacote", FormaPacote::horaParaTexto, "14:30:05123", "14:30:05"},
        {"hora do pacote sem milésimos", FormaPacote::horaParaTexto, "09:00:00", "09:00:00"},
        {"hora do pacote impossível", FormaPacote::horaParaTexto, "25:00:00000", nullptr},
        {"hora da tela", FormaPacote::textoParaHora, "14:30:05", "14:30:05000"},
        {"hora da tela sem segundos", FormaPacote::textoParaHora, "9:05", "09:05:00000"},
        {"hora da tela torta", FormaPacote::textoParaHora, "14h30", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString entrada = QString::fromUtf8(c.entrada);
        // A null saida marks a case that must throw ErroConversao.
        if (c.saida) {
            EXPECT_EQ(c.converter(entrada), QString::fromUtf8(c.saida));
        } else {
            EXPECT_THROW(c.converter(entrada), ErroConversao);
        }
    }
}

TEST(FormaPacote, ValoresTipados)
{
    const QDate dia(2015, 3, 12);
    const QTime hora(14, 30, 5, 7);
    EXPECT_EQ(FormaPacote::data(dia), "20150312");
    EXPECT_EQ(FormaPacote::lerData(u"20150312"), dia);
    // Milliseconds take three digits after the seconds, so 7 ms shows as "05007".
    EXPECT_EQ(FormaPacote::hora(hora), "14:30:05007");
    EXPECT_EQ(FormaPacote::lerHora(u"14:30:05007"), hora);
    // Date and time are joined by 'T'. A date alone reads as midnight, while a 'T' with nothing
    // after it, or month 13, throws.
    EXPECT_EQ(FormaPacote::dataHora(QDateTime(dia, hora)), "20150312T14:30:05007");
    EXPECT_EQ(FormaPacote::lerDataHora(u"20150312T14:30:05007"), QDateTime(dia, hora));
    EXPECT_EQ(FormaPacote::lerDataHora(u"20150312"), QDateTime(dia, QTime(0, 0)));
    EXPECT_THROW(FormaPacote::lerDataHora(u"20150312T"), ErroConversao);
    EXPECT_THROW(FormaPacote::lerDataHora(u"20151312T14:30:05000"), ErroConversao);

    // Vazio é nulo, não erro.
    EXPECT_TRUE(FormaPacote::data(QDate()).isEmpty());
    EXPECT_TRUE(FormaPacote::hora(QTime()).isEmpty());
    EXPECT_FALSE(FormaPacote::lerData(u"").isValid());
    EXPECT_FALSE(FormaPacote::lerHora(u"").isValid());
    EXPECT_FALSE(FormaPacote::lerDataHora(u"").isValid());

    // Booleans are written in capitals and read in any case; other text, such as "S", throws.
    EXPECT_EQ(FormaPacote::booleano(true), "TRUE");
    EXPECT_EQ(FormaPacote::booleano(false), "FALSE");
    EXPECT_TRUE(FormaPacote::lerBooleano(u"TRUE"));
    EXPECT_TRUE(FormaPacote::lerBooleano(u"true"));
    EXPECT_FALSE(FormaPacote::lerBooleano(u"FALSE"));
    EXPECT_THROW(FormaPacote::lerBooleano(u"S"), ErroConversao);
}

} // namespace
