#pragma once
// A tabela em memória das telas de configuração: as linhas lidas da base, as edições do contador
// guardadas até a confirmação e a gravação de todas elas numa transação só, com comandos de
// parâmetros ligados (nada do que o contador digita vira texto de SQL). Cada linha que a base
// recusa é avisada a quem aplica, que decide entre desfazer ou manter as pendências.
#include "db/Firebird.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace xanto::telas {

// Texto da recusa quando a linha não é mais achada: outro usuário a alterou ou excluiu depois
// que a tela a leu.
extern const QString RegistroAlteradoPorOutro;

// Um comando de gravação de uma linha, com os valores ligados aos "?".
struct ComandoGravacao {
    QString sql;
    db::Parametros parametros;
};

struct ResultadoGravacao {
    int gravadas = 0; // comandos que acharam sua linha
    int erros = 0;    // comandos recusados (erro da base ou nenhuma linha afetada)
};

class TabelaPendente {
public:
    TabelaPendente() = default;
    explicit TabelaPendente(QStringList campos) : m_campos(std::move(campos)) {}

    // Todas as linhas da consulta, uma coluna por apelido; nulo vira QVariant inválido e o
    // resto, o texto da coluna. A tabela passa a ter os campos da consulta.
    void carregar(db::Cursor& cursor);
    void limpar();

    const QStringList& campos() const noexcept { return m_campos; }
    // Posição do campo, sem distinção de maiúsculas; -1 quando não há.
    int indiceCampo(QStringView nome) const;
    qsizetype linhas() const noexcept { return m_linhas.size(); }
    void acrescentar(QList<QVariant> valores); // linha já gravada (sem pendência)

    // Valor atual (com a edição pendente, se houver) e valor gravado.
    QVariant valor(qsizetype linha, int campo) const;
    QVariant valor(qsizetype linha, QStringView campo) const { return valor(linha, indiceCampo(campo)); }
    QString texto(qsizetype linha, QStringView campo) const { return valor(linha, campo).toString(); }
    QVariant valorGravado(qsizetype linha, int campo) const;

    // Edita um campo; true quando o valor mudou. Voltar ao valor gravado desfaz a pendência.
    bool definir(qsizetype linha, int campo, const QVariant& valor);

    bool alterado(qsizetype linha, int campo) const;
    QList<int> camposAlterados(qsizetype linha) const;
    bool alterada(qsizetype linha) const { return !camposAlterados(linha).isEmpty(); }
    QList<qsizetype> pendentes() const; // linhas alteradas, na ordem da tabela
    bool temPendentes() const { return !pendentes().isEmpty(); }

    void cancelarAlteracoes();  // tudo volta ao valor gravado
    void confirmarAlteracoes(); // depois do commit: o valor atual passa a ser o gravado

    // Nulo e texto vazio são o mesmo valor (a grade mostra ambos em branco).
    static bool mesmoValor(const QVariant& a, const QVariant& b);

private:
    struct Linha {
        QList<QVariant> gravado;
        QList<QVariant> atual;
    };
    QStringList m_campos;
    QList<Linha> m_linhas;
};

// O comando de uma linha alterada; nullopt quando não há o que gravar por ela (outra linha
// com a mesma chave já grava o mesmo registro).
using MontarComando = std::function<std::optional<ComandoGravacao>(const TabelaPendente&, qsizetype linha)>;
// Aviso de uma linha recusada, com o texto do erro da base.
using AvisoRecusa = std::function<void(qsizetype linha, const QString& erro)>;

// Aplica todas as pendências na transação, sem limite de erros, na ordem da tabela. Um comando
// que não afeta linha nenhuma é recusado com RegistroAlteradoPorOutro. A transação não é
// encerrada aqui.
ResultadoGravacao aplicarPendencias(const TabelaPendente& tabela, db::Transacao& transacao, const MontarComando& montar,
                                    const AvisoRecusa& recusada);

// UPDATE das colunas alteradas da linha, localizada pelas colunas-chave (valor gravado) e pelos
// valores gravados das colunas alteradas: se outro usuário mudou qualquer uma delas, nenhuma
// linha é afetada. Valores vazios são gravados como nulos. Nomes de tabela e colunas vêm do
// programa, nunca do usuário.
ComandoGravacao atualizacaoOtimista(const TabelaPendente& tabela, qsizetype linha, const QString& nomeTabela,
                                    const QStringList& chaves);

// Mostra a tradução de uma gravação recusada. As consultas da tradução usam uma conexão
// temporária com a base do exercício; o impasse (deadlock) encerra o programa depois das caixas.
void reportarRecusa(const QString& erro);

} // namespace xanto::telas
