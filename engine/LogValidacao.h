#pragma once
// Log de validação da geração: cada problema que um construtor encontra num registro, com a
// forma de corrigir no sistema contábil. Mensagem repetida (mesmo tipo, grupo, arquivo e
// descrição) entra uma vez só; as repetições só são contadas. Salvo como LOG_ERROS.XML.
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QTime>

namespace xanto {

class PacoteDados;

struct EntradaLog {
    QString STATUS;      // "ERRO" ou "ADVERTENCIA"
    QString TIPOARQUIVO; // grupo
    QString ARQUIVO;     // "EMPENHO.REM"
    int REGISTRO = 0;    // número do registro (a linha do arquivo)
    QString DESCRICAO;
    QString RESOLVER;
    QDate DATA;
    QTime HORA;
};

class LogValidacao {
public:
    static inline const QString NomeArquivo = QStringLiteral("LOG_ERROS.XML");
    static constexpr int LarguraTexto = 5000;

    // Apaga o LOG_ERROS.XML da pasta (achado sem distinção de maiúsculas), grava um vazio e limpa
    // a memória. Pasta só de leitura: Erro com o caminho, antes de qualquer arquivo REM.
    void iniciar(const QString& pastaPrograma);
    // Registra; devolve false quando era repetida (e só foi contada).
    bool registrar(const EntradaLog& entrada);
    void limpar();

    const QList<EntradaLog>& entradas() const { return m_entradas; }
    bool vazio() const { return m_entradas.isEmpty(); }

    void salvar(const QString& caminho) const;
    static QList<EntradaLog> carregar(const QString& caminho);
    PacoteDados paraPacote() const;

private:
    QList<EntradaLog> m_entradas;
    QSet<QString> m_chaves;
};

} // namespace xanto
