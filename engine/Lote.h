#pragma once
// Várias entidades numa só geração: a prefeitura, a câmara, o fundo previdenciário e os fundos
// que o mesmo contador (ou o mesmo escritório) fecha todo mês. Cada entidade é uma geração
// completa, com a sua pasta (entidade-001), a sua ficha (REMESSA.json), o seu LOG_ERROS.XML e a
// sua trava do diário depois da sua própria geração limpa. Uma entidade que falha não impede as
// outras; a parada (Ctrl+C, "Cancelar") para o lote inteiro. No fim, o resumo: a tabela na tela e
// o RESUMO.json na pasta de destino.
#include "engine/Geracao.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>

namespace xanto {

struct EntidadeLote {
    QString codigo; // sem zeros à esquerda, como a geração usa ("7")
    QString nome;
    QString codigoTela() const { return codigo.rightJustified(3, QLatin1Char('0')); } // "007"
};

// As entidades da tabela de entidades, na ordem do código.
QList<EntidadeLote> entidadesCadastradas(db::Conexao& conexao);

// O que o contador pediu em --entidade: "todas", um código ("1", "001") ou uma lista ("1,3,7").
// Lança Erro, antes de qualquer arquivo, para um código que não é número ou que não está na
// tabela de entidades (todos os desconhecidos na mesma mensagem). Repetidos contam uma vez.
QList<EntidadeLote> escolherEntidades(const QString& pedido, const QList<EntidadeLote>& cadastradas);
// Só a forma do pedido, antes de abrir a base: "todas" ou códigos de algarismos separados por
// vírgula. Lança Erro com a mensagem para o contador.
void conferirFormaEntidades(const QString& pedido);
// Um pedido de lote: "todas" (mesmo que a tabela tenha uma entidade só) ou mais de um código. Um
// código só gera como sempre, direto na pasta de destino.
bool pedidoDeLote(const QString& pedido);
// Subpasta da entidade no destino: "entidade-001". O código passa antes por escolherEntidades
// (só algarismos), então o nome nunca sai da pasta de destino.
QString pastaEntidade(const QString& codigo);

// Código de saída de uma geração, o mesmo da linha de comando: 0 sucesso ou advertências, 1
// arquivos com erros, 3 parada, 4 sem a trava do diário (2 é a geração que não pôde ser feita).
int codigoSaida(Desfecho d);
// O mais grave de dois códigos, na ordem 2 > 4 > 1 > 0 (a parada, 3, o lote decide à parte).
int codigoMaisGrave(int a, int b);

// O erro diz que o servidor do banco está fora de alcance: parou de responder, não atendeu o pedido
// de conexão ou a rede caiu. As entidades seguintes só esperariam de novo pelo mesmo servidor.
bool servidorFora(const std::exception& e);
// Só o silêncio do servidor apontado pelo vigia (a conexão derrubada por uma parada também dá erro
// de rede, mas a causa ali é a parada).
bool silencioDoServidor(const std::exception& e);

struct ResumoEntidade {
    EntidadeLote entidade;
    QString pasta;     // "entidade-001"; vazia quando a entidade nem começou
    QString desfecho;  // sucesso, advertencias, erros, cancelado, sem_trava, falha, nao_iniciada
    QString mensagem;  // a mensagem do fim da geração (ou do erro), numa linha
    int arquivos = 0;  // arquivos da ficha da entidade
    int erros = 0;     // entradas do log de cada arquivo, como a ficha as conta
    int advertencias = 0;
    QString trava;     // aplicada, sem_alteracao, falhou, ensaio ou nao
    QString mensagemTrava;
    int codigoSaida = 0;
};

struct ResultadoLote {
    static inline const QString NomeResumo = QStringLiteral("RESUMO.json");
    QString exercicio;
    QString mes;     // "03"
    bool ensaio = false;
    bool parado = false;
    QDateTime inicio;
    QDateTime fim;
    QList<ResumoEntidade> entidades;
    int codigoSaida = 0;
    QString problemaResumo; // o RESUMO.json não pôde ser gravado (vazio quando gravou)

    // A tabela do fim: entidade, desfecho, arquivos, erros, advertências e trava.
    QString tabela() const;
    QJsonObject paraJson() const;
};

// O que o lote conta à frente, além do que cada geração conta.
class ObservadorLote : public ObservadorGeracao {
public:
    virtual void entidadeIniciada(const EntidadeLote& /*entidade*/, int /*indice*/, int /*total*/, const QString& /*pasta*/) {}
    // `erro`: a exceção que interrompeu a geração da entidade (nula quando terminou).
    virtual void entidadeTerminada(const ResumoEntidade& /*resumo*/, const ResultadoGeracao& /*resultado*/, std::exception_ptr /*erro*/) {}
};

struct OpcoesLote {
    QList<EntidadeLote> entidades;
    QString mes;
    QString destino; // pasta existente; cada entidade vai para a sua subpasta
    GruposEscolhidos grupos;
    bool ensaio = false;
    std::optional<QString> exercicio = {};
    std::optional<db::ParametrosConexao> conexao = {};
};

class Lote {
public:
    Lote(TDM& dm, EscolhaArquivos& escolha, ObservadorLote& observador);

    // Gera entidade por entidade e grava o RESUMO.json no destino. Lança Erro só quando o lote
    // nem pode começar (destino inexistente, pasta em uso por outra geração, resumo anterior que
    // não sai); o erro de uma entidade fica no resumo dela.
    ResultadoLote executar(const OpcoesLote& opcoes);
    // Para o lote inteiro: a entidade em andamento para, as seguintes não começam. Segura de
    // outra thread.
    void parar();
    bool paradaPedida() const { return m_parar.load(); }

    void definirConstrutores(std::function<FuncaoConstrutor(const QString&)> busca) { m_geracao.definirConstrutores(std::move(busca)); }
    const Geracao& geracao() const { return m_geracao; }
    Geracao& geracao() { return m_geracao; }

private:
    // servidorForaDeAlcance: a entidade falhou porque o servidor do banco ficou fora de alcance.
    ResumoEntidade gerarEntidade(const OpcoesLote& opcoes, const EntidadeLote& entidade, int indice, bool* servidorForaDeAlcance);

    ObservadorLote& m_obs;
    Geracao m_geracao;
    std::atomic<bool> m_parar{false};
    std::mutex m_trava;
};

} // namespace xanto
