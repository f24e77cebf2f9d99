#include "db/Firebird.h"

#include "config/MotorEmbutido.h"
#include "db/Vigia.h"
#include "util/Erros.h"
#include "util/Win1252.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QStringDecoder>

#include <firebird/Interface.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace Firebird;

namespace xanto::db {
namespace {

constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetWin1252 = 53;

// ---------------------------------------------------------------- biblioteca cliente

using FnMaster = IMaster* (*)();
using FnSqlcode = ISC_LONG (*)(const ISC_STATUS*);

struct Cliente {
    IMaster* master = nullptr;
    IUtil* util = nullptr;
    IProvider* provider = nullptr;
    FnSqlcode sqlcode = nullptr;
};

QString nomePadraoCliente()
{
#ifdef Q_OS_WIN
    return QStringLiteral("fbclient.dll");
#else
    return QStringLiteral("libfbclient.so.2");
#endif
}

// Bibliotecas carregadas ficam na memória até o fim do programa: o Firebird não tolera descarga.
Cliente* carregarCliente(const QString& nomeInformado)
{
    static QMutex trava;
    static QHash<QString, Cliente*> carregados;
    const QString nome = nomeInformado.trimmed().isEmpty() ? nomePadraoCliente() : nomeInformado.trimmed();
    QMutexLocker guarda(&trava);
    if (auto it = carregados.constFind(nome); it != carregados.constEnd())
        return it.value();
    prepararMotorEmbutido(); // a pasta de travas do motor embutido, antes da biblioteca carregar
    auto* lib = new QLibrary(nome);
    auto fn = reinterpret_cast<FnMaster>(lib->resolve("fb_get_master_interface"));
    if (!fn) {
        delete lib;
        return nullptr;
    }
    auto* c = new Cliente;
    c->master = fn();
    c->util = c->master->getUtilInterface();
    c->provider = c->master->getDispatcher();
    c->sqlcode = reinterpret_cast<FnSqlcode>(lib->resolve("isc_sqlcode"));
    carregados.insert(nome, c);
    return c;
}

[[noreturn]] void faltaDriver()
{
    // A biblioteca cliente faz, nesta plataforma, o papel do driver de conexão do sistema.
    throw ErroInicializacao(
        QStringLiteral("Erro na Base de Dados"),
        QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (dbxfb.dlll) !!! "
                       "\r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
                       "\"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado."));
}

QString decodificarMensagem(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    return Win1252::decodificar(bytes);
}

ErroBanco erroDeStatus(Cliente* cli, IStatus* status)
{
    QList<qint64> codigos;
    const intptr_t* v = status->getErrors();
    for (int i = 0; v && v[i] != isc_arg_end;) {
        const intptr_t tipo = v[i];
        if (tipo == isc_arg_gds)
            codigos.append(static_cast<qint64>(v[i + 1]));
        i += (tipo == isc_arg_cstring) ? 3 : 2;
    }
    char buf[4096];
    const unsigned n = cli->util->formatStatus(buf, sizeof(buf) - 1, status);
    buf[n] = 0;
    const int sqlcode = cli->sqlcode ? static_cast<int>(cli->sqlcode(status->getErrors())) : 0;
    return ErroBanco(decodificarMensagem(QByteArray(buf, static_cast<int>(std::strlen(buf)))).trimmed(), codigos, sqlcode);
}

// Executa uma chamada da API convertendo o erro do Firebird no nosso ErroBanco.
template <typename F>
auto chamar(Cliente* cli, F&& f) -> decltype(f(std::declval<ThrowStatusWrapper&>()))
{
    IStatus* bruto = cli->master->getStatus();
    ThrowStatusWrapper st(bruto);
    struct Libera {
        IStatus* s;
        ~Libera() { s->dispose(); }
    } libera{bruto};
    try {
        return f(st);
    } catch (const FbException& e) {
        throw erroDeStatus(cli, e.getStatus());
    }
}

// Quanto tempo a chamada em curso de uma conexão espera o banco: lido pelo vigia de outra thread.
struct Atividade {
    std::atomic<int> profundidade{0};
    std::atomic<qint64> desde{-1};
    std::atomic<qint64> respondeuEm{-1}; // fim da última chamada (com resposta ou erro)
};

struct EmCurso {
    Atividade* a;
    explicit EmCurso(Atividade* atividade) : a(atividade)
    {
        if (a && a->profundidade.fetch_add(1) == 0)
            a->desde.store(relogioMonotonicoMs());
    }
    ~EmCurso()
    {
        if (a && a->profundidade.fetch_sub(1) == 1) {
            a->desde.store(-1);
            a->respondeuEm.store(relogioMonotonicoMs());
        }
    }
};

// Quantas vezes o processo conectou, iniciou transação, preparou e executou comandos: cada uma
// é pelo menos uma ida ao servidor, o que decide o tempo de uma geração por uma rede lenta.
struct Contadores {
    std::atomic<qint64> conexoes{0}, transacoes{0}, preparos{0}, execucoes{0}, gravacoes{0};
};
Contadores& contadores()
{
    static Contadores c;
    return c;
}

// O mesmo que chamar(), contando o tempo de espera da conexão.
template <typename F>
auto chamarEm(Atividade* a, Cliente* cli, F&& f) -> decltype(f(std::declval<ThrowStatusWrapper&>()))
{
    EmCurso emCurso(a);
    return chamar(cli, std::forward<F>(f));
}

// O texto do comando vai no conjunto de caracteres da conexão.
QByteArray textoSql(const QString& sql, bool utf8)
{
    return utf8 ? sql.toUtf8() : Win1252::codificar(sql);
}

bool conexaoUtf8(const ParametrosConexao& p)
{
    return p.charset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------- renderização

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

struct Coluna {
    QString nome;
    unsigned tipo = 0;
    int subtipo = 0;
    int escala = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned offsetNulo = 0;
    unsigned tamanho = 0;
};

} // namespace

// ---------------------------------------------------------------- comandos preparados

namespace {

// Um comando preparado no servidor, com o que se sabe dele depois do preparo: quantos parâmetros
// espera, se é consulta e as colunas que devolve.
struct Preparado {
    explicit Preparado(Cliente* c) : cli(c) {}
    Preparado(const Preparado&) = delete;
    Preparado& operator=(const Preparado&) = delete;
    Cliente* cli;
    Atividade* atividade = nullptr;
    IStatement* stmt = nullptr;
    QByteArray texto; // como foi ao servidor: a chave do reaproveitamento
    IMessageMetadata* entrada = nullptr;
    IMessageMetadata* saida = nullptr;
    bool consulta = false;
    std::vector<Coluna> cols;
    unsigned tamanhoSaida = 0;

    ~Preparado()
    {
        if (entrada)
            entrada->release();
        if (saida)
            saida->release();
        if (stmt) {
            try {
                chamarEm(atividade, cli, [&](ThrowStatusWrapper& st) { stmt->free(&st); });
                stmt = nullptr;
            } catch (...) {
            }
            if (stmt)
                stmt->release();
        }
    }
};

// Os comandos já preparados de uma conexão que estão livres: o mesmo texto executado de novo com
// outros parâmetros (a consulta de cada conta, de cada licitação) não volta a ser preparado, o
// que poupa uma ida ao servidor por execução. Um comando em uso por um cursor aberto não está
// aqui; dois cursores abertos com o mesmo texto usam dois preparos. Os mais antigos saem quando
// passa do limite, para não acumular no servidor.
class CachePreparados {
public:
    std::unique_ptr<Preparado> tomar(const QByteArray& texto)
    {
        std::lock_guard<std::mutex> guarda(m_trava);
        for (auto it = m_livres.begin(); it != m_livres.end(); ++it) {
            if ((*it)->texto == texto) {
                std::unique_ptr<Preparado> p = std::move(*it);
                m_livres.erase(it);
                return p;
            }
        }
        return nullptr;
    }

    void devolver(std::unique_ptr<Preparado> p)
    {
        std::unique_ptr<Preparado> sobra;
        {
            std::lock_guard<std::mutex> guarda(m_trava);
            if (!m_aberto)
                return; // a conexão já se foi: o preparo é liberado aqui mesmo
            m_livres.push_back(std::move(p));
            if (m_livres.size() > kLimite) {
                sobra = std::move(m_livres.front());
                m_livres.pop_front();
            }
        }
    }

    // Antes de desconectar: libera todos e não aceita mais devoluções.
    void esvaziar()
    {
        std::list<std::unique_ptr<Preparado>> todos;
        {
            std::lock_guard<std::mutex> guarda(m_trava);
            m_aberto = false;
            todos.swap(m_livres);
        }
    }

private:
    static constexpr size_t kLimite = 64;
    std::mutex m_trava;
    bool m_aberto = true;
    std::list<std::unique_ptr<Preparado>> m_livres; // do mais antigo ao mais recente
};

} // namespace

// ---------------------------------------------------------------- conexão

struct Conexao::Dados {
    ParametrosConexao parametros;
    Cliente* cli = nullptr;
    IAttachment* att = nullptr;
    Atividade atividade;
    // Guarda o ponteiro da conexão contra o cancelamento vindo de outra thread enquanto ela se
    // desfaz (o detach libera o objeto).
    std::mutex travaAtt;
    std::shared_ptr<CachePreparados> preparados; // só quando ligado (reaproveitarComandos)
    // A transação das consultas avulsas (consultar()): somente leitura e read committed, o
    // Firebird a dá por confirmada desde o início, então ela pode durar a conexão inteira sem
    // segurar a limpeza de versões; cada consulta vê o que estiver confirmado quando começa,
    // como se tivesse transação própria, e não gasta duas idas ao servidor para abrir e fechar.
    ITransaction* leitura = nullptr;
    std::atomic<bool> semResposta{false}; // derrubada pelo vigia: o servidor parou de responder

    ~Dados() { fechar(); }

    // Fecha tudo (transação das consultas, detach); pode ser chamada de novo sem efeito.
    void fechar()
    {
        if (preparados)
            preparados->esvaziar();
        if (leitura) {
            try {
                encerrarTransacaoLeitura();
            } catch (...) {
            }
        }
        // O detach também espera o servidor, e o vigia precisa poder derrubá-lo: a trava do
        // ponteiro não fica presa durante a espera, e uma referência a mais mantém o objeto vivo
        // para um cancelamento que chegue enquanto ele se desfaz.
        IAttachment* local = nullptr;
        {
            std::lock_guard<std::mutex> guarda(travaAtt);
            local = att;
            if (local)
                local->addRef();
        }
        if (!local)
            return;
        bool desfeita = false;
        try {
            chamarEm(&atividade, cli, [&](ThrowStatusWrapper& st) { local->detach(&st); });
            desfeita = true;
        } catch (...) {
        }
        {
            std::lock_guard<std::mutex> guarda(travaAtt);
            att = nullptr;
        }
        if (!desfeita)
            local->release(); // a referência da conexão, que o detach não levou
        local->release();     // a de cima
    }

    ITransaction* transacaoLeitura()
    {
        if (!leitura)
            leitura = iniciar(false);
        return leitura;
    }
    void encerrarTransacaoLeitura();

    ITransaction* iniciar(bool escrita, Isolamento isolamento = Isolamento::LeituraConfirmada)
    {
        return chamarEm(&atividade, cli, [&](ThrowStatusWrapper& st) {
            IXpbBuilder* tpb = cli->util->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
            tpb->insertTag(&st, escrita ? isc_tpb_write : isc_tpb_read);
            if (isolamento == Isolamento::Instantaneo) {
                tpb->insertTag(&st, isc_tpb_concurrency);
            } else {
                tpb->insertTag(&st, isc_tpb_read_committed);
                tpb->insertTag(&st, isc_tpb_rec_version);
            }
            tpb->insertTag(&st, isc_tpb_wait);
            if (parametros.esperaBloqueioSegundos > 0)
                tpb->insertInt(&st, isc_tpb_lock_timeout, parametros.esperaBloqueioSegundos);
            ITransaction* t = att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
            tpb->dispose();
            ++contadores().transacoes;
            return t;
        });
    }
};

namespace {

void encerrarTransacao(Cliente* cli, ITransaction*& t, bool confirmar, Atividade* atividade = nullptr)
{
    if (!t)
        return;
    ITransaction* local = t;
    t = nullptr;
    try {
        chamarEm(atividade, cli, [&](ThrowStatusWrapper& st) {
            if (confirmar)
                local->commit(&st);
            else
                local->rollback(&st);
        });
    } catch (...) {
        if (confirmar) {
            // Commit recusado: desfaz o que restou e avisa quem chamou.
            try {
                chamar(cli, [&](ThrowStatusWrapper& st) { local->rollback(&st); });
            } catch (...) {
                local->release();
            }
            throw;
        }
        local->release();
    }
}

// Entrada de uma execução: os parâmetros vão como VARCHAR em WIN1252 e o servidor converte para
// o tipo de destino, o que mantém o valor exato (datas, NUMERIC) sem depender de binário de cada
// tipo. Montada a cada execução (o tamanho de cada VARCHAR é o do valor), sem ida ao servidor.
struct Entrada {
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buf;
    Entrada() = default;
    Entrada(const Entrada&) = delete;
    Entrada& operator=(const Entrada&) = delete;
    ~Entrada()
    {
        if (meta)
            meta->release();
    }
    unsigned char* dados() { return buf.empty() ? nullptr : buf.data(); }
};

QByteArray textoParametro(const QVariant& v, unsigned& charset)
{
    charset = kCharsetWin1252;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    case QMetaType::QByteArray:
        charset = kCharsetOctets;
        return v.toByteArray();
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE");
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    default:
        return Win1252::codificar(v.toString());
    }
}

void montarEntrada(Entrada& e, Cliente* cli, IMessageMetadata* original, const Parametros& parametros)
{
    chamar(cli, [&](ThrowStatusWrapper& st) {
        const unsigned n = original->getCount(&st);
        if (n != static_cast<unsigned>(parametros.size()))
            throw Erro(QStringLiteral("O comando espera %1 parâmetro(s) e recebeu %2.").arg(n).arg(parametros.size()));
        if (n == 0) {
            original->addRef();
            e.meta = original;
            return;
        }
        std::vector<QByteArray> valores(n);
        std::vector<unsigned> charsets(n);
        IMetadataBuilder* b = original->getBuilder(&st);
        for (unsigned i = 0; i < n; ++i) {
            const QVariant& v = parametros[int(i)];
            if (!v.isNull())
                valores[i] = textoParametro(v, charsets[i]);
            else
                charsets[i] = kCharsetWin1252;
            b->setType(&st, i, SQL_VARYING + 1);
            b->setSubType(&st, i, 0);
            b->setScale(&st, i, 0);
            b->setCharSet(&st, i, charsets[i]);
            b->setLength(&st, i, std::max<unsigned>(1, static_cast<unsigned>(valores[i].size())));
        }
        e.meta = b->getMetadata(&st);
        b->release();
        e.buf.assign(e.meta->getMessageLength(&st), 0);
        for (unsigned i = 0; i < n; ++i) {
            auto* nulo = reinterpret_cast<short*>(&e.buf[e.meta->getNullOffset(&st, i)]);
            unsigned char* dado = &e.buf[e.meta->getOffset(&st, i)];
            if (parametros[int(i)].isNull()) {
                *nulo = -1;
                continue;
            }
            *nulo = 0;
            const auto len = static_cast<unsigned short>(valores[i].size());
            std::memcpy(dado, &len, sizeof(len));
            std::memcpy(dado + sizeof(len), valores[i].constData(), len);
        }
    });
}

// O comando preparado para o texto: o livre da conexão, quando há, senão um preparo novo.
std::unique_ptr<Preparado> obterPreparado(const std::shared_ptr<CachePreparados>& cache, Cliente* cli, Atividade* atividade,
                                          IAttachment* att, ITransaction* tra, int dialeto, bool utf8, const QString& sql)
{
    QByteArray texto = textoSql(sql, utf8);
    if (cache) {
        if (std::unique_ptr<Preparado> p = cache->tomar(texto)) {
            p->atividade = atividade;
            return p;
        }
    }
    auto p = std::make_unique<Preparado>(cli);
    p->atividade = atividade;
    chamarEm(atividade, cli, [&](ThrowStatusWrapper& st) {
        p->stmt = att->prepare(&st, tra, static_cast<unsigned>(texto.size()), texto.constData(), static_cast<unsigned>(dialeto),
                               IStatement::PREPARE_PREFETCH_METADATA);
        ++contadores().preparos;
        const unsigned tipo = p->stmt->getType(&st);
        p->consulta = tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
        p->entrada = p->stmt->getInputMetadata(&st);
        p->saida = p->stmt->getOutputMetadata(&st);
        p->tamanhoSaida = p->saida->getMessageLength(&st);
        const unsigned n = p->saida->getCount(&st);
        p->cols.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            Coluna& c = p->cols[i];
            const char* alias = p->saida->getAlias(&st, i);
            c.nome = QString::fromUtf8(alias && *alias ? alias : p->saida->getField(&st, i));
            c.tipo = p->saida->getType(&st, i) & ~1u;
            c.subtipo = p->saida->getSubType(&st, i);
            c.escala = p->saida->getScale(&st, i);
            c.charset = p->saida->getCharSet(&st, i);
            c.offset = p->saida->getOffset(&st, i);
            c.offsetNulo = p->saida->getNullOffset(&st, i);
            c.tamanho = p->saida->getLength(&st, i);
        }
    });
    p->texto = std::move(texto);
    return p;
}

qint64 executarEm(const std::shared_ptr<CachePreparados>& cache, Cliente* cli, Atividade* atividade, IAttachment* att,
                 ITransaction* tra, int dialeto, bool utf8, const QString& sql, const Parametros& parametros)
{
    std::unique_ptr<Preparado> p = obterPreparado(cache, cli, atividade, att, tra, dialeto, utf8, sql);
    Entrada entrada;
    montarEntrada(entrada, cli, p->entrada, parametros);
    const qint64 n = chamarEm(atividade, cli, [&](ThrowStatusWrapper& st) {
        std::vector<unsigned char> bufSaida(p->tamanhoSaida + 8);
        p->stmt->execute(&st, tra, entrada.meta, entrada.dados(), p->saida, bufSaida.data());
        ++contadores().execucoes;
        ++contadores().gravacoes; // as linhas afetadas pedem mais uma ida ao servidor
        return static_cast<qint64>(p->stmt->getAffectedRecords(&st));
    });
    if (cache)
        cache->devolver(std::move(p));
    return n;
}

} // namespace

// ---------------------------------------------------------------- cursor

struct Cursor::Dados {
    Cliente* cli = nullptr;
    Atividade* atividade = nullptr;
    IAttachment* att = nullptr;
    ITransaction* tra = nullptr;
    std::unique_ptr<Preparado> prep;
    std::weak_ptr<CachePreparados> cache; // para onde o preparo volta quando o cursor fecha bem
    Entrada entrada;
    IResultSet* rs = nullptr;
    std::vector<Coluna> cols;
    std::vector<unsigned char> buf;
    bool aberto = false;
    bool temLinha = false;

    ~Dados() { fechar(); }

    void fechar()
    {
        bool reaproveitavel = aberto;
        if (rs) {
            try {
                chamarEm(atividade, cli, [&](ThrowStatusWrapper& st) { rs->close(&st); });
                rs = nullptr;
            } catch (...) {
                reaproveitavel = false;
            }
            if (rs)
                rs->release();
            rs = nullptr;
        }
        if (prep) {
            // Só um comando que terminou bem volta para ser executado de novo; um que falhou
            // (cancelado, conexão caída) é liberado.
            std::shared_ptr<CachePreparados> c = cache.lock();
            if (c && reaproveitavel)
                c->devolver(std::move(prep));
            prep.reset();
        }
        tra = nullptr;
        aberto = false;
        temLinha = false;
    }

    const Coluna* coluna(int i) const
    {
        return (i >= 0 && i < int(cols.size())) ? &cols[size_t(i)] : nullptr;
    }

    bool nulo(const Coluna& c) const
    {
        return !temLinha || *reinterpret_cast<const short*>(&buf[c.offsetNulo]) != 0;
    }

    QByteArray lerBlob(const Coluna& c) const
    {
        ISC_QUAD id;
        std::memcpy(&id, &buf[c.offset], sizeof(id));
        QByteArray saidaBlob;
        chamarEm(atividade, cli, [&](ThrowStatusWrapper& st) {
            IBlob* blob = att->openBlob(&st, tra, &id, 0, nullptr);
            char pedaco[32768];
            for (;;) {
                unsigned lidos = 0;
                const int r = blob->getSegment(&st, sizeof(pedaco), pedaco, &lidos);
                if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                    saidaBlob.append(pedaco, int(lidos));
                else
                    break;
            }
            blob->close(&st);
        });
        return saidaBlob;
    }

    QString decodificarTexto(const Coluna& c, const char* p, int n) const
    {
        if (c.charset == kCharsetUtf8)
            return QString::fromUtf8(p, n);
        // WIN1252 e também NONE: as bases antigas do sistema guardam texto Windows-1252 em colunas NONE.
        return Win1252::decodificar(QByteArrayView(p, n));
    }

    QString texto(const Coluna& c) const
    {
        if (nulo(c))
            return {};
        const unsigned char* p = &buf[c.offset];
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
        case SQL_BLOB: {
            const QByteArray b = lerBlob(c);
            if (c.subtipo == 1)
                return decodificarTexto(c, b.constData(), int(b.size()));
            return Win1252::decodificar(b);
        }
        default:
            return {};
        }
    }

    QByteArray bytes(const Coluna& c) const
    {
        if (nulo(c))
            return {};
        const unsigned char* p = &buf[c.offset];
        if (c.tipo == SQL_BLOB)
            return lerBlob(c);
        if (c.tipo == SQL_VARYING) {
            unsigned short len = 0;
            std::memcpy(&len, p, sizeof(len));
            return QByteArray(reinterpret_cast<const char*>(p + sizeof(len)), len);
        }
        if (c.tipo == SQL_TEXT)
            return QByteArray(reinterpret_cast<const char*>(p), int(c.tamanho));
        return Win1252::codificar(texto(c));
    }
};

Cursor::Cursor(std::unique_ptr<Dados> dados) : d(std::move(dados)) {}
Cursor::Cursor(Cursor&&) noexcept = default;
Cursor& Cursor::operator=(Cursor&&) noexcept = default;
Cursor::~Cursor() = default;

bool Cursor::proximo()
{
    if (!d || !d->aberto)
        return false;
    int r = IStatus::RESULT_NO_DATA;
    try {
        r = chamarEm(d->atividade, d->cli, [&](ThrowStatusWrapper& st) { return d->rs->fetchNext(&st, d->buf.data()); });
    } catch (...) {
        d->aberto = false; // o comando não volta a ser usado
        d->temLinha = false;
        throw;
    }
    if (r == IStatus::RESULT_OK) {
        d->temLinha = true;
        return true;
    }
    d->fechar();
    return false;
}

void Cursor::fechar()
{
    if (d)
        d->fechar();
}

int Cursor::colunas() const { return d ? int(d->cols.size()) : 0; }

QString Cursor::nomeColuna(int i) const
{
    const Coluna* c = d ? d->coluna(i) : nullptr;
    return c ? c->nome : QString();
}

int Cursor::indice(QStringView nome) const
{
    if (!d)
        return -1;
    for (size_t i = 0; i < d->cols.size(); ++i)
        if (QStringView(d->cols[i].nome).compare(nome, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool Cursor::nulo(int i) const
{
    const Coluna* c = d ? d->coluna(i) : nullptr;
    return !c || d->nulo(*c);
}

QString Cursor::texto(int i) const
{
    const Coluna* c = d ? d->coluna(i) : nullptr;
    return c ? d->texto(*c) : QString();
}

QString Cursor::texto(QStringView nome) const { return texto(indice(nome)); }

QByteArray Cursor::bytes(int i) const
{
    const Coluna* c = d ? d->coluna(i) : nullptr;
    return c ? d->bytes(*c) : QByteArray();
}

namespace {

Cursor abrirCursor(const std::shared_ptr<CachePreparados>& cache, Cliente* cli, Atividade* atividade, IAttachment* att,
                   ITransaction* tra, int dialeto, bool utf8, const QString& sql, const Parametros& parametros);

} // namespace

// Fábrica que conhece os internos do cursor.
struct FabricaCursor {
    static Cursor abrir(const std::shared_ptr<CachePreparados>& cache, Cliente* cli, Atividade* atividade, IAttachment* att,
                        ITransaction* tra, int dialeto, bool utf8, const QString& sql, const Parametros& parametros)
    {
        auto d = std::make_unique<Cursor::Dados>();
        d->cli = cli;
        d->atividade = atividade;
        d->att = att;
        d->tra = tra;
        d->cache = cache;
        try {
            d->prep = obterPreparado(cache, cli, atividade, att, tra, dialeto, utf8, sql);
            if (!d->prep->consulta)
                throw Erro(QStringLiteral("O comando não é uma consulta: %1").arg(sql.left(80)));
            try {
                montarEntrada(d->entrada, cli, d->prep->entrada, parametros);
            } catch (...) {
                // Parâmetros que não servem: o comando em si continua bom para a próxima vez.
                if (cache)
                    cache->devolver(std::move(d->prep));
                throw;
            }
            d->cols = d->prep->cols;
            d->buf.assign(d->prep->tamanhoSaida + 8, 0);
            chamarEm(atividade, cli, [&](ThrowStatusWrapper& st) {
                d->rs = d->prep->stmt->openCursor(&st, tra, d->entrada.meta, d->entrada.dados(), d->prep->saida, 0);
                ++contadores().execucoes;
            });
            d->aberto = true;
        } catch (...) {
            d->fechar();
            throw;
        }
        return Cursor(std::move(d));
    }
};

namespace {
Cursor abrirCursor(const std::shared_ptr<CachePreparados>& cache, Cliente* cli, Atividade* atividade, IAttachment* att,
                   ITransaction* tra, int dialeto, bool utf8, const QString& sql, const Parametros& parametros)
{
    return FabricaCursor::abrir(cache, cli, atividade, att, tra, dialeto, utf8, sql, parametros);
}
} // namespace

// ---------------------------------------------------------------- transação explícita

struct Transacao::Dados {
    Conexao::Dados* con = nullptr;
    ITransaction* tra = nullptr;
    ~Dados()
    {
        if (tra) {
            try {
                encerrarTransacao(con->cli, tra, false, &con->atividade);
            } catch (...) {
            }
        }
    }
};

Transacao::Transacao(std::unique_ptr<Dados> dados) : d(std::move(dados)) {}
Transacao::Transacao(Transacao&&) noexcept = default;
Transacao& Transacao::operator=(Transacao&&) noexcept = default;
Transacao::~Transacao() = default;

bool Transacao::ativa() const { return d && d->tra; }

static void exigirAtiva(const Transacao& t)
{
    if (!t.ativa())
        throw Erro(QStringLiteral("Operação inválida. A transação já foi encerrada."));
}

Cursor Transacao::consultar(const QString& sql, const Parametros& parametros)
{
    exigirAtiva(*this);
    return abrirCursor(d->con->preparados, d->con->cli, &d->con->atividade, d->con->att, d->tra, d->con->parametros.dialeto,
                       conexaoUtf8(d->con->parametros), sql, parametros);
}

qint64 Transacao::executar(const QString& sql, const Parametros& parametros)
{
    exigirAtiva(*this);
    return executarEm(d->con->preparados, d->con->cli, &d->con->atividade, d->con->att, d->tra, d->con->parametros.dialeto, conexaoUtf8(d->con->parametros),
                      sql, parametros);
}

void Transacao::commit()
{
    exigirAtiva(*this);
    encerrarTransacao(d->con->cli, d->tra, true, &d->con->atividade);
}

void Transacao::rollback()
{
    if (ativa())
        encerrarTransacao(d->con->cli, d->tra, false, &d->con->atividade);
}

// ---------------------------------------------------------------- conexão

namespace {

IXpbBuilder* montarDpb(Cliente* cli, ThrowStatusWrapper& st, const ParametrosConexao& p, bool criar)
{
    IXpbBuilder* dpb = cli->util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    // O caminho da base vai em UTF-8 (pastas com acento) e a conexão diz isso ao Firebird.
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    if (!p.usuario.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, p.usuario.toUtf8().constData());
    if (!p.senha.isEmpty())
        dpb->insertString(&st, isc_dpb_password, p.senha.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, p.charset.toLatin1().constData());
    dpb->insertInt(&st, isc_dpb_sql_dialect, p.dialeto);
    if (criar) {
        dpb->insertString(&st, isc_dpb_set_db_charset, p.charset.toLatin1().constData());
        dpb->insertInt(&st, isc_dpb_set_db_sql_dialect, p.dialeto);
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
    }
    return dpb;
}

} // namespace

namespace {

IAttachment* conectar(Cliente* cli, const ParametrosConexao& parametros)
{
    const QByteArray banco = parametros.banco.toUtf8();
    return chamar(cli, [&](ThrowStatusWrapper& st) {
        IXpbBuilder* dpb = montarDpb(cli, st, parametros, false);
        IAttachment* a = cli->provider->attachDatabase(&st, banco.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        ++contadores().conexoes;
        return a;
    });
}

// O pedido de conexão a um servidor que não responde não tem conexão a cancelar: ele roda numa
// thread que pode ser abandonada. Quem pediu volta no tempo de espera de rede, ou na hora em que a
// parada é pedida; a thread abandonada desfaz sozinha a conexão se o servidor voltar a responder.
constexpr qint64 kCodigoCancelado = isc_cancelled;
constexpr qint64 kCodigoRede = isc_network_error;

struct PedidoConexao {
    std::mutex trava;
    std::condition_variable pronto;
    bool terminou = false;
    bool abandonado = false;
    IAttachment* att = nullptr;
    std::exception_ptr erro;
};

IAttachment* conectarComPrazo(Cliente* cli, const ParametrosConexao& parametros)
{
    auto pedido = std::make_shared<PedidoConexao>();
    esperaAbandonada(+1);
    std::thread([pedido, cli, parametros] {
        IAttachment* a = nullptr;
        std::exception_ptr erro;
        try {
            a = conectar(cli, parametros);
        } catch (...) {
            erro = std::current_exception();
        }
        std::unique_lock<std::mutex> g(pedido->trava);
        pedido->terminou = true;
        if (pedido->abandonado) {
            g.unlock();
            if (a) {
                try {
                    chamar(cli, [&](ThrowStatusWrapper& st) { a->detach(&st); });
                } catch (...) {
                    a->release();
                }
            }
        } else {
            pedido->att = a;
            pedido->erro = erro;
            g.unlock();
            pedido->pronto.notify_all();
        }
        esperaAbandonada(-1);
    }).detach();

    const qint64 limite = relogioMonotonicoMs() + qint64(parametros.esperaRedeSegundos) * 1000;
    std::unique_lock<std::mutex> g(pedido->trava);
    while (!pedido->terminou && !paradaGeralPedida() && relogioMonotonicoMs() < limite)
        pedido->pronto.wait_for(g, std::chrono::milliseconds(100));
    if (!pedido->terminou) {
        pedido->abandonado = true;
        if (paradaGeralPedida())
            throw ErroBanco(QStringLiteral("Conexão com o banco de dados interrompida: a parada foi pedida antes de o servidor responder."),
                            {kCodigoCancelado}, -901);
        throw ErroBanco(QStringLiteral("O servidor do banco de dados não respondeu em %1 segundos ao pedido de conexão (servidor "
                                       "parado ou rede sem resposta).")
                            .arg(parametros.esperaRedeSegundos),
                        {kCodigoRede}, -902);
    }
    if (pedido->erro)
        std::rethrow_exception(pedido->erro);
    return pedido->att;
}

} // namespace

Conexao::Conexao(const ParametrosConexao& parametros) : d(std::make_unique<Dados>())
{
    d->parametros = parametros;
    d->cli = carregarCliente(parametros.bibliotecaCliente);
    if (!d->cli)
        faltaDriver();
    if (paradaGeralPedida())
        throw ErroBanco(QStringLiteral("Conexão com o banco de dados interrompida: a parada foi pedida."), {kCodigoCancelado}, -901);
    d->att = caminhoRemoto(parametros.banco) && parametros.esperaRedeSegundos > 0 ? conectarComPrazo(d->cli, parametros)
                                                                                  : conectar(d->cli, parametros);
    registrarConexao(this);
}

bool servidorAtende(const ParametrosConexao& parametros)
{
    Cliente* cli = carregarCliente(parametros.bibliotecaCliente);
    if (!cli)
        return false;
    try {
        IAttachment* a = conectar(cli, parametros);
        chamar(cli, [&](ThrowStatusWrapper& st) { a->detach(&st); });
        return true;
    } catch (...) {
        return false;
    }
}

std::unique_ptr<Conexao> Conexao::criarBanco(const ParametrosConexao& parametros)
{
    Cliente* cli = carregarCliente(parametros.bibliotecaCliente);
    if (!cli)
        faltaDriver();
    const QByteArray banco = parametros.banco.toUtf8();
    IAttachment* att = chamar(cli, [&](ThrowStatusWrapper& st) {
        IXpbBuilder* dpb = montarDpb(cli, st, parametros, true);
        IAttachment* a = cli->provider->createDatabase(&st, banco.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        return a;
    });
    // Desconecta e reconecta pelo caminho normal, com os mesmos parâmetros dos demais usos.
    chamar(cli, [&](ThrowStatusWrapper& st) { att->detach(&st); });
    return std::make_unique<Conexao>(parametros);
}

Conexao::~Conexao()
{
    // A conexão sai do vigia só depois do detach: até o fim ela pode ser derrubada.
    if (d)
        d->fechar();
    removerConexao(this);
}

bool Conexao::semResposta() const { return d && d->semResposta.load(); }
void Conexao::marcarSemResposta() { d->semResposta.store(true); }

const ParametrosConexao& Conexao::parametros() const { return d->parametros; }

void Conexao::reconectar(const ParametrosConexao& parametros)
{
    Conexao nova(parametros);
    std::swap(d, nova.d); // a antiga é desconectada quando "nova" sai de cena
}

void Conexao::Dados::encerrarTransacaoLeitura()
{
    encerrarTransacao(cli, leitura, true, &atividade);
}

Cursor Conexao::consultar(const QString& sql, const Parametros& parametros)
{
    return abrirCursor(d->preparados, d->cli, &d->atividade, d->att, d->transacaoLeitura(), d->parametros.dialeto, conexaoUtf8(d->parametros), sql, parametros);
}

qint64 Conexao::executar(const QString& sql, const Parametros& parametros)
{
    ITransaction* tra = d->iniciar(true);
    try {
        const qint64 n = executarEm(d->preparados, d->cli, &d->atividade, d->att, tra, d->parametros.dialeto, conexaoUtf8(d->parametros), sql, parametros);
        encerrarTransacao(d->cli, tra, true, &d->atividade);
        return n;
    } catch (...) {
        try {
            encerrarTransacao(d->cli, tra, false, &d->atividade);
        } catch (...) {
        }
        throw;
    }
}

Transacao Conexao::iniciarTransacao(Isolamento isolamento, bool somenteLeitura)
{
    auto t = std::make_unique<Transacao::Dados>();
    t->con = d.get();
    t->tra = d->iniciar(!somenteLeitura, isolamento);
    return Transacao(std::move(t));
}

void Conexao::reaproveitarComandos(bool ligar)
{
    if (ligar && !d->preparados) {
        d->preparados = std::make_shared<CachePreparados>();
    } else if (!ligar && d->preparados) {
        d->preparados->esvaziar();
        d->preparados.reset();
    }
}

bool Conexao::remota() const { return caminhoRemoto(d->parametros.banco); }

void Conexao::cancelar(bool abortar)
{
    std::lock_guard<std::mutex> guarda(d->travaAtt);
    if (!d->att)
        return;
    // O motor embutido não tem lado cliente a derrubar: lá o cancelamento sempre chega.
    const int tipo = abortar && remota() ? fb_cancel_abort : fb_cancel_raise;
    IStatus* bruto = d->cli->master->getStatus();
    CheckStatusWrapper st(bruto);
    d->att->cancelOperation(&st, tipo); // "nada a cancelar" e afins: ignorados
    bruto->dispose();
}

qint64 Conexao::esperandoDesdeMs() const { return d->atividade.desde.load(); }
qint64 Conexao::respondeuEmMs() const { return d->atividade.respondeuEm.load(); }

bool bibliotecaClienteDisponivel(const QString& nome)
{
    return carregarCliente(nome) != nullptr;
}

namespace {
bool temCodigo(const std::exception& e, std::initializer_list<qint64> codigos)
{
    const auto* banco = dynamic_cast<const ErroBanco*>(&e);
    if (!banco)
        return false;
    for (qint64 c : codigos)
        if (banco->codigos().contains(c))
            return true;
    return false;
}
} // namespace

bool erroDeCancelamento(const std::exception& e) { return temCodigo(e, {isc_cancelled}); }

bool erroDeBloqueio(const std::exception& e)
{
    return temCodigo(e, {isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout});
}

bool caminhoRemoto(const QString& banco)
{
    const QString b = banco.trimmed();
    if (b.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive) || b.startsWith(QLatin1String("\\\\")))
        return true;
    // "C:\..." é uma letra de unidade; "servidor:caminho" tem mais de uma letra antes dos dois-pontos.
    const qsizetype doisPontos = b.indexOf(QLatin1Char(':'));
    return doisPontos > 1;
}

EstatisticasBanco estatisticasBanco()
{
    const Contadores& c = contadores();
    return {c.conexoes.load(), c.transacoes.load(), c.preparos.load(), c.execucoes.load(), c.gravacoes.load()};
}

qint64 relogioMonotonicoMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace xanto::db
