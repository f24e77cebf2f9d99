// Procurador TCP com atraso, para medir a geração como se o servidor Firebird estivesse em outra
// cidade: cada pacote recebido de um lado segue para o outro depois do atraso dado (nos dois
// sentidos, sem segurar os pacotes seguintes). Só escuta em 127.0.0.1.
//
//   xanto-proxy-atraso PORTA_ESCUTA PORTA_SERVIDOR ATRASO_MS ARQUIVO_CONTAGEM
//
// Conta as idas e voltas: cada vez que o cliente volta a falar depois de ter ouvido o servidor é
// uma nova ida ao servidor (o que chega junto, antes da resposta, vai na mesma viagem). A cada
// conexão encerrada, grava no arquivo de contagem "viagens conexoes bytes_cliente bytes_servidor".
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQueue>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct Contagem {
    qint64 viagens = 0, conexoes = 0, bytesCliente = 0, bytesServidor = 0;
    QString arquivo;
    void gravar() const
    {
        QSaveFile f(arquivo);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QByteArray::number(viagens) + ' ' + QByteArray::number(conexoes) + ' ' + QByteArray::number(bytesCliente) + ' ' +
                    QByteArray::number(bytesServidor) + '\n');
            f.commit();
        }
    }
};

// Um sentido da conexão: o que chegou de `de` vai para `para` quando vencer o atraso.
class Sentido : public QObject {
public:
    Sentido(QTcpSocket* de, QTcpSocket* para, int atrasoMs, QElapsedTimer& relogio, QObject* pai)
        : QObject(pai), m_para(para), m_atraso(atrasoMs), m_relogio(relogio)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { entregar(); });
        connect(de, &QTcpSocket::readyRead, this, [this, de] {
            const QByteArray dados = de->readAll();
            if (dados.isEmpty())
                return;
            m_fila.enqueue({m_relogio.elapsed() + m_atraso, dados});
            if (aoChegar)
                aoChegar(dados.size());
            if (!m_timer.isActive())
                m_timer.start(m_atraso);
        });
    }
    std::function<void(qint64)> aoChegar;
    bool vazio() const { return m_fila.isEmpty(); }

private:
    void entregar()
    {
        const qint64 agora = m_relogio.elapsed();
        while (!m_fila.isEmpty() && m_fila.head().first <= agora)
            m_para->write(m_fila.dequeue().second);
        if (!m_fila.isEmpty())
            m_timer.start(int(m_fila.head().first - agora));
    }

    QTcpSocket* m_para;
    int m_atraso;
    QElapsedTimer& m_relogio;
    QTimer m_timer;
    QQueue<QPair<qint64, QByteArray>> m_fila;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5) {
        std::fprintf(stderr, "uso: xanto-proxy-atraso PORTA_ESCUTA PORTA_SERVIDOR ATRASO_MS ARQUIVO_CONTAGEM\n");
        return 2;
    }
    const quint16 escuta = quint16(a[1].toUInt());
    const quint16 servidor = quint16(a[2].toUInt());
    const int atraso = a[3].toInt();
    Contagem contagem;
    contagem.arquivo = a[4];
    contagem.gravar();
    QElapsedTimer relogio;
    relogio.start();

    QTcpServer porta;
    if (!porta.listen(QHostAddress::LocalHost, escuta)) {
        std::fprintf(stderr, "não foi possível escutar em 127.0.0.1:%u: %s\n", escuta, qPrintable(porta.errorString()));
        return 2;
    }
    QObject::connect(&porta, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* cliente = porta.nextPendingConnection()) {
            auto* remoto = new QTcpSocket(cliente);
            cliente->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            remoto->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            ++contagem.conexoes;
            auto ouviuServidor = std::make_shared<bool>(true);
            auto* ida = new Sentido(cliente, remoto, atraso, relogio, cliente);
            auto* volta = new Sentido(remoto, cliente, atraso, relogio, cliente);
            ida->aoChegar = [&contagem, ouviuServidor, &relogio](qint64 n) {
                if (*ouviuServidor) {
                    ++contagem.viagens;
                    if (qEnvironmentVariableIsSet("XANTO_PROXY_DETALHE"))
                        std::fprintf(stderr, "%8lld ms  viagem %lld (%lld bytes)\n", relogio.elapsed(), contagem.viagens, n);
                }
                *ouviuServidor = false;
                contagem.bytesCliente += n;
            };
            volta->aoChegar = [&contagem, ouviuServidor](qint64 n) {
                *ouviuServidor = true;
                contagem.bytesServidor += n;
            };
            // Um lado fechou: espera o que ainda está na fila e fecha o outro.
            auto encerrando = std::make_shared<bool>(false);
            const auto encerrar = [&contagem, cliente, remoto, ida, volta, encerrando] {
                if (*encerrando)
                    return;
                *encerrando = true;
                auto* espera = new QTimer(cliente);
                QObject::connect(espera, &QTimer::timeout, cliente, [&contagem, cliente, remoto, ida, volta, espera] {
                    if (!ida->vazio() || !volta->vazio())
                        return;
                    espera->stop();
                    remoto->disconnectFromHost();
                    cliente->disconnectFromHost();
                    contagem.gravar();
                    cliente->deleteLater();
                });
                espera->start(5);
            };
            QObject::connect(cliente, &QTcpSocket::disconnected, cliente, encerrar);
            QObject::connect(remoto, &QTcpSocket::disconnected, cliente, encerrar);
            remoto->connectToHost(QHostAddress::LocalHost, servidor);
        }
    });
    return app.exec();
}
