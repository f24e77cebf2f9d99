#include "config/Ini.h"

#include <QStringDecoder>

#include "util/GravacaoInteira.h"
#include "util/Win1252.h"

#include <QFile>

namespace xanto {
namespace {

enum class TipoLinha { Outra, Comentario, Secao, Chave };

struct LinhaIni {
    TipoLinha tipo = TipoLinha::Outra;
    QString nome;  // nome da seção ou da chave, sem espaços nas pontas
    QString valor; // valor da chave, sem espaços nas pontas
};

LinhaIni analisar(const QString& linha)
{
    LinhaIni r;
    const QString t = linha.trimmed();
    if (t.isEmpty())
        return r;
    if (t.startsWith(u';')) {
        r.tipo = TipoLinha::Comentario;
        return r;
    }
    if (t.startsWith(u'[')) {
        const qsizetype fim = t.indexOf(u']');
        r.tipo = TipoLinha::Secao;
        r.nome = (fim < 0 ? t.mid(1) : t.mid(1, fim - 1)).trimmed();
        return r;
    }
    const qsizetype igual = t.indexOf(u'=');
    if (igual < 0)
        return r;
    r.tipo = TipoLinha::Chave;
    r.nome = t.left(igual).trimmed();
    r.valor = t.mid(igual + 1).trimmed();
    if (r.valor.size() >= 2 && r.valor.startsWith(u'"') && r.valor.endsWith(u'"'))
        r.valor = r.valor.mid(1, r.valor.size() - 2);
    return r;
}

bool mesmoNome(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Intervalo [inicio, fim) das linhas do corpo da primeira seção com esse nome; inicio = -1
// quando não há a seção. Como no Windows, só a primeira seção com o nome é consultada.
struct Corpo {
    qsizetype inicio = -1;
    qsizetype fim = -1;
};

Corpo acharSecao(const QStringList& linhas, const QString& secao)
{
    Corpo c;
    const QString nome = secao.trimmed();
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const LinhaIni l = analisar(linhas[i]);
        if (l.tipo != TipoLinha::Secao)
            continue;
        if (c.inicio >= 0) {
            c.fim = i;
            return c;
        }
        if (mesmoNome(l.nome, nome))
            c.inicio = i + 1;
    }
    if (c.inicio >= 0)
        c.fim = linhas.size();
    return c;
}

qsizetype acharChave(const QStringList& linhas, const Corpo& corpo, const QString& chave, LinhaIni* achada)
{
    const QString nome = chave.trimmed();
    for (qsizetype i = corpo.inicio; i >= 0 && i < corpo.fim; ++i) {
        LinhaIni l = analisar(linhas[i]);
        if (l.tipo == TipoLinha::Chave && mesmoNome(l.nome, nome)) {
            if (achada)
                *achada = std::move(l);
            return i;
        }
    }
    return -1;
}

QString semQuebras(QString texto)
{
    texto.replace(u'\r', u' ');
    texto.replace(u'\n', u' ');
    return texto;
}

} // namespace

ArquivoIni ArquivoIni::ler(const QString& caminho)
{
    QFile arquivo(caminho);
    if (caminho.isEmpty() || !arquivo.open(QIODevice::ReadOnly))
        return {};
    return deBytes(arquivo.readAll());
}

ArquivoIni ArquivoIni::deBytes(QByteArrayView bytes)
{
    ArquivoIni ini;
    if (bytes.isEmpty())
        return ini;
    // Salvo por um editor moderno, o arquivo vem em UTF-8; o do sistema contábil, em
    // Windows-1252. Um texto que é UTF-8 válido e tem acentos só pode ser UTF-8 (em
    // Windows-1252 os mesmos bytes seriam pares improváveis como "Ã§").
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    ini.m_utf8 = !utf8.hasError();
    if (!ini.m_utf8)
        texto = Win1252::decodificar(bytes);
    else if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    ini.m_linhas = texto.split(u'\n');
    // O último CR LF não abre uma linha nova.
    if (ini.m_linhas.last().isEmpty())
        ini.m_linhas.removeLast();
    for (QString& l : ini.m_linhas)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return ini;
}

QString ArquivoIni::valor(const QString& secao, const QString& chave, const QString& padrao) const
{
    LinhaIni l;
    if (acharChave(m_linhas, acharSecao(m_linhas, secao), chave, &l) < 0)
        return padrao;
    return l.valor;
}

bool ArquivoIni::contem(const QString& secao, const QString& chave) const
{
    return acharChave(m_linhas, acharSecao(m_linhas, secao), chave, nullptr) >= 0;
}

QStringList ArquivoIni::chaves(const QString& secao) const
{
    QStringList nomes;
    const Corpo c = acharSecao(m_linhas, secao);
    for (qsizetype i = c.inicio; i >= 0 && i < c.fim; ++i) {
        const LinhaIni l = analisar(m_linhas[i]);
        if (l.tipo == TipoLinha::Chave)
            nomes << l.nome;
    }
    return nomes;
}

void ArquivoIni::gravar(const QString& secao, const QString& chave, const QString& valor)
{
    const QString nomeChave = semQuebras(chave.trimmed());
    const QString texto = semQuebras(valor);
    const Corpo c = acharSecao(m_linhas, secao);
    if (c.inicio < 0) {
        if (!m_linhas.isEmpty() && !m_linhas.last().trimmed().isEmpty())
            m_linhas << QString();
        m_linhas << u'[' + semQuebras(secao.trimmed()) + u']';
        m_linhas << nomeChave + u'=' + texto;
        return;
    }
    LinhaIni existente;
    const qsizetype i = acharChave(m_linhas, c, chave, &existente);
    if (i >= 0) {
        // Mantém a grafia da chave como já estava no arquivo.
        m_linhas[i] = existente.nome + u'=' + texto;
        return;
    }
    // Depois da última linha não vazia da seção, para não colar na seção seguinte.
    qsizetype pos = c.fim;
    while (pos > c.inicio && m_linhas[pos - 1].trimmed().isEmpty())
        --pos;
    m_linhas.insert(pos, nomeChave + u'=' + texto);
}

QByteArray ArquivoIni::bytes() const
{
    QByteArray saida;
    for (const QString& l : m_linhas) {
        if (m_utf8)
            saida += l.toUtf8();
        else
            Win1252::codificarEm(l, saida);
        saida += "\r\n";
    }
    return saida;
}

bool ArquivoIni::salvar(const QString& caminho) const
{
    return !caminho.isEmpty() && gravarInteiro(caminho, bytes()).isEmpty();
}

} // namespace xanto
