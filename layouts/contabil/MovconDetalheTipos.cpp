// Os leiautes de linha do movcondetalhe.rem: que posições de detalhe cada tipo de conta corrente
// preenche, e como.
#include "layouts/contabil/MovconDetalheInterno.h"

#include <initializer_list>
#include <utility>

namespace xanto::movcondetalhe {

namespace {

LeiauteTipo leiauteTipo(std::initializer_list<std::pair<int, Preenche>> posicoes)
{
    LeiauteTipo l;
    l.fill(Preenche::Vazio);
    for (const auto& [posicao, p] : posicoes)
        l[size_t(posicao - 1)] = p;
    return l;
}

constexpr Preenche C = Preenche::Campo;

} // namespace

// Posições preenchidas por tipo (1 a 33); o tipo 7 é o da linha com licitação. O tipo 7 sem
// licitação sai com o leiaute e o número do tipo 12.
const std::array<LeiauteTipo, kUltimoTipo + 1>& leiautesTipo()
{
    static const std::array<LeiauteTipo, kUltimoTipo + 1> t = [] {
        std::array<LeiauteTipo, kUltimoTipo + 1> l;
        const LeiauteTipo credor = leiauteTipo({{7, Preenche::PessoaB}, {8, Preenche::IdentSalvoOutrosB}, {11, C}});
        const LeiauteTipo credorData = leiauteTipo({{7, Preenche::PessoaB}, {8, Preenche::IdentSempre}, {11, C}, {13, C}});
        l[0] = leiauteTipo({});
        l[1] = leiauteTipo({{1, C}});
        l[2] = leiauteTipo({{1, C}, {2, C}, {3, C}, {4, C}});
        l[3] = leiauteTipo({{2, C}, {3, C}, {4, C}});
        l[4] = leiauteTipo({{5, C}});
        l[5] = leiauteTipo({{6, C}});
        l[6] = leiauteTipo({{7, Preenche::PessoaA}, {8, Preenche::IdentSalvoOutrosA}, {9, Preenche::CodifOutrosA}, {10, C}, {11, C}});
        l[7] = leiauteTipo({{7, Preenche::PessoaB}, {8, Preenche::IdentSempre}, {11, C}, {12, Preenche::Modalidade}});
        l[8] = l[9] = credorData;
        l[10] = l[11] = l[26] = l[27] = l[29] = credor;
        l[12] = leiauteTipo({{7, Preenche::PessoaB}, {8, Preenche::IdentOuZerosB}, {9, Preenche::CodifOutrosB}, {11, C}, {14, C}, {15, C}});
        l[13] = leiauteTipo({{7, Preenche::PessoaB}, {8, Preenche::IdentSempre}, {11, C}, {16, C}});
        l[14] = leiauteTipo({{16, C}});
        l[15] = leiauteTipo({{18, C}, {19, C}});
        l[16] = leiauteTipo({{7, Preenche::PessoaB}, {8, Preenche::IdentSalvoOutrosB}, {9, Preenche::CodifOutrosB}, {11, C}});
        l[17] = leiauteTipo({{1, C}, {20, C}});
        l[18] = leiauteTipo({{20, C}});
        // A consulta do tipo 19 não traz o código do credor: a posição 20 sai em branco.
        l[19] = leiauteTipo({{1, C}, {20, C}, {21, C}, {22, C}, {23, C}});
        l[20] = l[23] = leiauteTipo({{11, C}, {24, C}});
        l[21] = l[24] = leiauteTipo({{11, C}, {25, C}});
        l[22] = l[25] = leiauteTipo({{11, C}, {26, C}});
        l[28] = leiauteTipo({{11, C}, {14, C}, {15, C}});
        l[30] = leiauteTipo({{18, C}, {27, C}});
        l[31] = leiauteTipo({{28, C}});
        l[32] = leiauteTipo({{29, C}});
        l[33] = leiauteTipo({{30, C}, {31, C}});
        return l;
    }();
    return t;
}

// Tipos com credor identificado por CPF/CNPJ, que passam pela conferência dos dígitos.
bool confereDocumento(int tipo)
{
    return (tipo >= 6 && tipo <= 13) || tipo == 16 || tipo == 26 || tipo == 27 || tipo == 29;
}

} // namespace xanto::movcondetalhe
