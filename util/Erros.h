#pragma once
// Tipos de erro do Xanto. Toda mensagem que chega ao contador é em português;
// o tradutor de erros decide título, ícone e texto a partir do tipo.
#include <QString>
#include <QByteArray>
#include <exception>

namespace xanto {

class Erro : public std::exception {
public:
    explicit Erro(QString mensagem) : m_mensagem(std::move(mensagem)), m_utf8(m_mensagem.toUtf8()) {}
    const QString& mensagem() const noexcept { return m_mensagem; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_mensagem;
    QByteArray m_utf8;
};

// Texto que não é data ou número válido no formato brasileiro (dd/mm/aaaa, vírgula decimal).
class ErroConversao : public Erro {
public:
    using Erro::Erro;
};

// Uma gravação do próprio Xanto (numeração dos aditivos, limpeza dos códigos do TCE) achou o
// registro preso por outro usuário: a mensagem diz qual passo e qual tabela; o programa segue.
class ErroBloqueio : public Erro {
public:
    using Erro::Erro;
};

// O servidor do banco deixou de responder (ou não respondeu ao pedido de conexão) e a conexão foi
// encerrada pelo vigia: a causa de uma geração que termina assim, mesmo que o Ctrl+C venha depois.
class ErroSemResposta : public Erro {
public:
    using Erro::Erro;
};

// Falha de configuração na partida (driver ausente, base do plano de contas ausente...):
// a janela mostra a caixa com este título e o programa termina.
class ErroInicializacao : public Erro {
public:
    ErroInicializacao(QString titulo, QString texto) : Erro(texto), m_titulo(std::move(titulo)) {}
    const QString& titulo() const noexcept { return m_titulo; }

private:
    QString m_titulo;
};

} // namespace xanto

#include <QList>

namespace xanto {

// Erro devolvido pelo Firebird: guarda os códigos do vetor de status (gdscode/ISC),
// o SQLCODE e o texto original, de que a tradução de erros precisa.
class ErroBanco : public Erro {
public:
    ErroBanco(QString mensagem, QList<qint64> codigos, int sqlcode)
        : Erro(std::move(mensagem)), m_codigos(std::move(codigos)), m_sqlcode(sqlcode) {}
    // Primeiro código ISC do vetor de status (0 quando não há).
    qint64 codigo() const noexcept { return m_codigos.isEmpty() ? 0 : m_codigos.first(); }
    const QList<qint64>& codigos() const noexcept { return m_codigos; }
    int sqlcode() const noexcept { return m_sqlcode; }

private:
    QList<qint64> m_codigos;
    int m_sqlcode;
};

} // namespace xanto
