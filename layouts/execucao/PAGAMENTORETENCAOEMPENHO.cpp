// pagamentoretencaoempenho.rem: o pagamento dos valores retidos. O TCE vetou o arquivo: a geração
// só chama este construtor no exercício 2014 e a sua entrada na lista de escolha ("(Vetado)") fica
// sempre desmarcada, de modo que o gravador o recusa e nada é escrito.
#include "engine/Geracao.h"

namespace xanto {

XANTO_CONSTRUTOR(PAGAMENTORETENCAOEMPENHO)

void PAGAMENTORETENCAOEMPENHO(Geracao& g)
{
    g.ctx.ArqREM = QStringLiteral("PAGAMENTORETENCAOEMPENHO.REM");
    if (!g.Cria_Arquivo())
        return;
    // Não há leiaute nem consulta para um arquivo vetado; se um dia a escolha o aceitar, o arquivo
    // aberto não fica pendurado: fecha vazio.
    g.Fechar_Arquivo();
}

} // namespace xanto
