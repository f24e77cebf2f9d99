/*
 * Builds the month-to-month comparison from the summaries and key sets of both folders. Each file
 * name present on either side yields a line-count measure, one measure per summed field and, for
 * files with known key fields, the keys that appeared and disappeared. lerParaComparar produces
 * the same data for the previous folder.
 */
#include "engine/ConferenciaInterna.h"

#include "config/Caminhos.h"
#include "engine/Leiaute.h"
#include "util/Funcoes.h"

#include <algorithm>
#include <cmath>

namespace xanto::conferencia {

namespace {

// Returns the change as a percentage of the previous value's magnitude: 200 to 250 gives 25, and
// -200 to -100 gives 50. A zero previous value has no percentage.
std::optional<double> variacao(Decimal anterior, Decimal atual)
{
    if (anterior.zero())
        return std::nullopt;
    const double a = double(anterior.bruto());
    return (double(atual.bruto()) - a) / std::abs(a) * 100.0;
}

MedidaComparada medida(const QString& nome, Decimal anterior, Decimal atual, double limite)
{
    MedidaComparada m{nome, anterior, atual, variacao(anterior, atual), false};
    // The limit is strict: with 30, 100 to 131 is marked and 100 to 130 is not. Without a
    // percentage, the measure is marked whenever the current value is non-zero, meaning it rose
    // from zero.
    m.marcada = m.variacao ? std::abs(*m.variacao) > limite : !atual.zero();
    return m;
}

} // namespace

Comparacao comparar(const LidoPasta& atual, const LidoPasta& anterior, const QString& pasta, const QString& mesAtual,
                    const QString& mesAnterior, double limite)
{
    Comparacao c;
    c.pasta = pasta;
    c.mes = mesAnterior;
    c.limite = limite;
    // Names come lower-cased from both sides. Sort plus unique leaves one entry per file found in
    // either batch.
    QStringList nomes = atual.resumos.keys() + anterior.resumos.keys();
    std::sort(nomes.begin(), nomes.end());
    nomes.erase(std::unique(nomes.begin(), nomes.end()), nomes.end());
    for (const QString& nome : nomes) {
        ArquivoComparado a;
        a.arquivo = nome;
        // January-only files are compared only when both months are "01". An empty previous month
        // (no manifest) counts as not January.
        if (arquivoSoDeJaneiro(nome) && (mesAtual != QLatin1String("01") || mesAnterior != QLatin1String("01"))) {
            a.comparado = false;
            a.observacao = QStringLiteral("arquivo da lei orçamentária: só se compara janeiro com janeiro");
            c.arquivos.append(a);
            continue;
        }
        // A name missing on one side yields a default summary, so the other side is compared
        // against it and still gets measures.
        const ResumoArquivo ra = anterior.resumos.value(nome);
        const ResumoArquivo rb = atual.resumos.value(nome);
        if (!anterior.resumos.contains(nome))
            a.observacao = QStringLiteral("não havia na remessa anterior");
        else if (!atual.resumos.contains(nome))
            a.observacao = QStringLiteral("não há nesta remessa");
        a.medidas.append(medida(QStringLiteral("linhas"), Decimal::deInteiro(ra.linhas), Decimal::deInteiro(rb.linhas), limite));
        // The summed fields come from the current file, or from the previous one when the current
        // has none. A field present only on the side not chosen gets no measure.
        const QList<SomaCampo>& somas = rb.somas.isEmpty() ? ra.somas : rb.somas;
        for (const SomaCampo& s : somas) {
            Decimal va;
            Decimal vb;
            for (const SomaCampo& x : ra.somas)
                if (x.campo == s.campo)
                    va = x.total;
            for (const SomaCampo& x : rb.somas)
                if (x.campo == s.campo)
                    vb = x.total;
            a.medidas.append(medida(s.campo, va, vb, limite));
        }
        // Only files listed in tabelaChaves get key differences. Both lists are sorted for a
        // stable report.
        if (tabelaChaves().contains(chaveArquivo(nome))) {
            a.chave = tabelaChaves().value(chaveArquivo(nome)).oQue;
            const QSet<QString> ka = anterior.chaves.value(nome);
            const QSet<QString> kb = atual.chaves.value(nome);
            for (const QString& k : kb)
                if (!ka.contains(k))
                    a.novas.append(k);
            for (const QString& k : ka)
                if (!kb.contains(k))
                    a.sumidas.append(k);
            a.novas.sort();
            a.sumidas.sort();
        }
        c.arquivos.append(a);
    }
    return c;
}

// Lê os arquivos completos de uma pasta para a comparação: linhas, somas e chaves.
LidoPasta lerParaComparar(const QString& pasta, const Pasta& conteudo)
{
    LidoPasta l;
    for (const QString& n : conteudo.rem) {
        const Leiaute* leiaute = leiautePorArquivo(n);
        const QString caminho = juntar(pasta, n);
        l.resumos.insert(n.toLower(), resumirArquivo(caminho, leiaute));
        // Keys are read only for files with a known layout and key fields. No manifest is passed
        // and the layout findings are thrown away, because only the keys matter here.
        if (leiaute && !camposChave(n).isEmpty()) {
            QList<Achado> ignorados;
            l.chaves.insert(n.toLower(), conferirArquivo(n, caminho, leiaute, nullptr, false, ignorados).chaves);
        }
    }
    return l;
}

} // namespace xanto::conferencia
