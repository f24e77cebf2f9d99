#pragma once
// Localização do ZORP.INI, caminhos das bases e pastas do sistema contábil e dois auxiliares
// do sistema operacional.
#include "config/Ini.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace xanto {

// Pasta (terminada em separador) que guarda o arquivo de configuração a usar. Em servidores de
// terminal (TERMINAL_SERVICES=S no ZORP.INI da pasta do programa) cada usuário trabalha numa
// cópia própria em %APPDATA%\Quorvane\ZORP_8\, criada na primeira vez e nunca sobrescrita.
// Qualquer problema com a cópia devolve a pasta do programa; nunca lança exceção.
QString camIniUsuario(const QString& arqIni = QStringLiteral("ZORP.INI"), bool substituir = false) noexcept;

// O ZORP.INI em uso (pasta de camIniUsuario, nome em qualquer grafia); vazio quando não existe.
ArquivoIni lerZorpIni();

// Confere no ZORP.INI o que entra no nome da base do exercício: a seção [ZORP] e a chave Ano
// com os quatro algarismos do exercício. Lança ErroInicializacao dizendo o arquivo (`caminho`),
// a chave e o que está errado, antes que o problema apareça como uma base que não existe. Sem
// arquivo (`caminho` vazio) não confere nada.
void conferirZorpIni(const ArquivoIni& zorp, const QString& caminho);

// Caminho do tipo pedido, lido do ZORP.INI em uso:
//   "B"  pasta da base do exercício como o servidor a vê (para a conexão);
//   "D"  pasta de dados do exercício nesta máquina;
//   "TB" pasta das bases de tabelas do TCE como o servidor a vê (para a conexão);
//   "TD" pasta das tabelas do TCE nesta máquina, criada quando falta.
// Lança Erro("Não é possível criar o diretório: ...") quando a pasta "TD" não pode ser criada.
QString CaminhoDB(const QString& Tipo);

// O mesmo cálculo sobre uma configuração dada, sem tocar no disco. `separadorLocal` é o das
// pastas desta máquina. Tipo desconhecido dá texto vazio.
QString CaminhoDB(const QString& Tipo, const ArquivoIni& zorp, QChar separadorLocal);

// Valor da variável de ambiente; vazio quando não está definida.
QString GetEnvVarValue(const QString& VarName);

// Inicia o programa com a lista de argumentos, sem esperar por ele e sem passar por um
// interpretador de comandos: um nome de arquivo vindo da tela nunca vira comando.
bool AbreModulo(const QString& programa, const QStringList& argumentos = {});

} // namespace xanto
