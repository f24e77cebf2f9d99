#pragma once
// A conexão com as bases do sistema contábil escolhida na tela "Configurar conexão": monta o
// ZORP.INI (seção [ZORP], Windows-1252 com CR LF, como o sistema contábil o grava), testa se as
// bases abrem e grava o arquivo na pasta do programa.
#include "config/Ini.h"

#include <QString>
#include <QStringList>

namespace xanto {

struct DadosConexao {
    bool servidor = false;   // false: bases nesta máquina, abertas pelo motor embutido
    QString host;            // servidor Firebird (nome ou endereço)
    int porta = 3050;
    bool servidorLinux = false; // sistema do servidor: caminhos com "/"
    QString pastaBases;      // pasta com ARQ<Ano>/ZORP<Ano>.FDB (no servidor, como ele a vê)
    QString pastaDados;      // com servidor: a pasta do sistema vista desta máquina (onde está a TABDEF)
    int ano = 0;
};

// Os dados de um ZORP.INI existente (para abrir a tela com o que já está gravado).
DadosConexao lerDadosConexao(const ArquivoIni& zorp);
// Grava os dados nas chaves da seção [ZORP]; as demais linhas de `zorp` ficam como estão.
void aplicarDadosConexao(const DadosConexao& dados, ArquivoIni& zorp);

struct ResultadoTesteConexao {
    bool ok = false;         // tudo abriu e foi achado: a base, o plano de contas e a TABDEF
    QStringList achados;     // uma linha por item conferido, na ordem
    QString detalhes;        // o texto do Firebird quando algo não abriu
};

// Abre a base do exercício (lê a ficha do cliente), a do plano de contas do TCE e procura as
// tabelas auxiliares na pasta TABDEF; diz o que achou. Nunca lança.
ResultadoTesteConexao testarConexao(const ArquivoIni& zorp);

} // namespace xanto
