#pragma once
// As sessões do serviço: ficha aleatória no cookie, ficha CSRF, expiração por inatividade, e a
// espera crescente depois de cada senha errada, por conta e por endereço.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace xanto::web {

struct Sessao {
    QString usuario;
    QByteArray csrf;
    QDateTime ultimoUso;
};

class Sessoes {
public:
    explicit Sessoes(int inatividadeMinutos) : m_inatividade(inatividadeMinutos) {}
    static QByteArray ficha(); // 32 bytes aleatórios, em hexadecimal

    // Nova sessão; devolve a ficha do cookie.
    QByteArray abrir(const QString& usuario);
    // A sessão da ficha do cookie, se existe e não expirou (o uso renova o prazo).
    Sessao* achar(const QByteArray& ficha);
    void fechar(const QByteArray& ficha);
    void fecharDe(const QString& usuario); // a conta foi removida
    static bool csrfConfere(const Sessao& s, const QByteArray& recebida);

    // Segundos que faltam para poder tentar de novo esta conta ou este endereço (0: pode).
    int esperaLogin(const QString& usuario, const QString& endereco) const;
    void falhouLogin(const QString& usuario, const QString& endereco);
    void entrou(const QString& usuario, const QString& endereco);

private:
    struct Falhas {
        int quantas = 0;
        QDateTime liberaEm;
    };
    void falhou(const QString& chave);
    int espera(const QString& chave) const;
    int m_inatividade;
    QHash<QByteArray, Sessao> m_sessoes;
    QHash<QString, Falhas> m_falhas;
};

} // namespace xanto::web
