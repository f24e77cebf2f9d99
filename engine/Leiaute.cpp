/*
 * Keeps every known line layout in a mutex-guarded map keyed by the upper-cased file name, and
 * builds fixed-width lines from a layout's field table. MontadorLinha resolves column indices and
 * type letters once in its constructor. montar then reuses one buffer per record, takes each raw
 * value through valor, and records any field that came out wider than its width.
 */
#include "engine/Leiaute.h"

#include "engine/Consulta.h"
#include "engine/Contexto.h"

#include <QHash>
#include <QMutex>

namespace xanto {

Fonte exercicio()
{
    return regra([](const Consulta&, const ContextoGeracao& ctx) { return ctx.Mexer; });
}

int Leiaute::tamanhoLinha() const
{
    // The line width is the sum of the field widths: widths 4, 10 and 2 give 16.
    int t = 0;
    for (const CampoLeiaute& c : campos)
        t += c.largura;
    return t;
}

QList<int> Leiaute::posicoes() const
{
    QList<int> p;
    // Positions count from 1: widths 4, 10 and 2 give 1, 5 and 15.
    int pos = 1;
    for (const CampoLeiaute& c : campos) {
        p.append(pos);
        pos += c.largura;
    }
    return p;
}

namespace {
QMutex& travaLeiautes()
{
    // Function-local statics are created on first call, so the lock and the map exist whatever
    // order callers run in.
    static QMutex m;
    return m;
}
QHash<QString, const Leiaute*>& mapaLeiautes()
{
    static QHash<QString, const Leiaute*> m;
    return m;
}
} // namespace

void registrarLeiaute(const Leiaute* leiaute)
{
    QMutexLocker g(&travaLeiautes());
    // The name is upper-cased here and in the lookup, so "empenho.rem" finds "EMPENHO.REM". A
    // second layout with the same name replaces the first.
    mapaLeiautes().insert(leiaute->arquivo.toUpper(), leiaute);
}

const Leiaute* leiautePorArquivo(const QString& arquivo)
{
    QMutexLocker g(&travaLeiautes());
    return mapaLeiautes().value(arquivo.toUpper(), nullptr);
}

QList<const Leiaute*> todosLeiautes()
{
    QMutexLocker g(&travaLeiautes());
    return mapaLeiautes().values();
}

MontadorLinha::MontadorLinha(const Leiaute& leiaute, const Consulta& consulta) : m_leiaute(leiaute), m_consulta(consulta)
{
    for (const CampoLeiaute& c : leiaute.campos) {
        // Only column fields get an index. The -1 stored for constants and rules is never read by
        // valor.
        m_indices.push_back(c.fonte.origem == Fonte::Origem::Coluna ? consulta.indice(c.fonte.texto) : -1);
        // An empty type letter means Outro, and the value is appended unformatted.
        m_tipos.push_back(c.tipo.isEmpty() ? TipoCampo::Outro : tipoCampo(c.tipo));
    }
    m_linha.reserve(leiaute.tamanhoLinha() + 16);
}

QString MontadorLinha::valor(int i, const ContextoGeracao& ctx) const
{
    const CampoLeiaute& c = m_leiaute.campos[i];
    QString v;
    switch (c.fonte.origem) {
    case Fonte::Origem::Coluna:
        v = m_consulta.texto(m_indices[size_t(i)]);
        break;
    case Fonte::Origem::Constante:
        v = c.fonte.texto;
        break;
    case Fonte::Origem::Regra:
        v = c.fonte.regra(m_consulta, ctx);
        break;
    }
    if (c.fonte.tiraEnter)
        v = TiraEnter(v);
    return v;
}

const QString& MontadorLinha::montar(const ContextoGeracao& ctx)
{
    m_linha.truncate(0);
    m_estouros.clear();
    for (int i = 0; i < m_leiaute.campos.size(); ++i) {
        const QString v = valor(i, ctx);
        const TipoCampo t = m_tipos[size_t(i)];
        const qsizetype inicio = m_linha.size();
        if (t == TipoCampo::Outro)
            m_linha.append(v); // gravado como está (o exercício, por exemplo)
        else
            RetAcrescentar(m_linha, t, v, m_leiaute.campos[i].largura);
        // Compares what this field added with its width. The wide text stays in the line and is
        // kept for the caller to report.
        if (m_linha.size() - inicio > m_leiaute.campos[i].largura)
            m_estouros.push_back({i, m_linha.mid(inicio)});
    }
    return m_linha;
}

} // namespace xanto
