#pragma once
// Leiaute de uma linha REM como dado: a tabela de campos (nome, fonte, letra de tipo, largura)
// de que o construtor monta a linha. A mesma tabela serve a quem lê um arquivo de volta
// (validação, visualização), por isso é completa: todos os campos, em ordem, com a largura.
#include "util/Funcoes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace xanto {

class Consulta;
struct ContextoGeracao;

// Regra calculada de um campo: recebe o registro atual e o contexto da geração.
using Regra = std::function<QString(const Consulta&, const ContextoGeracao&)>;

struct Fonte {
    enum class Origem { Coluna, Constante, Regra } origem = Origem::Constante;
    QString texto;          // nome da coluna ou a constante
    Regra regra;
    bool tiraEnter = false; // remove CR/LF antes de formatar (descrições com quebras de linha)

    Fonte semQuebras() const
    {
        Fonte f = *this;
        f.tiraEnter = true;
        return f;
    }
};

inline Fonte coluna(const char* nome) { return {Fonte::Origem::Coluna, QString::fromUtf8(nome), {}, false}; }
inline Fonte constante(const char* valor) { return {Fonte::Origem::Constante, QString::fromUtf8(valor), {}, false}; }
inline Fonte regra(Regra r) { return {Fonte::Origem::Regra, {}, std::move(r), false}; }
// O exercício da base (Mexer), como a maioria dos leiautes o grava.
Fonte exercicio();

struct CampoLeiaute {
    QString nome;
    Fonte fonte;
    // Letra de Ret ("N", "S", "C", "D", "V"); vazia: o valor vai sem formatação (ocupa `largura`).
    QString tipo;
    int largura = 0;

    CampoLeiaute(const char* n, Fonte f, const char* t, int l)
        : nome(QString::fromUtf8(n)), fonte(std::move(f)), tipo(QString::fromUtf8(t)), largura(l)
    {
    }
};

struct Leiaute {
    QString arquivo; // "ACAOGOVERNO.REM"
    QList<CampoLeiaute> campos;

    int tamanhoLinha() const;
    // Posição inicial (1-based) de cada campo.
    QList<int> posicoes() const;
};

// Todos os leiautes conhecidos, pelo nome do arquivo (para quem lê os arquivos de volta).
void registrarLeiaute(const Leiaute* leiaute);
const Leiaute* leiautePorArquivo(const QString& arquivo);
QList<const Leiaute*> todosLeiautes();

// Monta as linhas de um leiaute sobre uma consulta: resolve as colunas uma vez e reaproveita o
// mesmo buffer linha após linha.
class MontadorLinha {
public:
    MontadorLinha(const Leiaute& leiaute, const Consulta& consulta);
    const QString& montar(const ContextoGeracao& ctx);
    // Valor bruto do campo (antes de Ret), para as verificações.
    QString valor(int campo, const ContextoGeracao& ctx) const;
    const Leiaute& leiaute() const { return m_leiaute; }

    // Campos da última linha montada que passaram da sua largura (um valor "V" grande demais):
    // a linha fica como o formatador a escreve, e a geração registra o erro.
    struct Estouro {
        int campo;
        QString texto; // como foi gravado
    };
    const std::vector<Estouro>& estouros() const { return m_estouros; }

private:
    const Leiaute& m_leiaute;
    const Consulta& m_consulta;
    std::vector<int> m_indices;
    std::vector<TipoCampo> m_tipos;
    QString m_linha;
    std::vector<Estouro> m_estouros;
};

} // namespace xanto
