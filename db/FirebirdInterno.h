#pragma once
// O que as partes do acesso ao Firebird repartem entre si: a biblioteca cliente carregada, a
// chamada que converte o erro do Firebird no nosso, o tempo de espera de cada conexão, os
// comandos preparados e os dados da conexão. Não é usado fora de db/.
#include "db/Firebird.h"
#include "util/Erros.h"

#include <QByteArray>
#include <QString>

#include <firebird/Interface.h>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace xanto::db {
namespace interno {

constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetWin1252 = 53;

// ---------------------------------------------------------------- biblioteca cliente

using FnSqlcode = ISC_LONG (*)(const ISC_STATUS*);

struct Cliente {
    Firebird::IMaster* master = nullptr;
    Firebird::IUtil* util = nullptr;
    Firebird::IProvider* provider = nullptr;
    FnSqlcode sqlcode = nullptr;
};

// A biblioteca do nome dado (vazio: a do sistema), carregada uma vez; nullptr quando não existe
// ou não é do Firebird.
Cliente* carregarCliente(const QString& nomeInformado);
// A mensagem de quando a biblioteca cliente não carrega.
[[noreturn]] void faltaDriver();

// ---------------------------------------------------------------- erros

// O vetor de status do Firebird no nosso ErroBanco: a mensagem, os códigos e o SQLCODE.
ErroBanco erroDeStatus(Cliente* cli, Firebird::IStatus* status);

// Executa uma chamada da API convertendo o erro do Firebird no nosso ErroBanco.
template <typename F>
auto chamar(Cliente* cli, F&& f) -> decltype(f(std::declval<Firebird::ThrowStatusWrapper&>()))
{
    Firebird::IStatus* bruto = cli->master->getStatus();
    Firebird::ThrowStatusWrapper st(bruto);
    struct Libera {
        Firebird::IStatus* s;
        ~Libera() { s->dispose(); }
    } libera{bruto};
    try {
        return f(st);
    } catch (const Firebird::FbException& e) {
        throw erroDeStatus(cli, e.getStatus());
    }
}

// ---------------------------------------------------------------- espera e contagem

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
Contadores& contadores();

// O mesmo que chamar(), contando o tempo de espera da conexão.
template <typename F>
auto chamarEm(Atividade* a, Cliente* cli, F&& f) -> decltype(f(std::declval<Firebird::ThrowStatusWrapper&>()))
{
    EmCurso emCurso(a);
    return chamar(cli, std::forward<F>(f));
}

// ---------------------------------------------------------------- colunas

// Uma coluna do resultado: tipo do Firebird e onde o valor e o indicador de nulo ficam na linha.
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

// O valor (não nulo) de uma coluna de tipo simples no texto que o formatador dos arquivos REM
// espera; blobs são lidos pelo cursor.
QString textoDoValor(Cliente* cli, const Coluna& c, const unsigned char* p);
// Texto de uma coluna no conjunto de caracteres dela (UTF8; WIN1252 ou NONE).
QString decodificarTexto(const Coluna& c, const char* p, int n);

// ---------------------------------------------------------------- comandos preparados

// Um comando preparado no servidor, com o que se sabe dele depois do preparo: quantos parâmetros
// espera, se é consulta e as colunas que devolve.
struct Preparado {
    explicit Preparado(Cliente* c) : cli(c) {}
    Preparado(const Preparado&) = delete;
    Preparado& operator=(const Preparado&) = delete;
    ~Preparado();
    Cliente* cli;
    Atividade* atividade = nullptr;
    Firebird::IStatement* stmt = nullptr;
    QByteArray texto; // como foi ao servidor: a chave do reaproveitamento
    Firebird::IMessageMetadata* entrada = nullptr;
    Firebird::IMessageMetadata* saida = nullptr;
    bool consulta = false;
    std::vector<Coluna> cols;
    unsigned tamanhoSaida = 0;
};

// Os comandos já preparados de uma conexão que estão livres: o mesmo texto executado de novo com
// outros parâmetros (a consulta de cada conta, de cada licitação) não volta a ser preparado, o
// que poupa uma ida ao servidor por execução. Um comando em uso por um cursor aberto não está
// aqui; dois cursores abertos com o mesmo texto usam dois preparos. Os mais antigos saem quando
// passa do limite, para não acumular no servidor.
class CachePreparados {
public:
    std::unique_ptr<Preparado> tomar(const QByteArray& texto);
    void devolver(std::unique_ptr<Preparado> p);
    // Antes de desconectar: libera todos e não aceita mais devoluções.
    void esvaziar();

private:
    static constexpr size_t kLimite = 64;
    std::mutex m_trava;
    bool m_aberto = true;
    std::list<std::unique_ptr<Preparado>> m_livres; // do mais antigo ao mais recente
};

// Entrada de uma execução: os parâmetros vão como VARCHAR em WIN1252 e o servidor converte para
// o tipo de destino, o que mantém o valor exato (datas, NUMERIC) sem depender de binário de cada
// tipo. Montada a cada execução (o tamanho de cada VARCHAR é o do valor), sem ida ao servidor.
struct Entrada {
    Firebird::IMessageMetadata* meta = nullptr;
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

void montarEntrada(Entrada& e, Cliente* cli, Firebird::IMessageMetadata* original, const Parametros& parametros);

// Onde um comando roda: a conexão, a transação e como o texto vai ao servidor.
struct Contexto {
    std::shared_ptr<CachePreparados> cache; // vazio quando a conexão não reaproveita comandos
    Cliente* cli = nullptr;
    Atividade* atividade = nullptr;
    Firebird::IAttachment* att = nullptr;
    Firebird::ITransaction* tra = nullptr;
    int dialeto = 3;
    bool utf8 = false;
};

// O comando preparado para o texto: o livre da conexão, quando há, senão um preparo novo.
std::unique_ptr<Preparado> obterPreparado(const Contexto& ctx, const QString& sql);
// Executa um comando que não devolve linhas; devolve as linhas afetadas.
qint64 executarEm(const Contexto& ctx, const QString& sql, const Parametros& parametros);
// Abre uma consulta.
Cursor abrirCursor(const Contexto& ctx, const QString& sql, const Parametros& parametros);

// ---------------------------------------------------------------- transações

// Confirma ou desfaz e zera o ponteiro; um commit recusado é desfeito e o erro segue.
void encerrarTransacao(Cliente* cli, Firebird::ITransaction*& t, bool confirmar, Atividade* atividade = nullptr);

bool conexaoUtf8(const ParametrosConexao& p);

} // namespace interno

// ---------------------------------------------------------------- conexão

struct Conexao::Dados {
    ParametrosConexao parametros;
    interno::Cliente* cli = nullptr;
    Firebird::IAttachment* att = nullptr;
    interno::Atividade atividade;
    // Guarda o ponteiro da conexão contra o cancelamento vindo de outra thread enquanto ela se
    // desfaz (o detach libera o objeto).
    std::mutex travaAtt;
    std::shared_ptr<interno::CachePreparados> preparados; // só quando ligado (reaproveitarComandos)
    // A transação das consultas avulsas (consultar()): somente leitura e read committed, o
    // Firebird a dá por confirmada desde o início, então ela pode durar a conexão inteira sem
    // segurar a limpeza de versões; cada consulta vê o que estiver confirmado quando começa,
    // como se tivesse transação própria, e não gasta duas idas ao servidor para abrir e fechar.
    Firebird::ITransaction* leitura = nullptr;
    std::atomic<bool> semResposta{false}; // derrubada pelo vigia: o servidor parou de responder

    ~Dados() { fechar(); }

    // Fecha tudo (transação das consultas, detach); pode ser chamada de novo sem efeito.
    void fechar();

    Firebird::ITransaction* transacaoLeitura()
    {
        if (!leitura)
            leitura = iniciar(false);
        return leitura;
    }
    void encerrarTransacaoLeitura();

    Firebird::ITransaction* iniciar(bool escrita, Isolamento isolamento = Isolamento::LeituraConfirmada);

    // Onde rodam os comandos desta conexão na transação dada.
    interno::Contexto contexto(Firebird::ITransaction* tra)
    {
        return {preparados, cli, &atividade, att, tra, parametros.dialeto, interno::conexaoUtf8(parametros)};
    }
};

} // namespace xanto::db
