/*
 * Reads REM files to build each file's summary, and writes and reads back the remittance record
 * (the ficha, REMESSA.json) as JSON. resumirArquivo streams a file once, hashing every byte with
 * SHA-256, counting lines and adding up the value fields its layout marks with type "V", using
 * lerValorRem for each value. ManifestoRemessa::paraJson and deJson are inverse forms of the same
 * JSON object. gravar writes that object whole through gravarInteiro. ler checks the size and the
 * JSON before deJson checks the content, and every rejection throws Erro.
 */
#include "engine/Manifesto.h"

#include "config/Caminhos.h"
#include "engine/Leiaute.h"
#include "util/Erros.h"
#include "util/GravacaoInteira.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace xanto {

// ---------------------------------------------------------------- leitura de um arquivo REM

std::optional<Decimal> lerValorRem(QStringView campo)
{
    // Sinal opcional só na primeira posição, algarismos, ponto e exatamente duas casas.
    qsizetype i = 0;
    // The sign is accepted only at index 0, and i then skips it, so "-" anywhere else fails the
    // digit check below.
    const bool negativo = !campo.isEmpty() && campo[0] == u'-';
    if (negativo)
        ++i;
    // The dot must sit exactly three places from the end, with at least one digit before it:
    // "-12.34" passes (i=1, ponto=3), while ".34", "-.34", "12.3" and the empty field return
    // nullopt.
    const qsizetype ponto = campo.size() - 3;
    if (ponto <= i || campo[ponto] != u'.')
        return std::nullopt;
    qint64 centavos = 0;
    for (qsizetype j = i; j < campo.size(); ++j) {
        if (j == ponto)
            continue;
        const char16_t c = campo[j].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Um valor de 18 posições cabe com folga; acima disso não é um campo do gravador.
        if (centavos > (Decimal::LimiteBruto / 100 - 9) / 10)
            return std::nullopt;
        // The guard above keeps centavos*10+9 at or below LimiteBruto/100, so the multiplication
        // by 100 on return never passes LimiteBruto.
        centavos = centavos * 10 + (c - u'0');
    }
    // The raw value is the number of centavos times 100; "-12.34" gives 1234 centavos and
    // deBruto(-123400).
    return Decimal::deBruto((negativo ? -centavos : centavos) * 100);
}

namespace {

// A value field of a layout: its 0-based start is the sum of the widths of the fields before it.
struct CampoValor {
    QString nome;
    int inicio = 0; // 0-based
    int largura = 0;
};

// A null layout gives an empty list, which turns off summing in resumirArquivo, though hashing and
// counting still happen.
QList<CampoValor> camposValor(const Leiaute* leiaute)
{
    QList<CampoValor> v;
    if (!leiaute)
        return v;
    int pos = 0;
    for (const CampoLeiaute& c : leiaute->campos) {
        if (c.tipo == QLatin1String("V"))
            v.append({c.nome, pos, c.largura});
        pos += c.largura;
    }
    return v;
}

} // namespace

// On an open or read error only erro is set and lido stays false; the hash, counts and sums are
// filled only on a full read.
ResumoArquivo resumirArquivo(const QString& caminho, const Leiaute* leiaute)
{
    ResumoArquivo r;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        r.erro = f.errorString();
        return r;
    }
    const QList<CampoValor> valores = camposValor(leiaute);
    // Without a layout the length is 0, but valores is also empty, so no line is summed.
    const int tamanho = leiaute ? leiaute->tamanhoLinha() : 0;
    QList<Decimal> somas(valores.size());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray resto; // linha ainda sem o LF, entre um bloco e outro
    // Uma linha maior que a do leiaute não é somada: dela basta guardar o bastante para saber que
    // é maior, e a memória não cresce com uma linha sem fim.
    const qsizetype guardar = qMax<qsizetype>(tamanho + 2, 4096);
    // Appends at most up to guardar bytes in total; with a 250-byte layout guardar is 4096, so a
    // 10000-byte line keeps 4096 bytes, still differs from 250, and is counted but not summed.
    const auto guardarResto = [&](const char* p, qsizetype n) { resto.append(p, qMin(n, qMax<qsizetype>(0, guardar - resto.size()))); };
    // Each LF ends a line, including an empty one; a trailing CR is removed so CRLF files match
    // the layout length too.
    auto linha = [&](QByteArrayView l) {
        ++r.linhas;
        if (l.endsWith('\r'))
            l.chop(1);
        if (valores.isEmpty() || l.size() != tamanho)
            return;
        for (qsizetype i = 0; i < valores.size(); ++i) {
            // Bytes are decoded as Latin-1; a field that lerValorRem rejects, such as blanks or
            // letters, is skipped without any error.
            const QString texto = QString::fromLatin1(l.sliced(valores[i].inicio, valores[i].largura));
            if (const auto v = lerValorRem(texto))
                somas[i] += *v;
        }
    };
    for (;;) {
        // Reads 1 MiB at a time; the hash and byte count cover the raw bytes, line ends included.
        const QByteArray bloco = f.read(1 << 20);
        if (bloco.isEmpty())
            break;
        hash.addData(bloco);
        r.bytes += bloco.size();
        qsizetype inicio = 0;
        for (qsizetype lf = bloco.indexOf('\n'); lf >= 0; lf = bloco.indexOf('\n', inicio)) {
            // A line that began in an earlier block is completed in resto and summed from there;
            // otherwise the block is sliced without copying.
            if (resto.isEmpty()) {
                linha(QByteArrayView(bloco).sliced(inicio, lf - inicio));
            } else {
                guardarResto(bloco.constData() + inicio, lf - inicio);
                linha(resto);
                resto.clear();
            }
            inicio = lf + 1;
        }
        // The part after the last LF waits in resto for the next block.
        guardarResto(bloco.constData() + inicio, bloco.size() - inicio);
    }
    if (f.error() != QFileDevice::NoError) {
        r.erro = f.errorString();
        return r;
    }
    // A last line without a final LF still counts; a file ending in LF adds no empty line.
    if (!resto.isEmpty())
        linha(resto);
    r.sha256 = QString::fromLatin1(hash.result().toHex());
    for (qsizetype i = 0; i < valores.size(); ++i)
        r.somas.append({valores[i].nome, somas[i]});
    r.lido = true;
    return r;
}

// ---------------------------------------------------------------- a ficha

QString codigoDesfecho(int desfecho)
{
    // Na ordem de Desfecho (engine/Geracao.h).
    static const char* codigos[] = {"sucesso", "advertencias", "erros", "cancelado", "sem_trava"};
    // Indexes 0 to 4 follow Desfecho's order (3 gives "cancelado"); any other value, negative
    // included, gives "falha".
    return desfecho >= 0 && desfecho < 5 ? QString::fromLatin1(codigos[desfecho]) : QStringLiteral("falha");
}

namespace {

// The states deJson can recognise when reading "estado"; a state absent here makes a ficha
// containing it invalid.
const EstadoArquivo kEstados[] = {EstadoArquivo::Gerado,       EstadoArquivo::GeradoComAdvertencias, EstadoArquivo::GeradoComErros,
                                  EstadoArquivo::SemRegistros, EstadoArquivo::NaoGerado,             EstadoArquivo::Parado};

// Keys are the field names, so reading back returns them in alphabetical order, which deJson
// undoes.
QJsonObject somasJson(const QList<SomaCampo>& somas)
{
    // Texto com ponto e duas casas: valor exato, sem passar por número de ponto flutuante.
    QJsonObject o;
    for (const SomaCampo& s : somas)
        o.insert(s.campo, s.total.texto(2));
    return o;
}

// A missing key or a non-string value gives an empty string.
QString texto(const QJsonObject& o, const char* chave)
{
    return o.value(QLatin1String(chave)).toString();
}

[[noreturn]] void invalido(const QString& motivo)
{
    throw Erro(QStringLiteral("O %1 não é uma ficha de remessa válida: %2.").arg(ManifestoRemessa::NomeArquivo, motivo));
}

} // namespace

// Compares ignoring case and returns the first match; the pointer refers into arquivos and is only
// good while that list is unchanged.
const ArquivoManifesto* ManifestoRemessa::arquivo(const QString& nome) const
{
    for (const ArquivoManifesto& a : arquivos)
        if (a.arquivo.compare(nome, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

QJsonObject ManifestoRemessa::paraJson() const
{
    // The ficha's overall log totals are not stored fields but the sums of the per-file counts.
    QJsonArray lista;
    int erros = 0;
    int advertencias = 0;
    for (const ArquivoManifesto& a : arquivos) {
        erros += a.errosLog;
        advertencias += a.advertenciasLog;
        lista.append(QJsonObject{
            {QStringLiteral("arquivo"), a.arquivo},
            {QStringLiteral("grupo"), a.grupo},
            {QStringLiteral("nomeEmDisco"), a.nomeEmDisco},
            {QStringLiteral("estado"), textoEstado(a.estado)},
            {QStringLiteral("status"), a.status},
            {QStringLiteral("linhas"), a.linhas},
            {QStringLiteral("bytes"), a.bytes},
            {QStringLiteral("sha256"), a.sha256},
            {QStringLiteral("somas"), somasJson(a.somas)},
            {QStringLiteral("log"), QJsonObject{{QStringLiteral("erros"), a.errosLog}, {QStringLiteral("advertencias"), a.advertenciasLog}}},
        });
    }
    // An invalid instant is written as an empty string, which deJson reads back as an invalid
    // QDateTime.
    const auto instante = [](const QDateTime& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); };
    return QJsonObject{
        {QStringLiteral("formato"), Formato},
        {QStringLiteral("programa"), QJsonObject{{QStringLiteral("nome"), QStringLiteral("Xanto")}, {QStringLiteral("versao"), versaoPrograma}}},
        {QStringLiteral("exercicio"), exercicio},
        {QStringLiteral("entidade"), QJsonObject{{QStringLiteral("codigo"), entidade}, {QStringLiteral("nome"), nomeEntidade}}},
        {QStringLiteral("mes"), mes},
        {QStringLiteral("grupos"), QJsonArray::fromStringList(grupos)},
        {QStringLiteral("arquivosEscolhidos"), QJsonArray::fromStringList(arquivosEscolhidos)},
        {QStringLiteral("banco"), banco},
        {QStringLiteral("inicio"), instante(inicio)},
        {QStringLiteral("fim"), instante(fim)},
        {QStringLiteral("desfecho"), desfecho},
        {QStringLiteral("mensagem"), mensagem},
        {QStringLiteral("trava"), trava},
        {QStringLiteral("ensaio"), ensaio},
        {QStringLiteral("log"), QJsonObject{{QStringLiteral("erros"), erros}, {QStringLiteral("advertencias"), advertencias}}},
        {QStringLiteral("arquivos"), lista},
    };
}

ManifestoRemessa ManifestoRemessa::deJson(const QJsonObject& o)
{
    // A missing "formato" reads as 0 and is rejected like any other number.
    if (o.value(QStringLiteral("formato")).toInt() != Formato)
        invalido(QStringLiteral("formato desconhecido"));
    ManifestoRemessa m;
    m.versaoPrograma = texto(o.value(QStringLiteral("programa")).toObject(), "versao");
    m.exercicio = texto(o, "exercicio");
    m.entidade = texto(o.value(QStringLiteral("entidade")).toObject(), "codigo");
    m.nomeEntidade = texto(o.value(QStringLiteral("entidade")).toObject(), "nome");
    m.mes = texto(o, "mes");
    for (const QJsonValue& v : o.value(QStringLiteral("grupos")).toArray())
        m.grupos.append(v.toString());
    for (const QJsonValue& v : o.value(QStringLiteral("arquivosEscolhidos")).toArray())
        m.arquivosEscolhidos.append(v.toString());
    m.banco = texto(o, "banco");
    m.inicio = QDateTime::fromString(texto(o, "inicio"), Qt::ISODate);
    m.fim = QDateTime::fromString(texto(o, "fim"), Qt::ISODate);
    m.desfecho = texto(o, "desfecho");
    m.mensagem = texto(o, "mensagem");
    m.trava = texto(o, "trava");
    m.ensaio = o.value(QStringLiteral("ensaio")).toBool();
    // Only these three entity-level fields are required; the others may be missing and read as
    // empty.
    if (m.exercicio.isEmpty() || m.mes.isEmpty() || m.desfecho.isEmpty())
        invalido(QStringLiteral("faltam o exercício, o mês ou o desfecho"));
    for (const QJsonValue& v : o.value(QStringLiteral("arquivos")).toArray()) {
        const QJsonObject a = v.toObject();
        ArquivoManifesto am;
        am.arquivo = texto(a, "arquivo");
        am.grupo = texto(a, "grupo");
        am.nomeEmDisco = texto(a, "nomeEmDisco");
        const QString estado = texto(a, "estado");
        // The file's estado must equal the text of one of kEstados, otherwise the ficha is
        // rejected.
        bool achou = false;
        for (EstadoArquivo e : kEstados)
            if (textoEstado(e) == estado) {
                am.estado = e;
                achou = true;
            }
        if (am.arquivo.isEmpty() || !achou)
            invalido(QStringLiteral("arquivo sem nome ou com situação desconhecida (\"%1\")").arg(estado));
        // Os nomes vêm do arquivo e viram caminhos na pasta da remessa: só nomes simples, nunca
        // outra pasta ("..", barras, unidade).
        for (const QString& nome : {am.arquivo, am.nomeEmDisco}) {
            // Rejects a slash, a backslash or a colon anywhere, and a name that is exactly "." or
            // ".."; together with the empty check, nomeEmDisco is required as well.
            static const QRegularExpression fora(QStringLiteral("[/\\\\:]|^\\.\\.?$"));
            if (nome.isEmpty() || fora.match(nome).hasMatch())
                invalido(QStringLiteral("nome de arquivo que sai da pasta da remessa (\"%1\")").arg(nome));
        }
        am.status = texto(a, "status");
        am.linhas = a.value(QStringLiteral("linhas")).toInt();
        am.bytes = a.value(QStringLiteral("bytes")).toInteger();
        am.sha256 = texto(a, "sha256");
        const QJsonObject somas = a.value(QStringLiteral("somas")).toObject();
        for (auto it = somas.begin(); it != somas.end(); ++it) {
            QString t = it.value().toString();
            // The "12.50" written by somasJson becomes "12,50" before being passed to
            // Decimal::tentarLer.
            const auto d = Decimal::tentarLer(t.replace(QLatin1Char('.'), QLatin1Char(',')));
            if (!d)
                invalido(QStringLiteral("soma do campo %1 de %2 não é um valor").arg(it.key(), am.arquivo));
            am.somas.append({it.key(), *d});
        }
        // O objeto JSON guarda os campos em ordem alfabética; a ficha os quer na ordem do leiaute.
        if (const Leiaute* l = leiautePorArquivo(am.arquivo)) {
            // Position of the field in the layout; an unknown field gets the size and goes last,
            // and stable_sort keeps such fields in their alphabetical order. A file with no layout
            // keeps alphabetical order.
            auto ordem = [l](const SomaCampo& s) {
                for (int i = 0; i < l->campos.size(); ++i)
                    if (l->campos[i].nome == s.campo)
                        return i;
                return int(l->campos.size());
            };
            std::stable_sort(am.somas.begin(), am.somas.end(), [&](const SomaCampo& x, const SomaCampo& y) { return ordem(x) < ordem(y); });
        }
        const QJsonObject log = a.value(QStringLiteral("log")).toObject();
        // Missing log counts read as 0.
        am.errosLog = log.value(QStringLiteral("erros")).toInt();
        am.advertenciasLog = log.value(QStringLiteral("advertencias")).toInt();
        m.arquivos.append(am);
    }
    return m;
}

// gravarInteiro returns an empty text on success and the reason on failure, which becomes an Erro
// naming the path.
void ManifestoRemessa::gravar(const QString& pasta) const
{
    const QString caminho = juntar(pasta, NomeArquivo);
    const QString motivo = gravarInteiro(caminho, QJsonDocument(paraJson()).toJson(QJsonDocument::Indented));
    if (!motivo.isEmpty())
        throw Erro(QStringLiteral("Não foi possível gravar a ficha da remessa %1: %2.").arg(caminho, motivo));
}

// Checks run in order: opening, the 16 MiB limit, JSON parsing, then deJson's content rules.
ManifestoRemessa ManifestoRemessa::ler(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler a ficha da remessa %1 (%2).").arg(caminho, f.errorString()));
    // A ficha tem uma linha por arquivo da remessa: poucos kilobytes. Uma enorme não é dela.
    if (f.size() > (qint64(16) << 20))
        invalido(QStringLiteral("o arquivo tem %1 bytes, grande demais para uma ficha").arg(f.size()));
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &erro);
    // A top-level array parses with no error, so the reason given is then that it is not an
    // object.
    if (doc.isNull() || !doc.isObject())
        invalido(erro.error != QJsonParseError::NoError ? erro.errorString() : QStringLiteral("não é um objeto JSON"));
    return deJson(doc.object());
}

} // namespace xanto
