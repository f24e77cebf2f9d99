#pragma once
// O servidor Firebird de teste (SuperServer em 127.0.0.1), que scripts/servidor_firebird.sh sobe
// antes dos testes. Sem ele, os testes de servidor são pulados com o motivo dito.
#include <QString>

#include <gtest/gtest.h>

namespace xanto::teste {

// O endereço ("127.0.0.1") quando o servidor de teste atende; vazio quando não.
QString servidorTeste();
// Pasta que o servidor enxerga (o mesmo caminho nesta máquina), onde os testes montam as bases.
QString pastaServidorTeste();
// scripts/servidor_firebird.sh com o comando dado (congelar, descongelar, parar, iniciar).
bool comandoServidor(const QString& comando);
// Deixa a árvore acessível ao usuário do servidor: pastas 0777, arquivos 0666.
void abrirParaServidor(const QString& raiz);

// Servidor congelado (SIGSTOP) enquanto o objeto vive; descongelado ao sair, mesmo com falha.
class ServidorCongelado {
public:
    ServidorCongelado();
    ~ServidorCongelado();
};

} // namespace xanto::teste

#define XANTO_EXIGE_SERVIDOR()                                                                                         \
    do {                                                                                                               \
        if (::xanto::teste::servidorTeste().isEmpty())                                                                 \
            GTEST_SKIP() << "Servidor Firebird de teste indisponível: rode scripts/servidor_firebird.sh iniciar e "    \
                            "defina XANTO_TESTE_SERVIDOR=127.0.0.1 (o scripts/testes.sh faz isso).";                   \
    } while (0)
