#pragma once
// Pedido de encerramento vindo de fora do programa: Ctrl+C, SIGTERM (logoff, `kill`, o
// agendador desligando a máquina) e, no Windows, os eventos de console equivalentes.
//
// Nenhum tratador assíncrono: no começo do programa, antes de existir qualquer outra thread,
// SIGINT e SIGTERM são bloqueados (as threads criadas depois, as do Firebird inclusive, herdam o
// bloqueio) e uma thread nossa os recebe com sigwait. Assim nenhum sinal interrompe uma chamada
// de sistema do motor do Firebird no meio (o que o deixava girando ao desconectar) e os
// tratadores que o cliente do Firebird instala na primeira conexão nunca são chamados. A função
// pedida roda nessa thread e pode fazer o que quiser (cancelar o comando no banco, pedir à janela
// que feche). Enquanto nenhuma função está instalada, o sinal encerra o programa como sempre.
#include <functional>

namespace xanto {

namespace PedidoEncerramento {

enum class Motivo { Interrupcao, Termino }; // Ctrl+C; SIGTERM ou fim de sessão

// Depois de um pedido, o programa termina em menos de 2 segundos, segure-o o que for.
constexpr int PrazoMs = 1900;

// Primeira linha do main, antes de qualquer thread (a QApplication e o Firebird criam as suas).
void prepararNoInicio();
void instalar(std::function<void(Motivo)> aoPedir);
// Chamada no pedido: se o processo ainda estiver de pé depois de `prazoMs`, seja qual for a espera
// que o segura, ele termina com `codigo` (`aviso` antes, quando dado). Uma vez só por processo.
void garantirFim(int prazoMs, int codigo, void (*aviso)() = nullptr);
// Para o processo filho (QProcess::setChildProcessModifier): o programa que abrimos (editor,
// navegador) volta a receber SIGINT e SIGTERM normalmente. Segura entre fork e exec.
void liberarSinaisNoFilho();

} // namespace PedidoEncerramento

} // namespace xanto
