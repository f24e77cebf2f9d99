#pragma once
// Troca uma variável de ambiente durante o teste e devolve o valor anterior no fim.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace xanto::teste {

class VariavelTemporaria {
public:
    VariavelTemporaria(const char* nome, const std::optional<QString>& valor) : m_nome(nome)
    {
        if (qEnvironmentVariableIsSet(nome))
            m_anterior = qgetenv(nome);
        if (valor)
            qputenv(nome, valor->toLocal8Bit());
        else
            qunsetenv(nome);
    }
    ~VariavelTemporaria()
    {
        if (m_anterior)
            qputenv(m_nome, *m_anterior);
        else
            qunsetenv(m_nome);
    }
    VariavelTemporaria(const VariavelTemporaria&) = delete;
    VariavelTemporaria& operator=(const VariavelTemporaria&) = delete;

private:
    const char* m_nome;
    std::optional<QByteArray> m_anterior;
};

} // namespace xanto::teste
