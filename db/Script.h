#pragma once
// Execução de scripts SQL simples (esquema e dados das bases de teste e de demonstração):
// comandos terminados por ";" no fim da linha, comentários "--", cada comando confirmado sozinho.
#include <QString>
#include <QStringList>

namespace xanto::db {

class Conexao;

// Separa os comandos; ";" dentro de literais entre aspas simples ou duplas não encerra o comando.
QStringList dividirScript(const QString& texto);
// Executa os comandos em ordem; um erro indica o número do comando e o início do texto.
void executarScript(Conexao& conexao, const QString& texto);
// Lê o arquivo (UTF-8) e executa.
void executarArquivoScript(Conexao& conexao, const QString& caminho);

} // namespace xanto::db
