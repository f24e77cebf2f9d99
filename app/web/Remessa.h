#pragma once
// O que o serviço lê da pasta de uma geração: a pasta de cada entidade, os arquivos por nome
// (só nomes na forma dos arquivos REM), as linhas para o visor de campos e a remessa em ZIP.
#include <QJsonObject>
#include <QString>

namespace xanto::web {

// A pasta da entidade pedida dentro da geração (o estado diz se é lote e quais entidades tem).
// `entidade` vazia numa geração de uma entidade só: a própria pasta. Devolve vazio quando a
// entidade não é da geração ou não tem a forma de um código (só algarismos).
QString pastaEntidade(const QJsonObject& estado, const QString& pastaGeracao, const QString& entidade);
bool nomeRemValido(const QString& nome);
// As linhas [inicio, inicio+quantidade) do arquivo, cortadas nos campos do leiaute, e os achados
// da conferência de leiaute dessas linhas.
QJsonObject linhasArquivo(const QString& pasta, const QString& nome, int inicio, int quantidade);
// Grava em `destino` o ZIP da geração: os .rem completos, REMESSA.json, LOG_ERROS.XML e, num
// lote, cada entidade na sua pasta e o RESUMO.json. Devolve o problema, ou vazio.
QString gravarZip(const QString& pastaGeracao, const QString& destino);

} // namespace xanto::web
