/*
 * Checks a .rem file line by line against its layout: line terminators, the bytes allowed, line
 * length, and each field's content. Alongside, it can collect the record keys, the first reference
 * value, and debit and credit totals by account and unit. ConferenteArquivo builds per-field
 * tables from the layout and manifest once in its constructor. conferir then streams the file with
 * bounded memory, conferirLinha checks bytes and length, conferirCampo checks each field, and
 * acumular gathers data only from lines of the right length. Findings are capped per file, and a
 * closing note counts the rest. conferirArquivo returns the gathered data, while conferirLeiaute
 * returns only findings.
 */
#include "engine/ConferenciaInterna.h"

#include "engine/Leiaute.h"
#include "util/Funcoes.h"
#include "util/Win1252.h"

#include <QFile>
#include <QFileInfo>

namespace xanto {

using conferencia::chaveArquivo;
using conferencia::PorContaUnidade;
using conferencia::Totais;

namespace {

// Beyond this many listed findings in one file, later ones are only counted in m_excedentes.
constexpr int kMaxAchadosPorArquivo = 200;

QString mostrar(QByteArrayView bytes)
{
    // O trecho como o contador o veria no editor, com os controles à vista.
    QString t = Win1252::decodificar(bytes);
    // Control characters are replaced in place, so a TAB or CR inside a shown excerpt stays
    // visible and does not break the report line.
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(0x2423); // um símbolo visível no lugar do controle
    return t;
}

bool byteIndefinido(unsigned char b)
{
    // Os cinco bytes sem caractere no Windows-1252.
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

bool byteControle(unsigned char b)
{
    // TAB, CR and LF fall in this range too; since conferir strips only the final terminator, a CR
    // or LF left inside a line is flagged.
    return b < 0x20 || b == 0x7F;
}

QString nomeByte(unsigned char b)
{
    switch (b) {
    case 0x09:
        return QStringLiteral("TAB");
    case 0x0A:
        return QStringLiteral("LF");
    case 0x0D:
        return QStringLiteral("CR");
    case 0x00:
        return QStringLiteral("NUL");
    default:
        // Other bytes show as two uppercase hex digits, so 0x7 gives "0x07" and 0x9D gives "0x9D".
        return QStringLiteral("0x") + QString::number(int(b), 16).rightJustified(2, QLatin1Char('0')).toUpper();
    }
}

// O que a letra "C" nunca deixa no arquivo: &, \ e as letras acentuadas que ela troca.
bool proibidoEmC(QChar c)
{
    // A character counts as forbidden when formatting it alone as a width-1 C field changes it, so
    // this check follows whatever Ret replaces.
    return Ret(TipoCampo::C, QString(c), 1) != QString(c);
}

// Campos do detalhamento que o tipo de conta corrente da linha não preenche vão em branco,
// qualquer que seja a letra.
bool brancoPermitido(const QString& arquivo, int indiceCampo)
{
    // Indices are 0-based, so fields from the ninth onward may be blank in MOVCONDETALHE.REM.
    return chaveArquivo(arquivo) == QLatin1String("MOVCONDETALHE.REM") && indiceCampo >= 8;
}


// Holds references to the caller's layout, manifest and findings list, so those must outlive it;
// it is built and used within a single call.
class ConferenteArquivo {
public:
    ConferenteArquivo(const QString& arquivo, const Leiaute* leiaute, const ManifestoRemessa* manifesto, QList<Achado>& achados)
        : m_arquivo(arquivo), m_leiaute(leiaute), m_manifesto(manifesto), m_achados(achados)
    {
        if (!leiaute)
            return;
        // Length and 1-based field starts are cached; without a layout they stay empty and only
        // bytes and terminators are checked.
        m_tamanho = leiaute->tamanhoLinha();
        m_posicoes = leiaute->posicoes();
        const bool detalhe = chaveArquivo(arquivo) == QLatin1String("MOVCONDETALHE.REM");
        for (int i = 0; i < leiaute->campos.size(); ++i) {
            const CampoLeiaute& c = leiaute->campos[i];
            // A field with no type becomes Outro, which falls into the default case of
            // conferirCampo and is not checked.
            m_tipos.append(c.tipo.isEmpty() ? TipoCampo::Outro : tipoCampo(c.tipo));
            // O detalhamento monta a linha fora da tabela (o tipo da linha, as posições vazias):
            // as constantes da tabela não valem para ele.
            if (c.fonte.origem == Fonte::Origem::Constante && !detalhe)
                m_constantes.insert(i, c.tipo.isEmpty() ? c.fonte.texto : Ret(c.tipo, c.fonte.texto, c.largura));
            const PapelCampo p = papelCampo(arquivo, c.nome);
            // Without a manifest no role is set, and the field is checked only by its type; with
            // one, Exercicio expects the year and any other role expects year and month
            // concatenated.
            if (p != PapelCampo::Nenhum && manifesto)
                m_papeis.insert(i, p == PapelCampo::Exercicio ? manifesto->exercicio : manifesto->exercicio + manifesto->mes);
            // If a name repeats, the last match wins; a name that is absent leaves its index at
            // -1.
            if (c.nome == QLatin1String("BALCO"))
                m_iConta = i;
            if (c.nome == QLatin1String("UNIDADE") || (detalhe && c.nome == QLatin1String("CODLO")))
                m_iUnidade = i;
            if (c.nome == QLatin1String("DEBITO"))
                m_iDebito = i;
            if (c.nome == QLatin1String("CREDITO"))
                m_iCredito = i;
            if (c.nome == QLatin1String("REFERENCIA"))
                m_iReferencia = i;
        }
        // Key indices follow the order of camposChave, so the joined key has its parts in that
        // order; names not in the layout are skipped.
        for (const QString& nome : camposChave(arquivo))
            for (int i = 0; i < leiaute->campos.size(); ++i)
                if (leiaute->campos[i].nome == nome)
                    m_iChave.append(i);
    }

    // Set by the caller before conferir; only then are account totals built.
    bool acumularContas = false;
    PorContaUnidade contas;
    QSet<QString> chaves;
    QString referencia; // AAAAMM da primeira linha, quando o arquivo tem o campo

    void conferir(const QString& caminho)
    {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) {
            achar(Gravidade::Erro, 0, -1, {}, QStringLiteral("O arquivo não pôde ser lido: %1.").arg(f.errorString()));
            return;
        }
        int numero = 0;
        // A memória fica no tamanho da linha do leiaute: o que passar dele é lido e descartado.
        const qint64 limite = qint64(m_leiaute ? m_tamanho : 4096) + 3;
        while (!f.atEnd()) {
            QByteArray linha = f.readLine(limite);
            // The line was cut at the limit: the rest is drained in chunks up to its newline and
            // dropped. For example, with a 100-column layout and a 5000-byte line, only the first
            // slice is kept, the terminator is put back, and the line is reported as too long.
            if (!linha.endsWith('\n') && !f.atEnd()) {
                char resto[4096];
                qint64 n = 0;
                while ((n = f.readLine(resto, sizeof(resto))) > 0)
                    if (resto[n - 1] == '\n')
                        break;
                // n is positive only when the drain stopped at a newline; at end of file nothing
                // is appended and the last-line finding applies.
                if (n > 0)
                    linha.append(n >= 2 && resto[n - 2] == '\r' ? "\r\n" : "\n");
            }
            // Line numbers are 1-based and count physical lines, including ones with errors.
            ++numero;
            // O fim da linha fica depois do último campo (sem leiaute, não há posição a dizer).
            const int fim = m_leiaute ? m_tamanho : -1;
            // A bare LF is reported, but the line is still checked as if it were terminated
            // properly.
            if (linha.endsWith('\n')) {
                linha.chop(1);
                if (linha.endsWith('\r'))
                    linha.chop(1);
                else
                    achar(Gravidade::Erro, numero, fim, {},
                          QStringLiteral("Linha terminada só com LF: falta o CR antes do fim da linha (o tribunal espera CR LF)."));
            } else {
                // A final line with no LF loses only a trailing CR before its content is checked.
                if (linha.endsWith('\r'))
                    linha.chop(1);
                achar(Gravidade::Erro, numero, fim, {},
                      QStringLiteral("A última linha não termina com CR LF: o arquivo foi cortado ou editado."));
            }
            conferirLinha(numero, linha);
        }
        // The closing note is appended directly, so it is never itself subject to the cap.
        if (m_excedentes > 0)
            m_achados.append({Gravidade::Nota, Origem::Leiaute, m_arquivo, 0, {}, 0, {},
                              QStringLiteral("Mais %1 achado(s) de leiaute neste arquivo não foram listados um a um.").arg(m_excedentes)});
    }

private:
    // campo: índice do campo, ou -1 para a linha; posicao: 0-based, -1 para nenhuma.
    void achar(Gravidade g, int linha, int posicao, const QString& texto, const QString& descricao, int campo = -2)
    {
        if (m_listados >= kMaxAchadosPorArquivo) {
            ++m_excedentes;
            return;
        }
        ++m_listados;
        // The stored column is 1-based, and 0 stands for no position.
        Achado a{g, Origem::Leiaute, m_arquivo, linha, {}, posicao >= 0 ? posicao + 1 : 0, texto, descricao};
        // -2 means derive the field from the position, while an explicit -1 keeps the finding at
        // line level with no field.
        if (campo == -2 && posicao >= 0)
            campo = campoNaPosicao(posicao);
        if (campo >= 0 && m_leiaute)
            a.campo = m_leiaute->campos[campo].nome;
        else if (m_leiaute && posicao >= m_tamanho)
            a.campo = QStringLiteral("(fim da linha)");
        m_achados.append(a);
    }

    int campoNaPosicao(int posicao) const
    {
        // Scans from the last field back to the first whose 1-based start is at or before the
        // position. With starts 1 and 5, 0-based position 4 gives index 1; positions at or beyond
        // the width give -1.
        for (int i = int(m_posicoes.size()) - 1; i >= 0; --i)
            if (posicao >= m_posicoes[i] - 1)
                return posicao < m_tamanho ? i : -1;
        return -1;
    }

    void conferirLinha(int numero, const QByteArray& linha)
    {
        // Bytes: os que o Windows-1252 não tem e os controles (o gravador troca controles por espaço).
        for (qsizetype i = 0; i < linha.size(); ++i) {
            const auto b = static_cast<unsigned char>(linha[i]);
            if (byteIndefinido(b))
                achar(Gravidade::Erro, numero, int(i), nomeByte(b),
                      QStringLiteral("Byte %1 não corresponde a nenhum caractere do Windows-1252.").arg(nomeByte(b)));
            else if (byteControle(b))
                achar(Gravidade::Erro, numero, int(i), nomeByte(b),
                      QStringLiteral("Caractere de controle %1 dentro da linha (o tribunal lê uma linha por registro).").arg(nomeByte(b)));
        }
        if (!m_leiaute)
            return;
        if (linha.size() != m_tamanho) {
            if (linha.size() < m_tamanho) {
                // The field given is the one holding the first missing column, and the excerpt is
                // the last 20 bytes actually present.
                const int campo = campoNaPosicao(int(linha.size()));
                // O trecho é o fim da linha como está no arquivo.
                achar(Gravidade::Erro, numero, int(linha.size()), mostrar(linha.right(20)),
                      QStringLiteral("Linha com %1 posições; o leiaute tem %2: faltam %3, e a linha acaba no campo %4.")
                          .arg(linha.size())
                          .arg(m_tamanho)
                          .arg(m_tamanho - linha.size())
                          .arg(m_leiaute->campos[campo].nome),
                      campo);
            } else {
                // The excess is reported at the layout width, with up to 40 of the extra bytes
                // shown.
                achar(Gravidade::Erro, numero, m_tamanho, mostrar(linha.mid(m_tamanho, 40)),
                      QStringLiteral("Linha com %1 posições; o leiaute tem %2: sobram %3 depois do último campo.")
                          .arg(linha.size())
                          .arg(m_tamanho)
                          .arg(linha.size() - m_tamanho));
            }
            return; // os campos estão deslocados: conferi-los só repetiria o mesmo defeito
        }
        for (int i = 0; i < m_leiaute->campos.size(); ++i)
            conferirCampo(numero, i, linha.mid(m_posicoes[i] - 1, m_leiaute->campos[i].largura));
        acumular(linha);
    }

    void conferirCampo(int numero, int i, QByteArrayView bytes)
    {
        const QString valor = Win1252::decodificar(bytes);
        const int inicio = m_posicoes[i] - 1;
        // A blank field that may be empty skips every check, constants and roles included.
        if (brancoPermitido(m_arquivo, i) && valor.trimmed().isEmpty())
            return;
        auto falha = [&](int deslocamento, const QString& descricao) { achar(Gravidade::Erro, numero, inicio + deslocamento, valor, descricao, i); };

        // Order matters: a constant or a manifest role replaces the type check for its field.
        if (auto it = m_constantes.constFind(i); it != m_constantes.constEnd()) {
            if (valor != it.value())
                falha(0, QStringLiteral("Campo fixo do leiaute com \"%1\" em vez de \"%2\".").arg(valor, it.value()));
            return;
        }
        if (auto it = m_papeis.constFind(i); it != m_papeis.constEnd()) {
            if (valor != it.value())
                falha(0, QStringLiteral("O campo diz %1, mas a remessa é de %2 (REMESSA.json).").arg(valor, it.value()));
            return;
        }
        switch (m_tipos[i]) {
        case TipoCampo::N:
        case TipoCampo::I:
            // O formatador tira espaço . / x X - dos números e completa com zeros à esquerda:
            // nada disso sobra num campo numérico. Vírgulas e letras passam, e não são conferidas.
            for (int k = 0; k < valor.size(); ++k) {
                const QChar ch = valor[k];
                // Only the first offending character is reported per field, at its absolute
                // 1-based column.
                if (ch == u' ' || ch == u'.' || ch == u'/' || ch == u'x' || ch == u'X' || ch == u'-') {
                    falha(k, QStringLiteral("Campo numérico com \"%1\" na posição %2: o gerador nunca escreve espaço, ponto, barra, "
                                            "x ou hífen num campo \"N\".")
                                 .arg(ch)
                                 .arg(inicio + k + 1));
                    return;
                }
            }
            return;
        case TipoCampo::D: {
            // The all-zero date is accepted as an empty date.
            if (valor == QLatin1String("00000000"))
                return;
            bool ok = valor.size() == 8;
            for (QChar ch : valor)
                ok = ok && ch.isDigit() && ch.unicode() < 0x80;
            // A month 13 or a day 31 in a 30-day month gives an invalid QDate and is reported.
            const QDate d = ok ? QDate(valor.left(4).toInt(), valor.mid(4, 2).toInt(), valor.mid(6, 2).toInt()) : QDate();
            if (!d.isValid() || d.year() < 1)
                falha(0, QStringLiteral("Data inexistente: \"%1\" (o leiaute espera AAAAMMDD ou 00000000).").arg(valor));
            return;
        }
        case TipoCampo::V:
            // lerValorRem returns an empty optional for text it does not accept; the same parser
            // is used by acumular.
            if (!lerValorRem(valor))
                falha(0, QStringLiteral("Valor fora do formato do gerador: \"%1\" (algarismos, ponto e duas casas, sinal de menos "
                                        "só na primeira posição).")
                             .arg(valor));
            return;
        case TipoCampo::C:
            for (int k = 0; k < valor.size(); ++k)
                if (proibidoEmC(valor[k])) {
                    falha(k, QStringLiteral("Texto \"C\" com \"%1\" na posição %2: o gerador troca &, \\ e letras acentuadas nesse campo.")
                                 .arg(valor[k])
                                 .arg(inicio + k + 1));
                    return;
                }
            return;
        default:
            return;
        }
    }

    void acumular(const QByteArray& linha)
    {
        auto campo = [&](int i) { return Win1252::decodificar(linha.mid(m_posicoes[i] - 1, m_leiaute->campos[i].largura)); };
        // The reference comes from the first line that reached acumular, meaning the first line of
        // correct length.
        if (m_iReferencia >= 0 && referencia.isEmpty())
            referencia = campo(m_iReferencia);
        if (!m_iChave.isEmpty()) {
            QStringList partes;
            for (int i : m_iChave)
                partes.append(campo(i).trimmed());
            // Parts are trimmed and joined with '/', and the set drops duplicate keys.
            chaves.insert(partes.join(QLatin1Char('/')));
        }
        // All four field indices must exist; otherwise no totals are built even when requested.
        if (acumularContas && m_iConta >= 0 && m_iUnidade >= 0 && m_iDebito >= 0 && m_iCredito >= 0) {
            const auto d = lerValorRem(campo(m_iDebito));
            const auto c = lerValorRem(campo(m_iCredito));
            // A line with an unreadable debit or credit is left out of the totals entirely.
            if (!d || !c)
                return;
            // The account is trimmed but the unit is not, so units that differ only in padding
            // stay separate.
            Totais& t = contas[std::make_pair(campo(m_iConta).trimmed(), campo(m_iUnidade))];
            t.debito += *d;
            t.credito += *c;
        }
    }

    QString m_arquivo;
    const Leiaute* m_leiaute;
    const ManifestoRemessa* m_manifesto;
    QList<Achado>& m_achados;
    int m_tamanho = 0;
    QList<int> m_posicoes;
    QList<TipoCampo> m_tipos;
    QHash<int, QString> m_constantes;
    QHash<int, QString> m_papeis;
    QList<int> m_iChave;
    int m_iConta = -1, m_iUnidade = -1, m_iDebito = -1, m_iCredito = -1, m_iReferencia = -1;
    int m_listados = 0;
    int m_excedentes = 0;
};

} // namespace

namespace conferencia {

LeituraArquivo conferirArquivo(const QString& arquivo, const QString& caminho, const Leiaute* leiaute,
                               const ManifestoRemessa* manifesto, bool acumularContas, QList<Achado>& achados)
{
    ConferenteArquivo c(arquivo, leiaute, manifesto, achados);
    c.acumularContas = acumularContas;
    c.conferir(caminho);
    // The collected data is moved out, because c ends with this call.
    return {std::move(c.contas), std::move(c.chaves), std::move(c.referencia)};
}

} // namespace conferencia

QList<Achado> conferirLeiaute(const QString& caminho, const ManifestoRemessa* manifesto)
{
    QList<Achado> achados;
    const QString nome = QFileInfo(caminho).fileName();
    // The file name serves both to find the layout and to label the findings, and no data is
    // accumulated.
    ConferenteArquivo c(nome, leiautePorArquivo(chaveArquivo(nome)), manifesto, achados);
    c.conferir(caminho);
    return achados;
}

} // namespace xanto
