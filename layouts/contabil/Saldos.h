#pragma once
// O que os três balancetes do mês (movconinicial.rem, movconmensal.rem e movconfinal.rem) têm em
// comum: a mesma linha de 59 caracteres e a mesma consulta sobre o diário do TCE (CONDIA_TCE),
// que só muda no tipo de lançamento que cada arquivo soma.
#include "engine/Geracao.h"

namespace xanto::saldos {

// A linha dos balancetes, com o nome do arquivo de cada um.
Leiaute leiaute(const QString& arquivo);

// Um balancete: o tipo gravado ('1', '2', '3'), a condição sobre o IE e o texto do ano, que a
// consulta de abertura escreve com dois espaços e as outras com um.
struct Balancete {
    const Leiaute& leiaute;
    QString tipo;
    QString condicaoIE;
    QString textoAno;
};

// O texto da consulta do mês (MES e Mexer do contexto colados, como validados pela geração).
QString consulta(const Balancete& b, const ContextoGeracao& ctx);

// Cria o arquivo, soma o mês e grava uma linha por conta, unidade e indicador de superávit.
void gerar(Geracao& g, const Balancete& b);

} // namespace xanto::saldos
