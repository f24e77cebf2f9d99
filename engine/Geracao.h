#pragma once
// A geração dos arquivos REM de uma entidade e um mês: chama os construtores grupo a grupo, na
// ordem fixa, cada um criando seu arquivo pelo gravador, registrando no log o que está errado e
// fechando o arquivo com a contagem e a situação. No fim, um de três desfechos (ou a parada) e,
// numa geração limpa, a trava do diário.
#include "engine/Consulta.h"
#include "engine/Contexto.h"
#include "engine/EscolhaArquivos.h"
#include "engine/Gravador.h"
#include "engine/Leiaute.h"
#include "engine/LogValidacao.h"
#include "engine/Manifesto.h"
#include "engine/Observador.h"
#include "config/TraducaoErros.h"
#include "db/Firebird.h"
#include "util/Erros.h"

#include <QList>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace xanto {

class TDM;
class Geracao;
namespace db {
class Vigia;
}

using FuncaoConstrutor = void (*)(Geracao&);

// Cada construtor se registra pelo nome do seu arquivo (sem extensão), ao carregar o programa.
bool registrarConstrutor(const QString& nome, FuncaoConstrutor funcao);
FuncaoConstrutor construtorRegistrado(const QString& nome);

struct PassoGeracao {
    QString grupo;      // TipoREM
    QString construtor; // "ACAOGOVERNO"
};
// A ordem da geração, com as duas viradas de ano: MOVCONDETALHE no lugar de CONTAS depois de
// 2015, e PAGAMENTORETENCAOEMPENHO só no exercício 2014.
QList<PassoGeracao> sequenciaConstrutores(const GruposEscolhidos& grupos, const QString& Mexer);
// Os arquivos (com ".REM") da sequência dos grupos marcados que estão marcados na escolha.
QStringList arquivosEscolhidos(const EscolhaArquivos& escolha, const GruposEscolhidos& grupos, const QString& Mexer);
// Quantos arquivos uma geração vai criar (para a barra do andamento): os escolhidos que têm quem
// os construa (`busca`; sem ela, os construtores registrados).
int arquivosPrevistos(const EscolhaArquivos& escolha, const GruposEscolhidos& grupos, const QString& Mexer,
                      const std::function<FuncaoConstrutor(const QString&)>& busca = {});

// A entidade e o mês entram no texto das consultas e nos nomes das pastas: só na forma certa.
// O código da entidade sem zeros à esquerda ("001" -> "1"), ou vazio quando não são só algarismos.
QString normalizarEntidade(const QString& texto);
// O mês com dois algarismos ("3" -> "03"), ou vazio fora de 1 a 12.
QString normalizarMes(const QString& texto);

// Uma geração sem arquivo escolhido é recusada antes de começar: sem ela, o "sucesso" de zero
// arquivos travaria o diário e deixaria na pasta os arquivos da geração anterior.
inline const QString MensagemNadaEscolhido = QStringLiteral(
    "Nenhum arquivo escolhido para gerar. Marque ao menos um grupo em \"Selecione o que será gerado\" e um arquivo na aba "
    "\"Escolha os Arquivos\".");

struct OpcoesGeracao {
    QString empresa; // código da entidade (1, 001)
    QString mes;     // 1 a 12 (3 ou 03)
    QString destino; // pasta existente
    GruposEscolhidos grupos;
    // Ensaio: gera e valida tudo como de costume, mas nunca trava o diário (o contador confere a
    // remessa antes de fechar o mês). A ficha da remessa registra que foi ensaio.
    bool ensaio = false;
    // Lidos antes por quem chama, quando a geração roda noutra thread (a janela): o exercício da
    // ficha do cliente e os parâmetros da conexão do módulo de dados, cuja conexão só a thread da
    // janela usa. Sem valor, a geração relê a ficha e copia os parâmetros ela mesma.
    std::optional<QString> exercicio = {};
    std::optional<db::ParametrosConexao> conexao = {};
};

// SemTrava: arquivos completos e sem erros, mas a trava do diário não pôde ser aplicada (a
// entidade estava presa por outro usuário).
enum class Desfecho { Sucesso, Advertencias, Erros, Cancelado, SemTrava };

inline const QString MensagemEnsaio = QStringLiteral("Ensaio: o diário não foi travado.");

struct ResultadoGeracao {
    Desfecho desfecho = Desfecho::Sucesso;
    QString titulo;   // título da caixa de mensagem
    QString mensagem; // texto da caixa
    QString trava;    // mensagem da trava do diário, quando houve
};

// Erro que interrompeu um construtor: o arquivo e o registro onde estava, e a causa original
// (para a tradução em português).
class ErroGeracao : public Erro {
public:
    ErroGeracao(QString arquivo, int registro, std::exception_ptr causa, const QString& mensagemCausa);
    const QString& arquivo() const { return m_arquivo; }
    int registro() const { return m_registro; }
    std::exception_ptr causa() const { return m_causa; }

private:
    QString m_arquivo;
    int m_registro;
    std::exception_ptr m_causa;
};

// Tradução em português de qualquer erro que a partida ou a geração deixem escapar: a caixa de
// partida com seu título; o erro de um construtor com o arquivo e o registro antes do texto.
Traducao traduzirErroGeracao(const std::exception& e);

class Geracao {
public:
    Geracao(TDM& dm, EscolhaArquivos& escolha, ObservadorGeracao& observador);
    ~Geracao();

    // Valida as opções e executa. Lança Erro para opções inválidas (antes de criar qualquer
    // arquivo), ErroGeracao quando um construtor falha (arquivo aberto fechado, log salvo).
    //
    // A geração tem conexão própria com a base do exercício e lê tudo numa só transação
    // instantânea (snapshot), somente leitura: todos os arquivos descrevem os livros no mesmo
    // momento, ainda que os colegas continuem lançando. A trava do diário vai numa transação
    // curta à parte, só depois de uma geração limpa e nunca depois de um pedido de parada.
    ResultadoGeracao executar(const OpcoesGeracao& opcoes);
    // Pede a parada; pode ser chamada de outra thread (nunca de um tratador de sinal). O comando
    // em andamento no banco é cancelado: a geração termina logo, com o desfecho "cancelado".
    void parar();
    bool emAndamento() const { return m_executando.load(); }
    // Pedido de encerramento do programa (SIGTERM, fim de sessão): para toda geração em
    // andamento neste processo, de qualquer thread.
    static void pararTodas();
    static bool algumaEmAndamento();

    // Para os testes: quem responde pelos construtores (padrão: os registrados).
    void definirConstrutores(std::function<FuncaoConstrutor(const QString&)> busca) { m_busca = std::move(busca); }

    // ---- o que os construtores usam
    ContextoGeracao ctx;
    TDM& dm() { return m_dm; }
    bool Cria_Arquivo();
    Consulta& SQL(const QString& T, bool FILTER);
    // Consulta avulsa dos construtores, na transação da geração (só durante executar()).
    db::Cursor consultar(const QString& sql, const db::Parametros& parametros = {});
    void GravaLinha(QStringView Linha);
    // Monta a linha do leiaute e a grava; um campo que passou da sua largura vai ao log como erro.
    void GravaLinha(MontadorLinha& linha);
    // Um valor que passou da largura do seu campo na linha que vai ser gravada: erro no log.
    void registrarEstouro(const CampoLeiaute& campo, const QString& gravado);
    void Incrementa();
    // Progresso de um construtor que não segue a consulta principal registro a registro
    // (total -1 quando não se sabe).
    void progresso(int registro, int total);
    void Log(const QString& DESCRICAO, const QString& RESOLVER, int REGISTRO);
    void Fechar_Arquivo();

    // Construtor típico: cria o arquivo, roda a consulta e, por registro, chama as verificações
    // (que registram no log) e grava a linha do leiaute.
    using Verificacao = std::function<void(Geracao&, const Consulta&)>;
    void gerarPorLeiaute(const Leiaute& leiaute, const QString& sql, bool filtro = true, const Verificacao& verificar = {});

    const LogValidacao& log() const { return m_log; }
    const QString& destino() const { return m_destino; }
    // A ficha da última execução (REMESSA.json), como foi gravada ao lado dos arquivos.
    const ManifestoRemessa& manifesto() const { return m_manifesto; }

private:
    ResultadoGeracao executarPassos(const OpcoesGeracao& opcoes, const QList<PassoGeracao>& passos);
    void iniciarManifesto(const OpcoesGeracao& opcoes, const QStringList& escolhidos);
    // Completa a ficha com o desfecho e os arquivos como ficaram no disco e a grava; devolve o
    // problema da gravação (vazio quando gravou).
    QString gravarManifesto(const QString& desfecho, const QString& mensagem, const QString& trava);
    void fecharAposErro();
    void avisarCaractereSemPagina(QStringView linha, qsizetype pos);
    void fecharArquivo(bool porErro);
    // Apaga os arquivos escolhidos (os da ficha) que sobraram de uma geração anterior.
    void limparArquivosAnteriores();
    ResultadoGeracao desfecho();
    void abrirConexao(const std::optional<db::ParametrosConexao>& parametrosDados);
    void encerrarConexao() noexcept;
    bool semResposta() const;
    bool m_ensaio = false;
    [[noreturn]] void falhaSemResposta(const QString& arquivo, int registro);

    TDM& m_dm;
    EscolhaArquivos& m_escolha;
    ObservadorGeracao& m_obs;
    LogValidacao m_log;
    QString m_destino;
    std::unique_ptr<ArquivoREM> m_arquivo;
    std::optional<Consulta> m_consulta;
    std::function<FuncaoConstrutor(const QString&)> m_busca;
    std::atomic<bool> m_executando{false};
    ManifestoRemessa m_manifesto;
    QList<StatusArquivo> m_fechados; // os arquivos da execução, na ordem em que fecharam

    // A conexão da geração, sua transação instantânea e o vigia que a cancela.
    std::unique_ptr<db::Conexao> m_conexao;
    std::optional<db::Transacao> m_instantaneo;
    std::unique_ptr<db::Vigia> m_vigia;
    mutable std::mutex m_travaVigia; // parar() vem de outra thread enquanto o vigia nasce e morre
};

} // namespace xanto

// Registra o construtor de um arquivo pelo seu nome, ao carregar o programa.
#define XANTO_CONSTRUTOR(NOME)                                                                                         \
    void NOME(::xanto::Geracao& g);                                                                                    \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool registrado_##NOME = ::xanto::registrarConstrutor(QStringLiteral(#NOME), &NOME);        \
    }

// Registra o leiaute (tabela de campos) para quem lê os arquivos de volta.
#define XANTO_LEIAUTE(VARIAVEL)                                                                                        \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool leiaute_##VARIAVEL = (::xanto::registrarLeiaute(&VARIAVEL), true);                     \
    }
