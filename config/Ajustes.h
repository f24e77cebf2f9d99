#pragma once
// Ajustes das conexões com as bases do sistema contábil e do endereço do E-Contas. Ficam na
// seção "XANTO" do ZORP.INI; usuário e senha podem vir das variáveis XANTO_USUARIO e
// XANTO_SENHA, que têm precedência, para que a senha não precise ficar no arquivo.
#include "config/Ini.h"

#include <QString>

namespace xanto {

struct AjustesConexao {
    QString usuario;
    QString senha; // nunca vai para log nem para mensagem
    int esperaBloqueioSegundos = 0;
    // Servidor sem responder por esse tempo durante uma geração: a conexão é encerrada.
    int esperaRedeSegundos = 0;
};

AjustesConexao ajustesConexao(const ArquivoIni& zorp);
AjustesConexao ajustesConexao(); // do ZORP.INI em uso

// Endereço do E-Contas do TCE-AM (só http/https; outro valor volta ao padrão).
QString siteEContas(const ArquivoIni& zorp);
QString siteEContas(); // do ZORP.INI em uso

} // namespace xanto
