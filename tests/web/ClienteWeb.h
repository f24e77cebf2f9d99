#pragma once
// Um xanto-web de verdade em 127.0.0.1 para os testes, e um cliente HTTP/WebSocket simples (com
// os cookies da sessão) para falar com ele.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace xanto::teste::web {

// Roda um programa até o fim (com `entrada` na entrada padrão); o código, ou -1.
int rodar(const QString& programa, const QStringList& args, const QByteArray& entrada = {}, QString* saida = nullptr);
quint16 portaLivre();

class ServicoWeb {
public:
    ServicoWeb(const QString& dados, const QStringList& extras);
    ~ServicoWeb();
    bool subiu() const { return m_subiu; }
    QString saida() const { return m_saida; }
    quint16 porta() const { return m_porta; }
    QProcess& processo() { return m_p; }
    // SIGTERM e espera; o código de saída (-1: morreu pelo sinal ou não terminou).
    int terminar(int ms = 60000);

private:
    QProcess m_p;
    quint16 m_porta = 0;
    bool m_subiu = false;
    QString m_saida;
};

struct RespostaHttp {
    int status = 0;
    QByteArray corpo;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    QJsonObject obj() const { return QJsonDocument::fromJson(corpo).object(); }
    QJsonArray lista() const { return QJsonDocument::fromJson(corpo).array(); }
    QByteArray cabecalho(const QByteArray& nome) const;
};

class Cliente {
public:
    explicit Cliente(QString base, QSslConfiguration ssl = {});
    RespostaHttp pedir(const QByteArray& metodo, const QString& caminho, const QJsonValue& corpo = {}, bool comCsrf = true);
    RespostaHttp get(const QString& caminho) { return pedir("GET", caminho); }
    // Login; guarda a ficha CSRF.
    RespostaHttp entrar(const QString& usuario, const QString& senha);
    // Segue os eventos da geração até o "fim" (ou o socket fechar); devolve as mensagens.
    QList<QJsonObject> eventos(const QString& id, int ms = 300000, const std::function<void(const QJsonObject&)>& aoReceber = {});
    // Conecta ao WebSocket e devolve o código de fechamento (0: ficou aberto) e as mensagens.
    int codigoFechamento(const QString& caminho, QList<QJsonObject>* mensagens = nullptr);
    // Espera a geração sair de fila/andamento; devolve o estado.
    QJsonObject esperar(const QString& id, int ms = 300000);
    QByteArray csrf;
    QString base;

private:
    QNetworkAccessManager m_nam;
    QSslConfiguration m_ssl;
};

} // namespace xanto::teste::web
