#pragma once
// Procurador TCP entre o Xanto e o servidor Firebird de teste, para a rede que para de responder
// sem congelar o servidor que os outros testes usam: silenciado, ele deixa as conexões abertas e
// não entrega mais nada (o buraco negro de um cabo solto ou de um roteador travado).
#include <QString>

#include <atomic>
#include <thread>

namespace xanto::teste {

class Procurador {
public:
    // Escuta numa porta livre de 127.0.0.1 e repassa para 127.0.0.1:portaServidor.
    explicit Procurador(int portaServidor = 3050);
    ~Procurador();
    Procurador(const Procurador&) = delete;
    Procurador& operator=(const Procurador&) = delete;

    bool escutando() const { return m_escuta >= 0; }
    // "127.0.0.1/porta", para o Servidor do ZORP.INI.
    QString servidor() const;
    // Daqui em diante nada passa, e nenhuma conexão é fechada; aceitas novas ficam mudas também.
    void silenciar() { m_mudo.store(true); }

private:
    void laco();

    int m_portaServidor;
    int m_escuta = -1;
    int m_porta = 0;
    std::atomic<bool> m_mudo{false};
    std::atomic<bool> m_fim{false};
    std::thread m_thread;
};

} // namespace xanto::teste
