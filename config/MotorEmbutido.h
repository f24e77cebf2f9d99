#pragma once
// Pasta de travas do motor embutido do Firebird (bases locais, sem servidor).
//
// O motor embutido guarda as travas de cada base numa pasta comum a todos os usuários,
// /tmp/firebird. Com o pacote do servidor Firebird instalado ela é do grupo firebird (0770);
// sem ele, o primeiro usuário que abre uma base a cria só para si. Nos dois casos os demais
// usuários da máquina não conseguem abrir base local nenhuma. No modo Super (o padrão do
// firebird.conf), o motor embutido prende o arquivo da base para um processo só, qualquer que
// seja a pasta de travas: dá para cada usuário ter a sua. Nos modos SuperClassic e Classic vários
// processos abrem a mesma base e só a pasta comum os coordena: lá ela fica como está.
#include <QString>

namespace xanto {

enum class ModoServidor { Super, SuperClassic, Classic };

// O ServerMode de um firebird.conf (o texto do arquivo); Super quando não está escrito.
ModoServidor modoServidor(const QString& textoConf);
QString nomeModo(ModoServidor modo);

// O firebird.conf que a biblioteca cliente lê: o da pasta em FIREBIRD, senão o do Debian.
// Vazio quando não há nenhum.
QString arquivoConfFirebird();

// Pasta de travas só deste usuário: XDG_RUNTIME_DIR/xanto-firebird, ou xanto/firebird na pasta
// de cache (~/.cache). Vazio quando não há pasta do usuário.
QString pastaTravasDoUsuario();

// Antes de carregar a biblioteca cliente: no modo Super, e quando o usuário não definiu
// FIREBIRD_LOCK, cria a pasta de travas do usuário (só dele) e a põe em FIREBIRD_LOCK. Uma vez
// por processo; nunca lança. Não faz nada no Windows.
void prepararMotorEmbutido();

// A pasta de travas que o motor embutido usa neste processo (FIREBIRD_LOCK ou /tmp/firebird)
// e o modo do firebird.conf, para as mensagens de falha.
QString pastaTravasEmUso();
ModoServidor modoServidorEmUso();

} // namespace xanto
