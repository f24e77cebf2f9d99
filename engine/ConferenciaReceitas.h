#pragma once
// O que os dois arquivos de receita (PREVISAORECEITA e RECEITALANCADA) fazem antes de gravar:
// criam o arquivo, carregam a lista de receitas do TCE e conferem o código do tribunal de cada
// receita usada no período. Receita sem código bloqueia o arquivo inteiro (o tribunal recusaria
// as linhas sem código e o total da receita ficaria incompleto); código preenchido que a lista
// não conhece é registrado como erro, mas as linhas são gravadas.
#include "engine/Geracao.h"

#include <QString>

#include <functional>

namespace xanto {

namespace ConferenciaReceita {
// Condições sobre C.COD_TCE que a consulta de conferência recebe no meio do texto.
inline const QString CodigoVazio = QStringLiteral("and COALESCE(C.COD_TCE,'') = ''");
inline const QString CodigoPreenchido = QStringLiteral("and COALESCE(C.COD_TCE,'') <> ''");
inline const QString Resolver = QStringLiteral("MÓDULO TCE AM - CONFIGURAÇÕES - RELACIONAR RECEITAS");
} // namespace ConferenciaReceita

// Monta a consulta de conferência com uma das duas condições. Ela devolve o código do TCE na
// primeira coluna e o código da receita da suíte na segunda, em ordem do código da suíte.
using ConsultaConferencia = std::function<QString(const QString& condicaoCodigo)>;

// Cria o arquivo `arquivo`, carrega a lista (falta ou defeito na lista: Erro, que encerra a
// geração) e confere as receitas do período. Devolve true quando o arquivo está aberto e pronto
// para as linhas; false quando a criação foi recusada ou quando uma receita sem código fechou o
// arquivo vazio.
bool prepararArquivoReceita(Geracao& g, const QString& arquivo, const ConsultaConferencia& conferencia);

// Grava uma linha do leiaute por registro da consulta principal (filtrada pela entidade) e fecha
// o arquivo.
void gravarArquivoReceita(Geracao& g, const Leiaute& leiaute, const QString& sql);

} // namespace xanto
