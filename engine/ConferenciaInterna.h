#pragma once
// O que as famílias da conferência de uma remessa repartem entre si (leiaute, ficha, contas,
// comparação, relatório): não é usado fora de engine/Conferencia*.cpp.
#include "engine/Conferencia.h"
#include "util/Decimal.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>

namespace xanto::conferencia {

// ---------------------------------------------------------------- tabelas (ConferenciaTabelas.cpp)

struct Chave {
    QString oQue;
    QStringList campos;
};

// O que identifica um registro de um mês para o outro, pelo nome do arquivo em maiúsculas.
const QHash<QString, Chave>& tabelaChaves();
// O nome do arquivo como as tabelas o têm: maiúsculo, sem o .parcial.
QString chaveArquivo(const QString& arquivo);

// ---------------------------------------------------------------- leiaute (ConferenciaLeiaute.cpp)

struct Totais {
    Decimal debito;
    Decimal credito;
};
// Conta e unidade -> débitos e créditos.
using PorContaUnidade = std::map<std::pair<QString, QString>, Totais>;

// O que a leitura de um arquivo junta além dos achados.
struct LeituraArquivo {
    PorContaUnidade contas; // só com acumularContas
    QSet<QString> chaves;
    QString referencia;     // AAAAMM da primeira linha, quando o arquivo tem o campo
};

// Confere um arquivo contra o leiaute (e, com a ficha, o exercício e o período), pondo os achados
// em achados.
LeituraArquivo conferirArquivo(const QString& arquivo, const QString& caminho, const Leiaute* leiaute,
                               const ManifestoRemessa* manifesto, bool acumularContas, QList<Achado>& achados);

// ---------------------------------------------------------------- a pasta e a ficha (ConferenciaFicha.cpp)

struct Pasta {
    QStringList rem;     // nomes em disco dos .rem
    QStringList parciais; // e dos .rem.parcial
    QList<Achado> recusados; // nomes de remessa que não são arquivos comuns desta pasta
};

std::optional<Pasta> listar(const QString& pasta, QString& erro);
// achados nulo: lê sem apontar nada (a remessa anterior da comparação).
std::optional<ManifestoRemessa> lerManifesto(const QString& pasta, QList<Achado>* achados);
// resumos: o que cada arquivo da pasta tem, pelo nome em disco minúsculo.
void conferirManifesto(const ManifestoRemessa& m, const QString& pasta, const Pasta& conteudo, const QHash<QString, ResumoArquivo>& resumos,
                       QList<Achado>& achados);

// ---------------------------------------------------------------- contas (ConferenciaContabil.cpp)

// Como o contador lê um valor: 1.234,50.
QString brl(Decimal d);
void conferirSaldos(const ArquivoConferido& a, QList<Achado>& achados);
void conferirDetalhamento(const PorContaUnidade& detalhe, const PorContaUnidade& mensal, const PorContaUnidade* inicial,
                          const QString& arquivoDetalhe, QList<Achado>& achados);

// ---------------------------------------------------------------- comparação (ConferenciaComparacao.cpp)

struct LidoPasta {
    QHash<QString, ResumoArquivo> resumos; // nome minúsculo sem .parcial -> resumo
    QHash<QString, QSet<QString>> chaves;
};

Comparacao comparar(const LidoPasta& atual, const LidoPasta& anterior, const QString& pasta, const QString& mesAtual,
                    const QString& mesAnterior, double limite);
LidoPasta lerParaComparar(const QString& pasta, const Pasta& conteudo);

} // namespace xanto::conferencia
