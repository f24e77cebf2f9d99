#pragma once
// Contexto da geração: o que descreve a execução e o arquivo sendo montado. Os construtores dos
// arquivos leem daqui a entidade, o mês e o exercício; o gravador e o log mantêm os contadores.
#include <QString>
#include <QStringList>

#include <atomic>

namespace xanto {

namespace Grupo {
inline const QString Orcamento = QStringLiteral("ORÇAMENTO");
inline const QString Contabeis = QStringLiteral("CONTÁBEIS");
inline const QString Execucao = QStringLiteral("EXECUÇÃO ORÇAMENTÁRIA");
inline const QString Juridicos = QStringLiteral("ATOS JURÍDICOS");
} // namespace Grupo

struct ContextoGeracao {
    QString EMPRESA;   // código da entidade sem zeros à esquerda ("7")
    QString MES;       // mês entre aspas simples, pronto para o SQL: '03'
    QString Mexer;     // exercício da base, quatro dígitos
    QString TipoREM;   // grupo em produção
    QString ArqREM;    // arquivo do construtor atual, "ACAOGOVERNO.REM"
    QString ARQ;       // o mesmo em minúsculas: nome em disco e na lista
    std::atomic<bool> PararProgresso{false}; // o usuário parou a geração (pode vir de outra thread)
    bool TemRegistro = false;
    int QtdLinha = 0;
    int QtdErros = 0;     // erros do arquivo atual
    int ErrosGeral = 0;   // erros da execução
    int ErroIgnorado = 0; // mensagens repetidas ignoradas
    bool Advertencia = false;
    QString TipoERRO;     // "ERRO" ou "ADVERTENCIA": tipo da última entrada do log
    QStringList ErrosTabelas; // arquivos com entradas no log, na ordem da primeira entrada

    // Mês sem as aspas ("03").
    QString mesNumero() const { return MES.mid(1, 2); }
};

} // namespace xanto
