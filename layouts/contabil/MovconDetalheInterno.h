#pragma once
// O que as partes da geração do movcondetalhe.rem repartem entre si: os leiautes de linha de cada
// tipo de conta corrente, o tamanho das listas de contas das consultas e a modalidade das
// licitações. Não é usado fora de layouts/contabil/MOVCONDETALHE*.cpp e ModalidadesLicitacao.cpp.
#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace xanto {

class Geracao;

namespace movcondetalhe {

// ---------------------------------------------------------------- leiautes de linha (MovconDetalheTipos.cpp)

inline constexpr int kCamposComuns = 8;
inline constexpr int kPosicoes = 31;
inline constexpr int kUltimoTipo = 33;

// Como uma posição é preenchida num tipo. Campo: a fonte da posição no leiaute. As demais
// dependem do tipo de pessoa do credor (mapa A só no tipo 6) ou da licitação.
enum class Preenche {
    Vazio,
    Campo,
    PessoaA,
    PessoaB,
    IdentSempre,        // CPF/CNPJ para todo tipo de pessoa
    IdentSalvoOutrosA,  // em branco para o tipo 3 (mapa A)
    IdentSalvoOutrosB,  // em branco para o tipo 3 (mapa B)
    IdentOuZerosB,      // catorze zeros para o tipo 3 (mapa B)
    CodifOutrosA,       // código do credor só para o tipo 3 (mapa A)
    CodifOutrosB,
    Modalidade,
};

using LeiauteTipo = std::array<Preenche, kPosicoes>;

// Posições preenchidas por tipo (1 a 33); o tipo 7 é o da linha com licitação. O tipo 7 sem
// licitação sai com o leiaute e o número do tipo 12.
const std::array<LeiauteTipo, kUltimoTipo + 1>& leiautesTipo();

// Tipos com credor identificado por CPF/CNPJ, que passam pela conferência dos dígitos.
bool confereDocumento(int tipo);

// ---------------------------------------------------------------- consultas (MovconDetalheConsultas.cpp)

// Quantas contas uma consulta de detalhe atende de uma vez: a lista vai completada até a próxima
// potência de dois (repetindo a última conta), para que poucos textos diferentes sejam preparados.
inline constexpr int kContasPorConsulta = 256;

// A conta como o Firebird a compara: brancos à direita não contam.
inline QStringView semBrancosADireita(QStringView t)
{
    qsizetype fim = t.size();
    while (fim > 0 && t.at(fim - 1) == u' ')
        --fim;
    return t.left(fim);
}

// ---------------------------------------------------------------- licitações (ModalidadesLicitacao.cpp)

// Modalidade de uma licitação no cadastro da entidade; nenhuma quando o processo não está lá.
// Guardada por licitação (forma literal) ou por entidade (o cadastro lido uma vez por arquivo).
class ModalidadesLicitacao {
public:
    explicit ModalidadesLicitacao(Geracao& g) : m_g(g) {}
    std::optional<QString> modalidade(const QString& ug, const QString& numlic);

private:
    Geracao& m_g;
    QHash<QString, std::optional<QString>> m_modalidades;      // forma literal: por licitação
    QHash<QString, QHash<QString, QString>> m_licitacoes;      // por entidade: processo -> modalidade
};

} // namespace movcondetalhe
} // namespace xanto
