#pragma once
// Caminhos de arquivos e pastas. O sistema contábil escreve os nomes com grafias diferentes
// ("ZORP.INI", "Zorp.ini"): no Windows tanto faz, nos demais sistemas a busca precisa ignorar
// maiúsculas por conta própria.
#include <QChar>
#include <QString>

namespace xanto {

// Caminho real do arquivo `nome` dentro de `pasta`: primeiro o nome exato, depois qualquer
// grafia. Texto vazio quando não há o arquivo.
QString acharArquivo(const QString& pasta, const QString& nome);

// Pasta e nome com o separador da plataforma; a pasta pode ou não terminar em "/" ou "\".
QString juntar(const QString& pasta, const QString& nome);

// A pasta com um separador no fim (o da plataforma, quando ainda não termina em "/" ou "\").
QString comSeparador(const QString& pasta);

// '\\' no Windows, '/' nos demais sistemas.
QChar separadorLocal();

// Pasta do programa, onde ficam o ZORP.INI da instalação e o LOG_ERROS.XML. Por padrão a do
// executável; as interfaces a trocam pela opção --pasta-programa. Quando o executável não tem o
// ZORP.INI ao lado (instalado pelo pacote numa pasta do sistema), a do usuário:
// pastaDoUsuario(), se ela tem o ZORP.INI ou se a do executável não aceita gravação. Sem
// separador no fim.
QString pastaPrograma();
// A pasta do programa de quem instalou pelo pacote: XANTO_PASTA_PROGRAMA, ou "xanto" na pasta de
// configurações do usuário (~/.config/xanto; no Windows, AppData\Local\xanto).
QString pastaDoUsuario();
void definirPastaPrograma(const QString& pasta); // vazio volta ao padrão
// A pasta do programa sem --pasta-programa, dita para o --help: qual é nesta instalação e por quê.
QString descricaoPastaPadrao();
// O ZORP.INI de exemplo, comentado, que o pacote instala (share/doc/xanto/examples ao lado da
// pasta bin do executável; senão onde o pacote Debian o põe).
QString exemploZorpIni();

} // namespace xanto
