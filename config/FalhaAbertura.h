#pragma once
// A base do exercício que não abre: a primeira linha diz a causa em que o contador pode mexer
// (pasta sem permissão, arquivo que não existe, base em uso, servidor ou senha) e o caminho; as
// linhas seguintes, o que fazer; o texto do Firebird vai inteiro para os detalhes.
#include "config/TraducaoErros.h"

#include <QString>

namespace xanto {

// `banco`: o arquivo, ou "servidor:caminho". Nunca lança.
Traducao traduzirFalhaAbertura(const std::exception& e, const QString& banco) noexcept;

// A pasta mais alta do caminho do arquivo que este usuário não pode atravessar; vazio quando
// todas atravessam (a falta de permissão é do próprio arquivo).
QString pastaSemPermissao(const QString& arquivo);

} // namespace xanto
