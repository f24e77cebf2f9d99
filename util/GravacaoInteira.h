#pragma once
// Gravar inteiro ou não gravar: o arquivo que o programa deixa (REM, ficha da remessa, resumo do
// lote, log, ajustes) é, depois de uma queda de energia em qualquer momento, a versão anterior
// inteira, a nova inteira ou nenhum arquivo; nunca um nome final com zero bytes ou cortado.
//
// A ordem é a dos bancos de dados: conteúdo num nome provisório, flush do que está no processo
// (com o erro conferido: um disco cheio aparece aqui, e não só no fechamento), fsync do arquivo,
// troca de nome por cima do antigo, fsync da pasta (é ela que guarda a troca de nome). No Windows
// a troca de nome já é gravada pelo sistema de arquivos, e a pasta não tem o que sincronizar.
#include <QByteArray>
#include <QString>

class QFileDevice;

namespace xanto {

// Motivo, em português, de uma gravação recusada: disco cheio primeiro, quando é o caso.
QString motivoFalhaGravacao(const QFileDevice& arquivo, const QString& pasta);

// Envia ao disco o que o arquivo aberto já recebeu (flush conferido e fsync). false se recusou.
bool sincronizarArquivo(QFileDevice& arquivo);
// Envia ao disco as entradas da pasta (nomes novos, trocas de nome). No Windows, nada a fazer.
bool sincronizarPasta(const QString& pasta);
// Dá a `origem` o nome `destino`, substituindo o que houver lá num passo só, e sincroniza a pasta.
// Em falha devolve false e deixa `erro` com o motivo.
bool trocarNome(const QString& origem, const QString& destino, QString* erro = nullptr);

// Grava `conteudo` em `caminho` inteiro ou não grava (o arquivo anterior fica como estava).
// Devolve vazio quando gravou; senão o motivo (disco cheio, pasta sem permissão...).
QString gravarInteiro(const QString& caminho, const QByteArray& conteudo);

} // namespace xanto
