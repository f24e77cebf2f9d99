#pragma once
// Acesso ao Firebird pela API orientada a objetos do cliente, carregado em tempo de execução.
//
// Tudo o que o Xanto lê ou grava nas bases do sistema contábil passa por aqui:
// conectar (WIN1252, dialeto 3), transações read committed com espera limitada em bloqueio,
// comandos com parâmetros ligados e consultas lidas linha a linha, sem guardar o resultado.
// Cada coluna é entregue como o texto que o formatador dos arquivos REM espera:
// data dd/mm/aaaa, número com vírgula decimal e sem zeros decimais sobrando, nulo como texto vazio.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace xanto::db {

struct ParametrosConexao {
    QString banco;              // caminho do arquivo, ou "servidor:caminho" para conexão TCP
    QString bibliotecaCliente;  // nome da biblioteca cliente; vazio = a do sistema (fbclient)
    QString usuario;
    QString senha;
    QString charset = QStringLiteral("WIN1252");
    int dialeto = 3;
    int esperaBloqueioSegundos = 60; // linha travada por outro usuário: erro depois desse tempo, nunca espera eterna
    // Servidor que não responde: o vigia da conexão (db/Vigia.h) a derruba depois desse tempo
    // sem resposta a uma chamada. Zero: sem vigia.
    int esperaRedeSegundos = 0;
};

// Isolamento das transações. Leitura confirmada é a das telas e das gravações curtas; o
// instantâneo (snapshot) é o da geração: todas as consultas de uma remessa veem os livros como
// estavam no começo dela, ainda que os colegas continuem lançando.
enum class Isolamento { LeituraConfirmada, Instantaneo };

// Valores ligados aos "?" de um comando. QVariant nulo = NULL; QDate, inteiros, QString, QByteArray.
using Parametros = QList<QVariant>;

class Conexao;
class Transacao;
struct FabricaCursor;

// Resultado de uma consulta, lido para a frente uma linha por vez.
class Cursor {
public:
    Cursor(Cursor&&) noexcept;
    Cursor& operator=(Cursor&&) noexcept;
    ~Cursor();

    // Avança para a próxima linha; false no fim (e o cursor se fecha).
    bool proximo();
    void fechar();

    int colunas() const;
    QString nomeColuna(int i) const;  // o apelido (alias) da coluna
    // Posição da coluna pelo nome sem distinção de maiúsculas; a primeira de dois nomes iguais
    // vence; -1 quando a consulta não devolve essa coluna.
    int indice(QStringView nome) const;

    bool nulo(int i) const;
    QString texto(int i) const;             // coluna inexistente (-1) ou nula: texto vazio
    QString texto(QStringView nome) const;  // idem, pelo nome
    QByteArray bytes(int i) const;          // conteúdo bruto (blobs binários, como o logotipo)

private:
    friend class Conexao;
    friend class Transacao;
    friend struct FabricaCursor;
    struct Dados;
    explicit Cursor(std::unique_ptr<Dados> d);
    std::unique_ptr<Dados> d;
};

// Transação explícita, para as telas que gravam várias alterações de uma vez.
// Destruída sem commit: rollback.
class Transacao {
public:
    Transacao(Transacao&&) noexcept;
    Transacao& operator=(Transacao&&) noexcept;
    ~Transacao();

    Cursor consultar(const QString& sql, const Parametros& parametros = {});
    qint64 executar(const QString& sql, const Parametros& parametros = {}); // linhas afetadas
    void commit();
    void rollback();
    bool ativa() const;

private:
    friend class Conexao;
    struct Dados;
    explicit Transacao(std::unique_ptr<Dados> d);
    std::unique_ptr<Dados> d;
};

class Conexao {
public:
    // Conecta; lança ErroBanco (base inexistente, senha, servidor fora) ou ErroInicializacao
    // quando a biblioteca cliente não pode ser carregada. Com servidor pela rede e espera de rede,
    // o pedido de conexão também tem esse prazo (e termina logo quando a parada geral é pedida).
    // Desde aqui até o detach a conexão fica sob o vigia do processo (db/Vigia.h).
    explicit Conexao(const ParametrosConexao& parametros);
    ~Conexao();
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    // Cria uma base nova (conjunto de caracteres padrão = charset dos parâmetros) e conecta nela.
    static std::unique_ptr<Conexao> criarBanco(const ParametrosConexao& parametros);

    // Consulta read committed somente leitura: cada uma vê o que estiver confirmado quando começa.
    // Todas usam uma transação só da conexão, que o Firebird dá por confirmada desde o início.
    // As tabelas de monitoramento (MON$) são uma foto por transação: para acompanhá-las, use uma
    // transação própria a cada leitura.
    Cursor consultar(const QString& sql, const Parametros& parametros = {});
    // Um comando em transação própria, confirmada na hora (como fazem as ferramentas do sistema).
    qint64 executar(const QString& sql, const Parametros& parametros = {});
    // Transação explícita para vários comandos; somente leitura quando pedido.
    Transacao iniciarTransacao(Isolamento isolamento = Isolamento::LeituraConfirmada, bool somenteLeitura = false);

    // Guarda os comandos preparados depois de usados e os executa de novo quando o mesmo texto
    // volta (com outros parâmetros), em vez de preparar outra vez: uma ida ao servidor a menos
    // por execução. Para conexões de vida curta, como a de uma geração: enquanto preparado, um
    // comando prende as tabelas que lê (o sistema contábil não consegue alterá-las).
    void reaproveitarComandos(bool ligar);

    const ParametrosConexao& parametros() const;
    // Conexão com um servidor pela rede ("servidor:caminho"), não com o motor embutido.
    bool remota() const;

    // Pode ser chamada de outra thread enquanto esta conexão trabalha. Cancela o comando em
    // andamento (ele termina com erro de operação cancelada) ou, com `abortar`, derruba a conexão
    // do lado do cliente: o que estava esperando o servidor volta na hora com erro de rede, e a
    // conexão não serve para mais nada. Sem comando em andamento, não faz nada. Nunca lança.
    void cancelar(bool abortar = false);
    // Desde quando (relógio monotônico, ms) a chamada em curso espera o banco; -1 sem chamada.
    qint64 esperandoDesdeMs() const;
    // Quando (mesmo relógio) a última chamada terminou; -1 antes da primeira.
    qint64 respondeuEmMs() const;
    // O vigia derrubou a conexão porque o servidor deixou de responder (db/Vigia.h).
    bool semResposta() const;
    void marcarSemResposta(); // só o vigia

    // Fecha a conexão e abre de novo com os parâmetros dados, no mesmo objeto: quem guarda uma
    // referência a ela continua valendo. Se a nova não abre, lança e a antiga fica como estava.
    void reconectar(const ParametrosConexao& parametros);

    struct Dados;

private:
    std::unique_ptr<Dados> d;
};

// Conecta e desconecta: true quando o servidor atendeu. Pode esperar para sempre por um servidor
// congelado: o vigia a chama numa thread que ele pode abandonar.
bool servidorAtende(const ParametrosConexao& parametros);

// Carrega (uma vez por nome) a biblioteca cliente; false quando não existe ou não é do Firebird.
bool bibliotecaClienteDisponivel(const QString& nome);

// O erro é o de um comando cancelado (cancelar() sem abortar).
bool erroDeCancelamento(const std::exception& e);
// O erro é de registro preso por outro usuário (conflito de trava, deadlock, tempo de espera).
bool erroDeBloqueio(const std::exception& e);
// O erro é da rede: servidor parado ou que recusa a conexão, leitura ou escrita na conexão, conexão perdida.
bool erroDeRede(const std::exception& e);
// Caminho com servidor ("servidor:caminho", "servidor/porta:caminho"), não um arquivo desta máquina.
bool caminhoRemoto(const QString& banco);

// Idas ao banco deste processo até agora, para a medição de uma geração por uma rede lenta:
// conexões abertas, transações iniciadas, comandos preparados e execuções (um comando preparado
// uma vez e executado com outros parâmetros conta um preparo e várias execuções); das execuções,
// as de comandos que não são consulta (gravações), que pedem também as linhas afetadas.
struct EstatisticasBanco {
    qint64 conexoes = 0, transacoes = 0, preparos = 0, execucoes = 0, gravacoes = 0;
};
EstatisticasBanco estatisticasBanco();

// Relógio monotônico em milissegundos, o mesmo de esperandoDesdeMs().
qint64 relogioMonotonicoMs();

} // namespace xanto::db
