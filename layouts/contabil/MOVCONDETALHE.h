#pragma once
// movcondetalhe.rem: a movimentação contábil do mês por conta corrente. Além do construtor
// (registrado pelo nome do arquivo), expõe as consultas que ele monta, para quem mede o seu
// custo no banco, e as contas que a última geração deixou de fora por não terem leiaute.
#include "db/Firebird.h"
#include "engine/Consulta.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace xanto {

// Conta com especificação de conta corrente que não vira linha do arquivo: o tipo não tem
// leiaute (sem algarismos, 0 ou acima de 33) ou as regras do PCASP do cliente não dão as colunas
// do tipo. Não é erro de validação: não entra no log nem muda a situação da geração.
struct ContaSemLeiaute {
    QString empresa;  // entidade (UG)
    QString balco;    // conta do plano do TCE
    QString titulo;   // TITCO
    QString cc;       // os quatro primeiros caracteres da especificação, como "(0) "
    int tipo = -1;    // tipo de conta corrente; -1 quando a especificação não tem algarismos
    QString texto() const; // uma linha para o contador
};

// As contas deixadas de fora na última geração do MOVCONDETALHE deste processo, na ordem do
// arquivo (entidade e conta). Esvaziada no começo de cada geração do arquivo.
QList<ContaSemLeiaute> contasSemLeiauteUltimaGeracao();

namespace movcondetalhe {

struct Comando {
    QString sql;
    db::Parametros parametros;
};

// Filtro dos tipos de lançamento (IE) do mês: janeiro inclui os de abertura (0 a 2).
QString filtroMovimento(const QString& MES);
// Tipo de conta corrente: os algarismos dos quatro primeiros caracteres da especificação;
// -1 quando não há algarismo.
int tipoContaCorrente(const QString& cc);
// O extrato das contas com movimento no mês. MES entre aspas ('03') e Mexer com quatro
// algarismos, como o contexto da geração os tem.
QString consultaContas(const QString& MES, const QString& Mexer, FormaConsultas forma = FormaConsultas::Otimizada);
// A consulta de detalhe de uma conta, como as regras do tribunal a escrevem (forma literal).
QString consultaConta(const QString& MES, const QString& Mexer, int tipo, const QString& selecao, const QString& agrupamento,
                      const QString& empresa, const QString& balco);
// A consulta de detalhe de várias contas do mesmo tipo e entidade (forma otimizada): as contas e
// a entidade vão como parâmetros.
Comando consultaContasDoTipo(const QString& MES, const QString& Mexer, int tipo, const QString& selecao, const QString& agrupamento,
                             const QString& empresa, const QStringList& balcos);
// A modalidade de uma licitação (forma literal) e as de todas as licitações de uma entidade.
QString consultaLicitacao(const QString& empresa, const QString& numlic);
Comando consultaLicitacoes(const QString& empresa);

} // namespace movcondetalhe
} // namespace xanto
