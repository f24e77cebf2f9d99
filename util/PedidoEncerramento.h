#pragma once
// Pedido de encerramento vindo de fora do programa: Ctrl+C, SIGTERM (logoff, `kill`, o
// agendador desligando a máquina) e, no Windows, os eventos de console equivalentes.
//
// O tratador de sinal só acorda uma thread nossa; a função pedida roda nessa thread, nunca
// dentro do tratador, e pode fazer o que quiser (cancelar o comando no banco, pedir à janela
// que feche). Instalar depois da primeira conexão com o banco: o cliente do Firebird instala os
// tratadores dele na primeira chamada, e os nossos precisam ficar por cima.
#include <functional>

namespace xanto {

namespace PedidoEncerramento {

enum class Motivo { Interrupcao, Termino }; // Ctrl+C; SIGTERM ou fim de sessão

void instalar(std::function<void(Motivo)> aoPedir);
// Volta ao comportamento padrão dos sinais e espera a função em curso, se houver, terminar.
void remover();

} // namespace PedidoEncerramento

} // namespace xanto
