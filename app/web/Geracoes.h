#pragma once
// O registro das gerações do serviço: as que rodam (no máximo N de uma vez; as outras esperam
// na fila) e as terminadas, lidas do GERACAO.json de cada pasta em remessas/.
#include "Execucao.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <memory>
#include <optional>

namespace xanto::web {

class Geracoes : public QObject {
    Q_OBJECT
public:
    Geracoes(QString pastaDados, int simultaneas, QObject* pai = nullptr);
    ~Geracoes() override;

    static bool idValido(const QString& id);
    static QString novoId();
    // remessas/001/2016-03/<id> (um lote: remessas/lote/2016-03/<id>).
    QString pastaNova(const PedidoGeracao& p) const;

    void carregar();
    // A geração ativa (na fila ou rodando) de uma das entidades no mesmo exercício e mês.
    const Execucao* conflito(const PedidoGeracao& p) const;
    // Toma a execução (já com a pasta criada): começa já, ou quando houver vaga.
    void adicionar(std::unique_ptr<Execucao> e);
    Execucao* ativa(const QString& id) const;
    std::optional<QJsonObject> estado(const QString& id) const;
    QString pasta(const QString& id) const { return m_pastas.value(id); }
    QList<QJsonObject> todas() const; // mais novas primeiro
    void pararTodas();
    bool algumaAtiva() const { return !m_ativas.isEmpty(); }

Q_SIGNALS:
    void evento(const QString& id, const QJsonObject& e);
    void terminou(const QString& id, const QJsonObject& estado);
    void semAtivas();

private:
    void proxima();
    QString m_dados;
    int m_simultaneas;
    QHash<QString, QString> m_pastas;       // id → pasta
    QHash<QString, QJsonObject> m_terminadas;
    QHash<QString, Execucao*> m_ativas;
    QList<QString> m_fila;
};

} // namespace xanto::web
