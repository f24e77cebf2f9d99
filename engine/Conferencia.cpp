#include "engine/Conferencia.h"

#include "config/Caminhos.h"
#include "engine/Contexto.h"
#include "engine/Leiaute.h"
#include "util/Erros.h"
#include "util/Funcoes.h"
#include "util/Win1252.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

namespace xanto {

// ---------------------------------------------------------------- tabelas

namespace {

// Campos que repetem o exercício ou o período da remessa, por arquivo. Os nomes são os das
// tabelas dos leiautes (um teste confere que todos existem).
const QHash<QString, QList<std::pair<QString, PapelCampo>>>& tabelaPapeis()
{
    static const QHash<QString, QList<std::pair<QString, PapelCampo>>> t = [] {
        QHash<QString, QList<std::pair<QString, PapelCampo>>> m;
        const auto ex = PapelCampo::Exercicio;
        const auto pe = PapelCampo::Periodo;
        for (const char* a : {"ACAOGOVERNO.REM", "PROGRAMATRABALHO.REM", "DOTACAO.REM", "PREVISAORECEITA.REM", "RETENCAOEMPENHO.REM"})
            m[QString::fromLatin1(a)] = {{QStringLiteral("EXERCICIO"), ex}};
        m[QStringLiteral("CONTAS.REM")] = {{QStringLiteral("EXERCICIO"), ex}, {QStringLiteral("ANO"), ex}};
        for (const char* a : {"MOVCONINICIAL.REM", "MOVCONMENSAL.REM", "MOVCONFINAL.REM"})
            m[QString::fromLatin1(a)] = {{QStringLiteral("ANO_CONTA"), ex}, {QStringLiteral("REFERENCIA"), pe}};
        m[QStringLiteral("RECEITALANCADA.REM")] = {{QStringLiteral("REFERENCIA"), pe}};
        for (const char* a : {"CONTRATO.REM", "LICITACAO.REM", "ADESAOATALICITACAO.REM", "TRANSFERENCIAVOLUNTARIA.REM"})
            m[QString::fromLatin1(a)] = {{QStringLiteral("PERIODO"), pe}};
        return m;
    }();
    return t;
}

struct Chave {
    QString oQue;
    QStringList campos;
};

// O que identifica um registro de um mês para o outro: empenhos, contratos, licitações, contas.
const QHash<QString, Chave>& tabelaChaves()
{
    static const QHash<QString, Chave> t = [] {
        QHash<QString, Chave> m;
        m[QStringLiteral("EMPENHO.REM")] = {QStringLiteral("empenho"), {QStringLiteral("ANO_EMPENHO"), QStringLiteral("UNIDADE"), QStringLiteral("EMPENHO")}};
        m[QStringLiteral("CONTRATO.REM")] = {QStringLiteral("contrato"), {QStringLiteral("CODIGO")}};
        m[QStringLiteral("LICITACAO.REM")] = {QStringLiteral("licitação"), {QStringLiteral("UNIDADE"), QStringLiteral("PROCLIC")}};
        m[QStringLiteral("LICITACAODISPENSA.REM")] = {QStringLiteral("dispensa"), {QStringLiteral("UNIDADE"), QStringLiteral("PROCLIC")}};
        for (const char* a : {"MOVCONINICIAL.REM", "MOVCONMENSAL.REM", "MOVCONFINAL.REM"})
            m[QString::fromLatin1(a)] = {QStringLiteral("conta"), {QStringLiteral("BALCO")}};
        m[QStringLiteral("MOVCONDETALHE.REM")] = {QStringLiteral("conta"), {QStringLiteral("BALCO")}};
        return m;
    }();
    return t;
}

QString chaveArquivo(const QString& arquivo)
{
    QString a = arquivo.toUpper();
    if (a.endsWith(QStringLiteral(".PARCIAL")))
        a.chop(8);
    return a;
}

} // namespace

PapelCampo papelCampo(const QString& arquivo, const QString& campo)
{
    for (const auto& [nome, papel] : tabelaPapeis().value(chaveArquivo(arquivo)))
        if (nome == campo)
            return papel;
    return PapelCampo::Nenhum;
}

QStringList camposChave(const QString& arquivo)
{
    return tabelaChaves().value(chaveArquivo(arquivo)).campos;
}

QHash<QString, QStringList> camposComPapel()
{
    QHash<QString, QStringList> r;
    for (auto it = tabelaPapeis().begin(); it != tabelaPapeis().end(); ++it)
        for (const auto& p : it.value())
            r[it.key()].append(p.first);
    for (auto it = tabelaChaves().begin(); it != tabelaChaves().end(); ++it)
        r[it.key()].append(it.value().campos);
    return r;
}

bool arquivoSoDeJaneiro(const QString& arquivo)
{
    static const QSet<QString> soJaneiro{QStringLiteral("ACAOGOVERNO.REM"), QStringLiteral("PROGRAMATRABALHO.REM"),
                                         QStringLiteral("DOTACAO.REM"), QStringLiteral("PREVISAORECEITA.REM")};
    return soJaneiro.contains(chaveArquivo(arquivo));
}

QString textoGravidade(Gravidade g)
{
    switch (g) {
    case Gravidade::Erro:
        return QStringLiteral("ERRO");
    case Gravidade::Advertencia:
        return QStringLiteral("ADVERTÊNCIA");
    case Gravidade::Nota:
        return QStringLiteral("NOTA");
    }
    return {};
}

QString textoOrigem(Origem o)
{
    switch (o) {
    case Origem::Leiaute:
        return QStringLiteral("Leiaute");
    case Origem::Remessa:
        return QStringLiteral("Remessa");
    case Origem::Contabil:
        return QStringLiteral("Contábil");
    case Origem::Comparacao:
        return QStringLiteral("Comparação");
    }
    return {};
}

int ResultadoConferencia::quantos(Gravidade g) const
{
    return int(std::count_if(achados.begin(), achados.end(), [g](const Achado& a) { return a.gravidade == g; }));
}

QList<Achado> ResultadoConferencia::achadosDe(const QString& arquivo) const
{
    QList<Achado> l;
    for (const Achado& a : achados)
        if (a.arquivo.compare(arquivo, Qt::CaseInsensitive) == 0)
            l.append(a);
    return l;
}

int codigoSaida(const ResultadoConferencia& r)
{
    if (!r.legivel)
        return 2;
    return r.limpa() ? 0 : 1;
}

// ---------------------------------------------------------------- um arquivo contra o leiaute

namespace {

constexpr int kMaxAchadosPorArquivo = 200;

QString mostrar(QByteArrayView bytes)
{
    // O trecho como o contador o veria no editor, com os controles à vista.
    QString t = Win1252::decodificar(bytes);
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
        return QStringLiteral("0x") + QString::number(int(b), 16).rightJustified(2, QLatin1Char('0')).toUpper();
    }
}

// O que a letra "C" nunca deixa no arquivo: &, \ e as letras acentuadas que ela troca.
bool proibidoEmC(QChar c)
{
    return Ret(TipoCampo::C, QString(c), 1) != QString(c);
}

// Campos do detalhamento que o tipo de conta corrente da linha não preenche vão em branco,
// qualquer que seja a letra.
bool brancoPermitido(const QString& arquivo, int indiceCampo)
{
    return chaveArquivo(arquivo) == QLatin1String("MOVCONDETALHE.REM") && indiceCampo >= 8;
}

struct Totais {
    Decimal debito;
    Decimal credito;
};
// Conta e unidade -> débitos e créditos.
using PorContaUnidade = std::map<std::pair<QString, QString>, Totais>;

class ConferenteArquivo {
public:
    ConferenteArquivo(const QString& arquivo, const Leiaute* leiaute, const ManifestoRemessa* manifesto, QList<Achado>& achados)
        : m_arquivo(arquivo), m_leiaute(leiaute), m_manifesto(manifesto), m_achados(achados)
    {
        if (!leiaute)
            return;
        m_tamanho = leiaute->tamanhoLinha();
        m_posicoes = leiaute->posicoes();
        const bool detalhe = chaveArquivo(arquivo) == QLatin1String("MOVCONDETALHE.REM");
        for (int i = 0; i < leiaute->campos.size(); ++i) {
            const CampoLeiaute& c = leiaute->campos[i];
            m_tipos.append(c.tipo.isEmpty() ? TipoCampo::Outro : tipoCampo(c.tipo));
            // O detalhamento monta a linha fora da tabela (o tipo da linha, as posições vazias):
            // as constantes da tabela não valem para ele.
            if (c.fonte.origem == Fonte::Origem::Constante && !detalhe)
                m_constantes.insert(i, c.tipo.isEmpty() ? c.fonte.texto : Ret(c.tipo, c.fonte.texto, c.largura));
            const PapelCampo p = papelCampo(arquivo, c.nome);
            if (p != PapelCampo::Nenhum && manifesto)
                m_papeis.insert(i, p == PapelCampo::Exercicio ? manifesto->exercicio : manifesto->exercicio + manifesto->mes);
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
        for (const QString& nome : camposChave(arquivo))
            for (int i = 0; i < leiaute->campos.size(); ++i)
                if (leiaute->campos[i].nome == nome)
                    m_iChave.append(i);
    }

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
            if (!linha.endsWith('\n') && !f.atEnd()) {
                char resto[4096];
                qint64 n = 0;
                while ((n = f.readLine(resto, sizeof(resto))) > 0)
                    if (resto[n - 1] == '\n')
                        break;
                if (n > 0)
                    linha.append(n >= 2 && resto[n - 2] == '\r' ? "\r\n" : "\n");
            }
            ++numero;
            // O fim da linha fica depois do último campo (sem leiaute, não há posição a dizer).
            const int fim = m_leiaute ? m_tamanho : -1;
            if (linha.endsWith('\n')) {
                linha.chop(1);
                if (linha.endsWith('\r'))
                    linha.chop(1);
                else
                    achar(Gravidade::Erro, numero, fim, {},
                          QStringLiteral("Linha terminada só com LF: falta o CR antes do fim da linha (o tribunal espera CR LF)."));
            } else {
                if (linha.endsWith('\r'))
                    linha.chop(1);
                achar(Gravidade::Erro, numero, fim, {},
                      QStringLiteral("A última linha não termina com CR LF: o arquivo foi cortado ou editado."));
            }
            conferirLinha(numero, linha);
        }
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
        Achado a{g, Origem::Leiaute, m_arquivo, linha, {}, posicao >= 0 ? posicao + 1 : 0, texto, descricao};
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
        if (brancoPermitido(m_arquivo, i) && valor.trimmed().isEmpty())
            return;
        auto falha = [&](int deslocamento, const QString& descricao) { achar(Gravidade::Erro, numero, inicio + deslocamento, valor, descricao, i); };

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
            if (valor == QLatin1String("00000000"))
                return;
            bool ok = valor.size() == 8;
            for (QChar ch : valor)
                ok = ok && ch.isDigit() && ch.unicode() < 0x80;
            const QDate d = ok ? QDate(valor.left(4).toInt(), valor.mid(4, 2).toInt(), valor.mid(6, 2).toInt()) : QDate();
            if (!d.isValid() || d.year() < 1)
                falha(0, QStringLiteral("Data inexistente: \"%1\" (o leiaute espera AAAAMMDD ou 00000000).").arg(valor));
            return;
        }
        case TipoCampo::V:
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
        if (m_iReferencia >= 0 && referencia.isEmpty())
            referencia = campo(m_iReferencia);
        if (!m_iChave.isEmpty()) {
            QStringList partes;
            for (int i : m_iChave)
                partes.append(campo(i).trimmed());
            chaves.insert(partes.join(QLatin1Char('/')));
        }
        if (acumularContas && m_iConta >= 0 && m_iUnidade >= 0 && m_iDebito >= 0 && m_iCredito >= 0) {
            const auto d = lerValorRem(campo(m_iDebito));
            const auto c = lerValorRem(campo(m_iCredito));
            if (!d || !c)
                return;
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

// ---------------------------------------------------------------- a pasta

struct Pasta {
    QStringList rem;     // nomes em disco dos .rem
    QStringList parciais; // e dos .rem.parcial
    QList<Achado> recusados; // nomes de remessa que não são arquivos comuns desta pasta
};

// Só um arquivo comum que está na própria pasta é lido. Um link para um dispositivo (/dev/zero não
// acaba nunca), uma FIFO (a leitura espera para sempre) ou um link para fora da pasta (o conteúdo
// de outro arquivo iria para o relatório) são apontados, e o conteúdo não é lido.
QString motivoRecusa(const QString& pasta, const QString& caminho)
{
    const QFileInfo info(caminho);
    if (info.isSymLink()) {
        const QString alvo = info.canonicalFilePath();
        const QString dentro = QFileInfo(pasta).canonicalFilePath();
        if (alvo.isEmpty())
            return QStringLiteral("é um link para um arquivo que não existe");
        if (dentro.isEmpty() || QFileInfo(alvo).absolutePath() != dentro)
            return QStringLiteral("é um link para fora da pasta da remessa");
        return QFileInfo(alvo).isFile() ? QString() : QStringLiteral("é um link para algo que não é um arquivo comum");
    }
    if (info.isDir())
        return QStringLiteral("é uma pasta");
    if (!info.isFile())
        return QStringLiteral("não é um arquivo comum (dispositivo, FIFO ou soquete)");
    return {};
}

Achado achadoRecusa(const QString& nome, const QString& motivo)
{
    return {Gravidade::Erro, Origem::Remessa, nome, 0, {}, 0, {},
            QStringLiteral("O arquivo não foi lido: %1. Ponha na pasta o arquivo gerado, e não um atalho.").arg(motivo)};
}

std::optional<Pasta> listar(const QString& pasta, QString& erro)
{
    const QFileInfo info(pasta);
    if (!info.exists()) {
        erro = QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(pasta));
        return std::nullopt;
    }
    if (!info.isDir() || !info.isReadable()) {
        erro = QStringLiteral("%1 não é uma pasta que possa ser lida.").arg(QDir::toNativeSeparators(pasta));
        return std::nullopt;
    }
    QDir d(pasta);
    Pasta p;
    for (const QString& n : d.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const bool rem = n.endsWith(QStringLiteral(".rem"), Qt::CaseInsensitive);
        const bool parcial = n.endsWith(QStringLiteral(".rem") + SufixoParcial, Qt::CaseInsensitive);
        const bool ficha = n.compare(ManifestoRemessa::NomeArquivo, Qt::CaseInsensitive) == 0;
        if (!rem && !parcial && !ficha)
            continue;
        const QString motivo = motivoRecusa(pasta, juntar(pasta, n));
        if (!motivo.isEmpty())
            p.recusados.append(achadoRecusa(n, motivo));
        else if (rem)
            p.rem.append(n);
        else if (parcial)
            p.parciais.append(n);
    }
    return p;
}

std::optional<ManifestoRemessa> lerManifesto(const QString& pasta, QList<Achado>* achados)
{
    const QString caminho = acharArquivo(pasta, ManifestoRemessa::NomeArquivo);
    if (caminho.isEmpty()) {
        if (achados)
            achados->append({Gravidade::Advertencia, Origem::Remessa, {}, 0, {}, 0, {},
                             QStringLiteral("A pasta não tem o REMESSA.json: não há como saber se os arquivos são os que o Xanto gerou, "
                                            "de que entidade e mês são, nem como a geração terminou. Gere a remessa de novo.")});
        return std::nullopt;
    }
    // A ficha recusada (link, FIFO) já foi apontada na listagem da pasta.
    if (!motivoRecusa(pasta, caminho).isEmpty())
        return std::nullopt;
    try {
        return ManifestoRemessa::ler(caminho);
    } catch (const Erro& e) {
        if (achados)
            achados->append({Gravidade::Erro, Origem::Remessa, ManifestoRemessa::NomeArquivo, 0, {}, 0, {}, e.mensagem()});
        return std::nullopt;
    }
}

QString brl(Decimal d)
{
    // Como o contador lê um valor: 1.234,50.
    const QString t = d.abs().texto(2);
    QString inteiro = t.left(t.size() - 3);
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, QLatin1Char('.'));
    return (d.negativo() ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + t.right(2);
}

// resumos: o que cada arquivo da pasta tem, pelo nome em disco minúsculo.
void conferirManifesto(const ManifestoRemessa& m, const QString& pasta, const Pasta& conteudo, const QHash<QString, ResumoArquivo>& resumos,
                       QList<Achado>& achados)
{
    // Como a geração terminou.
    if (!m.limpa()) {
        const bool grave = m.desfecho != QLatin1String("advertencias") && m.desfecho != QLatin1String("sem_trava");
        achados.append({grave ? Gravidade::Erro : Gravidade::Advertencia, Origem::Remessa, {}, 0, {}, 0, {},
                        QStringLiteral("A geração não terminou limpa (%1): %2").arg(m.desfecho, m.mensagem)});
    }
    // Um ensaio é uma remessa de conferência: os arquivos valem, mas o mês não foi fechado.
    if (m.ensaio)
        achados.append({Gravidade::Nota, Origem::Remessa, {}, 0, {}, 0, {},
                        QStringLiteral("Ensaio: o diário não foi travado. Para fechar o mês, gere a remessa de novo sem o ensaio.")});
    // A remessa do mês leva os quatro grupos; um grupo desmarcado na geração falta ao tribunal.
    // Ficha sem a lista de grupos (de uma versão antiga): nada a dizer.
    if (!m.grupos.isEmpty()) {
        QStringList fora;
        for (const QString& g : {Grupo::Orcamento, Grupo::Contabeis, Grupo::Execucao, Grupo::Juridicos})
            if (!m.grupos.contains(g))
                fora.append(g);
        if (!fora.isEmpty())
            achados.append({Gravidade::Advertencia, Origem::Remessa, {}, 0, {}, 0, {},
                            QStringLiteral("Grupo(s) fora desta geração: %1. A remessa do mês vai com os quatro grupos: gere os que "
                                           "faltam antes de enviar.")
                                .arg(fora.join(QStringLiteral(", ")))});
    }
    QSet<QString> naFicha;
    for (const ArquivoManifesto& a : m.arquivos) {
        naFicha.insert(a.nomeEmDisco.toLower());
        switch (a.estado) {
        case EstadoArquivo::Parado:
        case EstadoArquivo::NaoGerado:
            achados.append({Gravidade::Erro, Origem::Remessa, a.nomeEmDisco, 0, {}, 0, {},
                            QStringLiteral("Arquivo incompleto (%1): não pode ser enviado. Gere a remessa de novo.").arg(textoEstado(a.estado))});
            break;
        case EstadoArquivo::GeradoComErros:
            achados.append({Gravidade::Erro, Origem::Remessa, a.arquivo, 0, {}, 0, {},
                            QStringLiteral("A geração registrou %1 erro(s) deste arquivo no log de validação.").arg(a.errosLog)});
            break;
        case EstadoArquivo::GeradoComAdvertencias:
            achados.append({Gravidade::Advertencia, Origem::Remessa, a.arquivo, 0, {}, 0, {},
                            QStringLiteral("A geração registrou %1 advertência(s) deste arquivo no log de validação.").arg(a.advertenciasLog)});
            break;
        default:
            break;
        }
        const QString caminho = acharArquivo(pasta, a.nomeEmDisco);
        if (caminho.isEmpty()) {
            achados.append({Gravidade::Erro, Origem::Remessa, a.nomeEmDisco, 0, {}, 0, {},
                            QStringLiteral("O arquivo consta do REMESSA.json mas não está na pasta.")});
            continue;
        }
        const QString nome = QFileInfo(caminho).fileName().toLower();
        if (!resumos.contains(nome) && !motivoRecusa(pasta, caminho).isEmpty())
            continue; // apontado na listagem, e não lido
        const ResumoArquivo r = resumos.contains(nome) ? resumos.value(nome) : resumirArquivo(caminho, nullptr);
        if (r.lido && r.sha256 != a.sha256)
            achados.append({Gravidade::Erro, Origem::Remessa, a.nomeEmDisco, 0, {}, 0, {},
                            QStringLiteral("O arquivo foi alterado depois da geração: o SHA-256 não é o do REMESSA.json (na geração %1 "
                                           "linha(s) e %2 bytes; agora %3 linha(s) e %4 bytes).")
                                .arg(a.linhas)
                                .arg(a.bytes)
                                .arg(r.linhas)
                                .arg(r.bytes)});
    }
    for (const QString& n : conteudo.rem + conteudo.parciais)
        if (!naFicha.contains(n.toLower()))
            achados.append({Gravidade::Erro, Origem::Remessa, n, 0, {}, 0, {},
                            QStringLiteral("O arquivo não é desta geração (não consta do REMESSA.json): tire-o da pasta antes de enviar.")});
}

// ---------------------------------------------------------------- contas

// Saldos de um arquivo de balancete: débitos contra créditos do arquivo inteiro.
void conferirSaldos(const ArquivoConferido& a, QList<Achado>& achados)
{
    Decimal debitos;
    Decimal creditos;
    for (const SomaCampo& s : a.resumo.somas) {
        if (s.campo == QLatin1String("DEBITO"))
            debitos = s.total;
        if (s.campo == QLatin1String("CREDITO"))
            creditos = s.total;
    }
    if (debitos != creditos)
        achados.append({Gravidade::Advertencia, Origem::Contabil, a.arquivo, 0, QStringLiteral("DEBITO/CREDITO"), 0, {},
                        QStringLiteral("Débitos (%1) e créditos (%2) do arquivo não fecham: diferença de %3. Em partidas dobradas "
                                       "fecham quando cada lançamento do diário tem suas linhas na mesma entidade, mês e tipo de "
                                       "lançamento; confira os lançamentos do mês.")
                            .arg(brl(debitos), brl(creditos), brl(debitos - creditos))});
}

// Detalhamento contra o movimento mensal, por conta e unidade (ver o README, "Conferência").
void conferirDetalhamento(const PorContaUnidade& detalhe, const PorContaUnidade& mensal, const PorContaUnidade* inicial,
                          const QString& arquivoDetalhe, QList<Achado>& achados)
{
    for (const auto& [chave, d] : detalhe) {
        Totais esperado;
        if (auto it = mensal.find(chave); it != mensal.end())
            esperado = it->second;
        if (inicial)
            if (auto it = inicial->find(chave); it != inicial->end()) {
                esperado.debito += it->second.debito;
                esperado.credito += it->second.credito;
            }
        if (d.debito == esperado.debito && d.credito == esperado.credito)
            continue;
        const QString base = inicial ? QStringLiteral("MOVCONINICIAL + MOVCONMENSAL") : QStringLiteral("MOVCONMENSAL");
        achados.append({Gravidade::Advertencia, Origem::Contabil, arquivoDetalhe, 0, QStringLiteral("BALCO"), 0,
                        chave.first + QStringLiteral(" / ") + chave.second,
                        QStringLiteral("Conta %1, unidade %2: o detalhamento soma débitos %3 e créditos %4; o %5 soma débitos %6 e "
                                       "créditos %7. Confira os lançamentos de tipo 2, 30 e 31 do mês nessa conta (entram só no "
                                       "movimento mensal) e a conta corrente dos lançamentos.")
                            .arg(chave.first, chave.second, brl(d.debito), brl(d.credito), base, brl(esperado.debito),
                                 brl(esperado.credito))});
    }
}

// ---------------------------------------------------------------- comparação

struct LidoPasta {
    QHash<QString, ResumoArquivo> resumos; // nome minúsculo sem .parcial -> resumo
    QHash<QString, QSet<QString>> chaves;
};

std::optional<double> variacao(Decimal anterior, Decimal atual)
{
    if (anterior.zero())
        return std::nullopt;
    const double a = double(anterior.bruto());
    return (double(atual.bruto()) - a) / std::abs(a) * 100.0;
}

MedidaComparada medida(const QString& nome, Decimal anterior, Decimal atual, double limite)
{
    MedidaComparada m{nome, anterior, atual, variacao(anterior, atual), false};
    m.marcada = m.variacao ? std::abs(*m.variacao) > limite : !atual.zero();
    return m;
}

Comparacao comparar(const LidoPasta& atual, const LidoPasta& anterior, const QString& pasta, const QString& mesAtual,
                    const QString& mesAnterior, double limite)
{
    Comparacao c;
    c.pasta = pasta;
    c.mes = mesAnterior;
    c.limite = limite;
    QStringList nomes = atual.resumos.keys() + anterior.resumos.keys();
    std::sort(nomes.begin(), nomes.end());
    nomes.erase(std::unique(nomes.begin(), nomes.end()), nomes.end());
    for (const QString& nome : nomes) {
        ArquivoComparado a;
        a.arquivo = nome;
        if (arquivoSoDeJaneiro(nome) && (mesAtual != QLatin1String("01") || mesAnterior != QLatin1String("01"))) {
            a.comparado = false;
            a.observacao = QStringLiteral("arquivo da lei orçamentária: só se compara janeiro com janeiro");
            c.arquivos.append(a);
            continue;
        }
        const ResumoArquivo ra = anterior.resumos.value(nome);
        const ResumoArquivo rb = atual.resumos.value(nome);
        if (!anterior.resumos.contains(nome))
            a.observacao = QStringLiteral("não havia na remessa anterior");
        else if (!atual.resumos.contains(nome))
            a.observacao = QStringLiteral("não há nesta remessa");
        a.medidas.append(medida(QStringLiteral("linhas"), Decimal::deInteiro(ra.linhas), Decimal::deInteiro(rb.linhas), limite));
        const QList<SomaCampo>& somas = rb.somas.isEmpty() ? ra.somas : rb.somas;
        for (const SomaCampo& s : somas) {
            Decimal va;
            Decimal vb;
            for (const SomaCampo& x : ra.somas)
                if (x.campo == s.campo)
                    va = x.total;
            for (const SomaCampo& x : rb.somas)
                if (x.campo == s.campo)
                    vb = x.total;
            a.medidas.append(medida(s.campo, va, vb, limite));
        }
        if (tabelaChaves().contains(chaveArquivo(nome))) {
            a.chave = tabelaChaves().value(chaveArquivo(nome)).oQue;
            const QSet<QString> ka = anterior.chaves.value(nome);
            const QSet<QString> kb = atual.chaves.value(nome);
            for (const QString& k : kb)
                if (!ka.contains(k))
                    a.novas.append(k);
            for (const QString& k : ka)
                if (!kb.contains(k))
                    a.sumidas.append(k);
            a.novas.sort();
            a.sumidas.sort();
        }
        c.arquivos.append(a);
    }
    return c;
}

// Lê os arquivos completos de uma pasta para a comparação: linhas, somas e chaves.
LidoPasta lerParaComparar(const QString& pasta, const Pasta& conteudo)
{
    LidoPasta l;
    for (const QString& n : conteudo.rem) {
        const Leiaute* leiaute = leiautePorArquivo(n);
        const QString caminho = juntar(pasta, n);
        l.resumos.insert(n.toLower(), resumirArquivo(caminho, leiaute));
        if (leiaute && !camposChave(n).isEmpty()) {
            QList<Achado> ignorados;
            ConferenteArquivo c(n, leiaute, nullptr, ignorados);
            c.conferir(caminho);
            l.chaves.insert(n.toLower(), c.chaves);
        }
    }
    return l;
}

} // namespace

QList<Achado> conferirLeiaute(const QString& caminho, const ManifestoRemessa* manifesto)
{
    QList<Achado> achados;
    const QString nome = QFileInfo(caminho).fileName();
    ConferenteArquivo c(nome, leiautePorArquivo(chaveArquivo(nome)), manifesto, achados);
    c.conferir(caminho);
    return achados;
}

ResultadoConferencia conferirRemessa(const OpcoesConferencia& opcoes)
{
    ResultadoConferencia r;
    r.pasta = opcoes.pasta;
    const std::optional<Pasta> conteudo = listar(opcoes.pasta, r.erro);
    if (!conteudo)
        return r;
    std::optional<Pasta> conteudoAnterior;
    if (!opcoes.anterior.isEmpty()) {
        QString erro;
        conteudoAnterior = listar(opcoes.anterior, erro);
        if (!conteudoAnterior) {
            r.erro = QStringLiteral("Remessa anterior: ") + erro;
            return r;
        }
    }
    r.legivel = true;
    r.achados += conteudo->recusados;

    // Cada arquivo é lido uma vez para as linhas, as somas e o SHA-256, e outra para o leiaute.
    QHash<QString, ResumoArquivo> resumos;
    for (const QString& n : conteudo->rem + conteudo->parciais)
        resumos.insert(n.toLower(), resumirArquivo(juntar(opcoes.pasta, n), leiautePorArquivo(chaveArquivo(n))));
    r.manifesto = lerManifesto(opcoes.pasta, &r.achados);
    const ManifestoRemessa* m = r.manifesto ? &*r.manifesto : nullptr;
    if (m)
        conferirManifesto(*m, opcoes.pasta, *conteudo, resumos, r.achados);

    PorContaUnidade detalhe;
    PorContaUnidade mensal;
    PorContaUnidade inicial;
    bool temDetalhe = false;
    bool temMensal = false;
    QString referencia;
    LidoPasta lido;
    for (const QString& n : conteudo->parciais) {
        ArquivoConferido a;
        a.arquivo = n;
        a.parcial = true;
        a.leiaute = leiautePorArquivo(chaveArquivo(n));
        a.resumo = resumos.value(n.toLower());
        r.arquivos.append(a);
        if (!m) // com a ficha, o arquivo incompleto já foi apontado por ela
            r.achados.append({Gravidade::Erro, Origem::Remessa, n, 0, {}, 0, {},
                              QStringLiteral("Arquivo incompleto (geração parada ou com erro): não pode ser enviado.")});
    }
    for (const QString& n : conteudo->rem) {
        ArquivoConferido a;
        a.arquivo = n;
        a.leiaute = leiautePorArquivo(n);
        const QString caminho = juntar(opcoes.pasta, n);
        a.resumo = resumos.value(n.toLower());
        if (!a.leiaute)
            r.achados.append({Gravidade::Advertencia, Origem::Leiaute, n, 0, {}, 0, {},
                              QStringLiteral("Arquivo sem leiaute conhecido: o Xanto não gera um arquivo com esse nome.")});
        ConferenteArquivo c(n, a.leiaute, m, r.achados);
        const QString nome = chaveArquivo(n);
        c.acumularContas = nome == QLatin1String("MOVCONDETALHE.REM") || nome == QLatin1String("MOVCONMENSAL.REM") ||
                           nome == QLatin1String("MOVCONINICIAL.REM");
        c.conferir(caminho);
        lido.resumos.insert(n.toLower(), a.resumo);
        lido.chaves.insert(n.toLower(), c.chaves);
        if (nome == QLatin1String("MOVCONDETALHE.REM")) {
            detalhe = c.contas;
            temDetalhe = true;
        } else if (nome == QLatin1String("MOVCONMENSAL.REM")) {
            mensal = c.contas;
            temMensal = true;
        } else if (nome == QLatin1String("MOVCONINICIAL.REM")) {
            inicial = c.contas;
        }
        if (referencia.isEmpty())
            referencia = c.referencia;
        if (nome == QLatin1String("MOVCONINICIAL.REM") || nome == QLatin1String("MOVCONMENSAL.REM") || nome == QLatin1String("MOVCONFINAL.REM"))
            conferirSaldos(a, r.achados);
        r.arquivos.append(a);
    }

    // O mês da remessa: o da ficha; sem ela, o do campo de referência dos arquivos.
    const QString mes = m ? m->mes : referencia.mid(4, 2);
    if (!mes.isEmpty() && mes != QLatin1String("01"))
        for (const ArquivoConferido& a : r.arquivos)
            if (!a.parcial && arquivoSoDeJaneiro(a.arquivo) && a.resumo.linhas > 0)
                r.achados.append({Gravidade::Advertencia, Origem::Remessa, a.arquivo, 0, {}, 0, {},
                                  QStringLiteral("Arquivo da lei orçamentária com %1 linha(s) no mês %2: só janeiro leva essas linhas.")
                                      .arg(a.resumo.linhas)
                                      .arg(mes)});
    if (temDetalhe && temMensal && !mes.isEmpty()) {
        const QString arquivoDetalhe = [&] {
            for (const ArquivoConferido& a : r.arquivos)
                if (chaveArquivo(a.arquivo) == QLatin1String("MOVCONDETALHE.REM") && !a.parcial)
                    return a.arquivo;
            return QStringLiteral("movcondetalhe.rem");
        }();
        conferirDetalhamento(detalhe, mensal, mes == QLatin1String("01") ? &inicial : nullptr, arquivoDetalhe, r.achados);
    }

    if (conteudoAnterior) {
        const std::optional<ManifestoRemessa> anterior = lerManifesto(opcoes.anterior, nullptr);
        if (anterior && m && anterior->entidade != m->entidade)
            r.achados.append({Gravidade::Erro, Origem::Comparacao, {}, 0, {}, 0, {},
                              QStringLiteral("A remessa anterior é da entidade %1 - %2, e esta é da entidade %3 - %4: compare "
                                             "meses da mesma entidade.")
                                  .arg(anterior->entidade, anterior->nomeEntidade, m->entidade, m->nomeEntidade)});
        r.comparacao = comparar(lido, lerParaComparar(opcoes.anterior, *conteudoAnterior), opcoes.anterior, mes,
                                anterior ? anterior->mes : QString(), opcoes.limite);
    }
    // Na ordem de quem lê o relatório: a remessa primeiro, depois os arquivos por nome e linha.
    std::stable_sort(r.achados.begin(), r.achados.end(), [](const Achado& a, const Achado& b) {
        if (a.arquivo.isEmpty() != b.arquivo.isEmpty())
            return a.arquivo.isEmpty();
        const int c = a.arquivo.compare(b.arquivo, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        return a.linha < b.linha;
    });
    return r;
}

// ---------------------------------------------------------------- saídas

QJsonObject conferenciaJson(const ResultadoConferencia& r)
{
    QJsonArray achados;
    for (const Achado& a : r.achados)
        achados.append(QJsonObject{{QStringLiteral("gravidade"), textoGravidade(a.gravidade)},
                                   {QStringLiteral("origem"), textoOrigem(a.origem)},
                                   {QStringLiteral("arquivo"), a.arquivo},
                                   {QStringLiteral("linha"), a.linha},
                                   {QStringLiteral("campo"), a.campo},
                                   {QStringLiteral("posicao"), a.posicao},
                                   {QStringLiteral("texto"), a.texto},
                                   {QStringLiteral("descricao"), a.descricao}});
    QJsonArray arquivos;
    for (const ArquivoConferido& a : r.arquivos) {
        QJsonObject somas;
        for (const SomaCampo& s : a.resumo.somas)
            somas.insert(s.campo, s.total.texto(2));
        arquivos.append(QJsonObject{{QStringLiteral("arquivo"), a.arquivo},
                                    {QStringLiteral("parcial"), a.parcial},
                                    {QStringLiteral("leiaute"), a.leiaute != nullptr},
                                    {QStringLiteral("linhas"), a.resumo.linhas},
                                    {QStringLiteral("bytes"), a.resumo.bytes},
                                    {QStringLiteral("sha256"), a.resumo.sha256},
                                    {QStringLiteral("somas"), somas}});
    }
    QJsonObject o{{QStringLiteral("pasta"), QDir::toNativeSeparators(r.pasta)},
                  {QStringLiteral("legivel"), r.legivel},
                  {QStringLiteral("codigoSaida"), codigoSaida(r)},
                  {QStringLiteral("resumo"), QJsonObject{{QStringLiteral("erros"), r.quantos(Gravidade::Erro)},
                                                        {QStringLiteral("advertencias"), r.quantos(Gravidade::Advertencia)},
                                                        {QStringLiteral("notas"), r.quantos(Gravidade::Nota)},
                                                        {QStringLiteral("arquivos"), int(r.arquivos.size())}}},
                  {QStringLiteral("arquivos"), arquivos},
                  {QStringLiteral("achados"), achados}};
    if (!r.erro.isEmpty())
        o.insert(QStringLiteral("erro"), r.erro);
    if (r.manifesto)
        o.insert(QStringLiteral("remessa"), r.manifesto->paraJson());
    if (r.comparacao) {
        QJsonArray lista;
        for (const ArquivoComparado& a : r.comparacao->arquivos) {
            QJsonArray medidas;
            for (const MedidaComparada& m : a.medidas) {
                QJsonObject mo{{QStringLiteral("medida"), m.medida},
                               {QStringLiteral("anterior"), m.medida == QLatin1String("linhas") ? QString::number(m.anterior.bruto() / Decimal::Escala) : m.anterior.texto(2)},
                               {QStringLiteral("atual"), m.medida == QLatin1String("linhas") ? QString::number(m.atual.bruto() / Decimal::Escala) : m.atual.texto(2)},
                               {QStringLiteral("marcada"), m.marcada}};
                if (m.variacao)
                    mo.insert(QStringLiteral("variacaoPercentual"), std::round(*m.variacao * 10) / 10);
                medidas.append(mo);
            }
            QJsonObject ao{{QStringLiteral("arquivo"), a.arquivo},
                           {QStringLiteral("comparado"), a.comparado},
                           {QStringLiteral("observacao"), a.observacao},
                           {QStringLiteral("medidas"), medidas}};
            if (!a.chave.isEmpty()) {
                ao.insert(QStringLiteral("chave"), a.chave);
                ao.insert(QStringLiteral("novas"), QJsonArray::fromStringList(a.novas));
                ao.insert(QStringLiteral("sumidas"), QJsonArray::fromStringList(a.sumidas));
            }
            lista.append(ao);
        }
        o.insert(QStringLiteral("comparacao"), QJsonObject{{QStringLiteral("pasta"), QDir::toNativeSeparators(r.comparacao->pasta)},
                                                           {QStringLiteral("mes"), r.comparacao->mes},
                                                           {QStringLiteral("limitePercentual"), r.comparacao->limite},
                                                           {QStringLiteral("arquivos"), lista}});
    }
    return o;
}

namespace {

QString textoMedida(const MedidaComparada& m, Decimal v)
{
    return m.medida == QLatin1String("linhas") ? QString::number(v.bruto() / Decimal::Escala) : brl(v);
}

QString textoVariacao(const MedidaComparada& m)
{
    if (!m.variacao)
        return m.atual.zero() ? QStringLiteral("-") : QStringLiteral("novo");
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return (*m.variacao > 0 ? QStringLiteral("+") : QString()) + br.toString(*m.variacao, 'f', 1) + QLatin1Char('%');
}

QString linhaAchado(const Achado& a)
{
    QString onde;
    if (a.linha > 0)
        onde += QStringLiteral("linha %1").arg(a.linha);
    if (!a.campo.isEmpty())
        onde += (onde.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("campo %1").arg(a.campo);
    if (a.posicao > 0)
        onde += QStringLiteral(" (posição %1)").arg(a.posicao);
    QString t = QStringLiteral("  %1 ").arg(textoGravidade(a.gravidade).leftJustified(12));
    if (!onde.isEmpty())
        t += onde + QStringLiteral(": ");
    t += a.descricao;
    if (!a.texto.isEmpty() && a.origem == Origem::Leiaute)
        t += QStringLiteral(" [\"%1\"]").arg(a.texto);
    return t;
}

} // namespace

QString relatorioConferencia(const ResultadoConferencia& r)
{
    QStringList l;
    l << QStringLiteral("Conferência da remessa em %1").arg(QDir::toNativeSeparators(r.pasta));
    if (!r.legivel) {
        l << r.erro;
        return l.join(QLatin1Char('\n'));
    }
    if (const auto& m = r.manifesto) {
        l << QStringLiteral("Entidade %1 - %2, exercício %3, mês %4; gerada em %5 pelo Xanto %6")
                 .arg(m->entidade, m->nomeEntidade, m->exercicio, m->mes, m->fim.toString(QStringLiteral("dd/MM/yyyy hh:mm")), m->versaoPrograma);
        l << QStringLiteral("Fim da geração: %1").arg(m->mensagem.isEmpty() ? m->desfecho : QString(m->mensagem).replace(QChar(13), QLatin1Char(' ')));
    }
    l << QString();

    QStringList ordem;
    QHash<QString, QList<Achado>> porArquivo;
    for (const Achado& a : r.achados) {
        const QString chave = a.arquivo.toLower();
        if (!porArquivo.contains(chave))
            ordem.append(chave);
        porArquivo[chave].append(a);
    }
    if (porArquivo.contains(QString())) {
        l << QStringLiteral("== Remessa");
        for (const Achado& a : porArquivo.value(QString()))
            l << linhaAchado(a);
        l << QString();
    }
    for (const QString& chave : ordem) {
        if (chave.isEmpty())
            continue;
        const QList<Achado>& lista = porArquivo[chave];
        int linhas = -1;
        for (const ArquivoConferido& a : r.arquivos)
            if (a.arquivo.toLower() == chave)
                linhas = a.resumo.linhas;
        l << QStringLiteral("== %1%2").arg(lista.first().arquivo, linhas >= 0 ? QStringLiteral(" (%1 linha(s))").arg(linhas) : QString());
        for (const Achado& a : lista)
            l << linhaAchado(a);
        l << QString();
    }

    if (const auto& c = r.comparacao) {
        l << QStringLiteral("== Comparação com a remessa anterior em %1%2 (marca * acima de %3%)")
                 .arg(QDir::toNativeSeparators(c->pasta), c->mes.isEmpty() ? QString() : QStringLiteral(", mês ") + c->mes)
                 .arg(c->limite);
        l << QStringLiteral("  %1 %2 %3 %4 %5")
                 .arg(QStringLiteral("Arquivo").leftJustified(32), QStringLiteral("Medida").leftJustified(14),
                      QStringLiteral("Anterior").rightJustified(18), QStringLiteral("Atual").rightJustified(18), QStringLiteral("Variação"));
        for (const ArquivoComparado& a : c->arquivos) {
            if (!a.comparado) {
                l << QStringLiteral("  %1 (%2)").arg(a.arquivo.leftJustified(32), a.observacao);
                continue;
            }
            bool primeira = true;
            for (const MedidaComparada& m : a.medidas) {
                l << QStringLiteral("  %1 %2 %3 %4 %5%6")
                         .arg((primeira ? a.arquivo : QString()).leftJustified(32), m.medida.leftJustified(14),
                              textoMedida(m, m.anterior).rightJustified(18), textoMedida(m, m.atual).rightJustified(18), textoVariacao(m),
                              m.marcada ? QStringLiteral(" *") : QString());
                primeira = false;
            }
            if (!a.observacao.isEmpty())
                l << QStringLiteral("      (%1)").arg(a.observacao);
            auto lista = [](const QStringList& k) {
                const int mostrar = 8;
                QString t = k.mid(0, mostrar).join(QStringLiteral(", "));
                if (k.size() > mostrar)
                    t += QStringLiteral(" e mais %1").arg(k.size() - mostrar);
                return t;
            };
            if (!a.novas.isEmpty())
                l << QStringLiteral("      novos neste mês (%1): %2 - %3").arg(a.chave).arg(a.novas.size()).arg(lista(a.novas));
            if (!a.sumidas.isEmpty())
                l << QStringLiteral("      só no mês anterior (%1): %2 - %3").arg(a.chave).arg(a.sumidas.size()).arg(lista(a.sumidas));
        }
        l << QString();
    }

    const int e = r.quantos(Gravidade::Erro);
    const int a = r.quantos(Gravidade::Advertencia);
    l << QStringLiteral("Resumo: %1 arquivo(s) conferido(s); %2 erro(s), %3 advertência(s), %4 nota(s).")
             .arg(r.arquivos.size())
             .arg(e)
             .arg(a)
             .arg(r.quantos(Gravidade::Nota));
    l << conclusaoConferencia(r);
    return l.join(QLatin1Char('\n'));
}

QString conclusaoConferencia(const ResultadoConferencia& r)
{
    if (!r.limpa())
        return QStringLiteral("Corrija o que foi apontado (ou confirme as advertências) antes de enviar a remessa.");
    if (r.manifesto && r.manifesto->ensaio)
        return QStringLiteral("Nada a corrigir nos arquivos; é um ensaio: o diário não foi travado.");
    return QStringLiteral("Nada a corrigir: a remessa pode ser enviada.");
}

} // namespace xanto
