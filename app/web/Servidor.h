#pragma once
// O serviço HTTP: a página embutida, a API JSON e os eventos por WebSocket. Tudo aqui roda na
// thread do serviço; as gerações rodam nas suas (Execucao) e mandam os eventos para cá.
#include "Auditoria.h"
#include "Bases.h"
#include "Configuracao.h"
#include "Contas.h"
#include "Geracoes.h"
#include "Sessoes.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QUrlQuery>

#include <optional>

class QWebSocket;
class QIODevice;

namespace xanto::web {

struct Pedido {
    QByteArray metodo; // "GET", "POST", "DELETE"...
    QString caminho;
    QUrlQuery consulta;
    QHash<QByteArray, QByteArray> cabecalhos; // nomes em minúsculas
    QByteArray corpo;
    QString endereco;
    QByteArray cabecalho(const char* nome) const { return cabecalhos.value(QByteArray(nome)); }
};

struct Resposta {
    int status = 200;
    QByteArray tipo = "application/json";
    QByteArray corpo;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    QIODevice* arquivo = nullptr; // corpo lido aos poucos (arquivos, ZIP)
    QString baixarComo;           // Content-Disposition: attachment

    static Resposta json(const QJsonValue& v, int status = 200);
    static Resposta erro(int status, const QString& mensagem, QJsonObject extra = {});
};

class Servidor : public QAbstractHttpServer {
    Q_OBJECT
public:
    Servidor(const Configuracao& c, QObject* pai = nullptr);
    ~Servidor() override;
    // Escuta; devolve o problema em português, ou vazio.
    QString escutar();
    // SIGTERM: para as gerações como o "Cancelar" e chama `pronto` quando todas terminaram.
    void encerrar(std::function<void()> pronto);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Resposta atender(const Pedido& p);
    Resposta pagina(const Pedido& p);
    Resposta api(const Pedido& p);
    Resposta login(const Pedido& p);
    Resposta entidades(const Conta& c);
    Resposta iniciarGeracao(const Pedido& p, const Conta& c);
    Resposta geracao(const Pedido& p, const Conta& c, const QString& id, const QStringList& resto);
    Resposta conferencia(const Pedido& p, const Conta& c, const QJsonObject& estado, const QString& pasta);
    Resposta baixar(const Pedido& p, const Conta& c, const QString& id, const QString& caminho, const QString& nome, const QByteArray& tipo);
    // A conta da sessão do cookie (nula: sem sessão válida); `sessao` recebe a sessão.
    std::optional<Conta> contaDaSessao(const QByteArray& cookie, Sessao** sessao = nullptr, QByteArray* ficha = nullptr);
    bool podeVer(const Conta& c, const QJsonObject& estado) const;
    void novoSocket();
    void aoEvento(const QString& id, const QJsonObject& e);
    void aoTerminar(const QString& id, const QJsonObject& estado);
    void escrever(const QHttpServerRequest& request, QTcpSocket* socket, Resposta r);

    const Configuracao& m_config;
    Contas m_contas;
    Sessoes m_sessoes;
    Auditoria m_auditoria;
    Bases m_bases;
    Geracoes m_geracoes;
    QHash<QString, QList<QWebSocket*>> m_assinantes;
    std::function<void()> m_aoEncerrar;
};

} // namespace xanto::web
