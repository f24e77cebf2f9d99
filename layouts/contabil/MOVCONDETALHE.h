#pragma once
// movcondetalhe.rem: a movimentação contábil do mês por conta corrente. Além do construtor
// (registrado pelo nome do arquivo), expõe as consultas que ele monta, para quem mede o seu
// custo no banco, e as contas que a última geração deixou de fora por não terem leiaute.
#include "db/Firebird.h"

#include <QList>
#include <QString>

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

// Indexada: a forma que o construtor usa, com a conta e a entidade ligadas como parâmetros e as
// condições equivalentes que deixam o Firebird usar os índices do diário (conta e data).
// Literal: os valores colados no texto e sem essas condições, só para medir o que os índices
// ganham (scripts/benchmark_movcondetalhe.sh). As duas devolvem as mesmas linhas.
enum class Forma { Indexada, Literal };

struct Comando {
    QString sql;
    db::Parametros parametros;
};

// Filtro dos tipos de lançamento (IE) do mês: janeiro inclui os de abertura (0 a 2).
QString filtroMovimento(const QString& MES);
// Tipo de conta corrente: os algarismos dos quatro primeiros caracteres da especificação;
// -1 quando não há algarismo.
int tipoContaCorrente(const QString& cc);
// MES entre aspas ('03') e Mexer com quatro algarismos, como o contexto da geração os tem.
QString consultaContas(const QString& MES, const QString& Mexer, Forma forma = Forma::Indexada);
Comando consultaConta(const QString& MES, const QString& Mexer, int tipo, const QString& selecao, const QString& agrupamento,
                      const QString& empresa, const QString& balco, Forma forma = Forma::Indexada);
Comando consultaLicitacao(const QString& empresa, const QString& numlic, Forma forma = Forma::Indexada);

} // namespace movcondetalhe
} // namespace xanto
