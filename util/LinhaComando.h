#pragma once
// O que os três programas (xanto, xanto-gerar, xanto-conferir) respondem do mesmo jeito na linha
// de comando, antes de abrir janela, banco ou configuração: a versão.
#include <QByteArray>

namespace xanto {

// "xanto-gerar (Xanto) 1.0.0.1" e a quebra de linha: a mesma versão da janela e do REMESSA.json.
QByteArray textoVersao(const char* programa);

// Algum argumento (fora argv[0]) é "--version".
bool pediuVersao(int argc, char** argv);

} // namespace xanto
