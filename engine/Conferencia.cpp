/*
 * Runs the check of a ready batch folder in a fixed order. It lists the folder, and the previous
 * one if asked, then summarizes every file once. It reads the manifest and checks the files
 * against it, then checks each complete file's layout while collecting per-account totals from the
 * three MOVCON files. Then come the January-only check, detail against monthly movement, the
 * comparison with the previous batch, and finally the sort. ResultadoConferencia's helpers count
 * and filter the findings, and codigoSaida turns the result into an exit code.
 */
#include "engine/Conferencia.h"

#include "config/Caminhos.h"
#include "engine/ConferenciaInterna.h"
#include "engine/Leiaute.h"

#include <algorithm>

// A conferência de uma remessa, família por família: o leiaute de cada arquivo
// (ConferenciaLeiaute.cpp), a pasta e a ficha da geração (ConferenciaFicha.cpp), as contas
// (ConferenciaContabil.cpp), a comparação com o mês anterior (ConferenciaComparacao.cpp) e o
// relatório em texto e JSON (ConferenciaRelatorio.cpp); as tabelas de papéis e chaves dos campos
// estão em ConferenciaTabelas.cpp. Aqui, a ordem em que tudo se faz.

namespace xanto {

// Notes are counted like the rest, but limpa looks only at errors and warnings, so notes never
// make a batch unclean.
int ResultadoConferencia::quantos(Gravidade g) const
{
    return int(std::count_if(achados.begin(), achados.end(), [g](const Achado& a) { return a.gravidade == g; }));
}

// The file name is matched case-insensitively. Findings keep their order in the list, which after
// conferirRemessa's sort runs by line.
QList<Achado> ResultadoConferencia::achadosDe(const QString& arquivo) const
{
    QList<Achado> l;
    for (const Achado& a : achados)
        if (a.arquivo.compare(arquivo, Qt::CaseInsensitive) == 0)
            l.append(a);
    return l;
}

int codigoSaida(const ResultadoConferencia& r)
{
    // An unreadable folder gives 2 before any finding is looked at. In that case achados is empty
    // anyway.
    if (!r.legivel)
        return 2;
    return r.limpa() ? 0 : 1;
}

ResultadoConferencia conferirRemessa(const OpcoesConferencia& opcoes)
{
    using namespace conferencia;
    ResultadoConferencia r;
    r.pasta = opcoes.pasta;
    const std::optional<Pasta> conteudo = listar(opcoes.pasta, r.erro);
    // listar has written the reason into r.erro. legivel stays false, so the exit code is 2.
    if (!conteudo)
        return r;
    std::optional<Pasta> conteudoAnterior;
    if (!opcoes.anterior.isEmpty()) {
        QString erro;
        conteudoAnterior = listar(opcoes.anterior, erro);
        // A previous folder that cannot be read aborts the whole check, not just the comparison.
        // The error gets a prefix and legivel stays false.
        if (!conteudoAnterior) {
            r.erro = QStringLiteral("Remessa anterior: ") + erro;
            return r;
        }
    }
    r.legivel = true;
    r.achados += conteudo->recusados;

    // Cada arquivo é lido uma vez para as linhas, as somas e o SHA-256, e outra para o leiaute.
    QHash<QString, ResumoArquivo> resumos;
    // Summaries are keyed by the lower-case name, so later lookups ignore case. Partial files use
    // the chaveArquivo name to find their layout.
    for (const QString& n : conteudo->rem + conteudo->parciais)
        resumos.insert(n.toLower(), resumirArquivo(juntar(opcoes.pasta, n), leiautePorArquivo(chaveArquivo(n))));
    r.manifesto = lerManifesto(opcoes.pasta, &r.achados);
    // m is null when there is no readable manifest. Several later steps choose a different path on
    // that.
    const ManifestoRemessa* m = r.manifesto ? &*r.manifesto : nullptr;
    if (m)
        conferirManifesto(*m, opcoes.pasta, *conteudo, resumos, r.achados);

    PorContaUnidade detalhe;
    PorContaUnidade mensal;
    PorContaUnidade inicial;
    bool temDetalhe = false;
    bool temMensal = false;
    QString referencia;
    LidoPasta lido;
    // Partial files are listed but their layout is not checked. Their error is raised here only
    // without a manifest, to avoid reporting it twice.
    for (const QString& n : conteudo->parciais) {
        ArquivoConferido a;
        a.arquivo = n;
        a.parcial = true;
        a.leiaute = leiautePorArquivo(chaveArquivo(n));
        a.resumo = resumos.value(n.toLower());
        r.arquivos.append(a);
        if (!m) // com a ficha, o arquivo incompleto já foi apontado por ela
            r.achados.append({Gravidade::Erro, Origem::Remessa, n, 0, {}, 0, {},
                              QStringLiteral("Arquivo incompleto (geração parada ou com erro): não pode ser enviado.")});
    }
    for (const QString& n : conteudo->rem) {
        ArquivoConferido a;
        a.arquivo = n;
        a.leiaute = leiautePorArquivo(n);
        const QString caminho = juntar(opcoes.pasta, n);
        a.resumo = resumos.value(n.toLower());
        if (!a.leiaute)
            r.achados.append({Gravidade::Advertencia, Origem::Leiaute, n, 0, {}, 0, {},
                              QStringLiteral("Arquivo sem leiaute conhecido: o Xanto não gera um arquivo com esse nome.")});
        const QString nome = chaveArquivo(n);
        // Only these three files collect per-account and per-unit totals in conferirArquivo.
        const bool acumularContas = nome == QLatin1String("MOVCONDETALHE.REM") || nome == QLatin1String("MOVCONMENSAL.REM") ||
                                    nome == QLatin1String("MOVCONINICIAL.REM");
        const LeituraArquivo c = conferirArquivo(n, caminho, a.leiaute, m, acumularContas, r.achados);
        lido.resumos.insert(n.toLower(), a.resumo);
        lido.chaves.insert(n.toLower(), c.chaves);
        if (nome == QLatin1String("MOVCONDETALHE.REM")) {
            detalhe = c.contas;
            temDetalhe = true;
        } else if (nome == QLatin1String("MOVCONMENSAL.REM")) {
            mensal = c.contas;
            temMensal = true;
        } else if (nome == QLatin1String("MOVCONINICIAL.REM")) {
            inicial = c.contas;
        }
        // The first complete file with a non-empty reference field decides the reference.
        if (referencia.isEmpty())
            referencia = c.referencia;
        if (nome == QLatin1String("MOVCONINICIAL.REM") || nome == QLatin1String("MOVCONMENSAL.REM") || nome == QLatin1String("MOVCONFINAL.REM"))
            conferirSaldos(a, r.achados);
        r.arquivos.append(a);
    }

    // O mês da remessa: o da ficha; sem ela, o do campo de referência dos arquivos.
    const QString mes = m ? m->mes : referencia.mid(4, 2);
    // In month "03", a January-only file with 5 lines gets a warning. An empty January-only file
    // passes.
    if (!mes.isEmpty() && mes != QLatin1String("01"))
        for (const ArquivoConferido& a : r.arquivos)
            if (!a.parcial && arquivoSoDeJaneiro(a.arquivo) && a.resumo.linhas > 0)
                r.achados.append({Gravidade::Advertencia, Origem::Remessa, a.arquivo, 0, {}, 0, {},
                                  QStringLiteral("Arquivo da lei orçamentária com %1 linha(s) no mês %2: só janeiro leva essas linhas.")
                                      .arg(a.resumo.linhas)
                                      .arg(mes)});
    // Needs both the detail and the monthly totals from complete files. In January the initial
    // balances are added to the expected totals.
    if (temDetalhe && temMensal && !mes.isEmpty()) {
        const QString arquivoDetalhe = [&] {
            for (const ArquivoConferido& a : r.arquivos)
                if (chaveArquivo(a.arquivo) == QLatin1String("MOVCONDETALHE.REM") && !a.parcial)
                    return a.arquivo;
            return QStringLiteral("movcondetalhe.rem");
        }();
        conferirDetalhamento(detalhe, mensal, mes == QLatin1String("01") ? &inicial : nullptr, arquivoDetalhe, r.achados);
    }

    if (conteudoAnterior) {
        // The previous manifest is read without recording findings. An entity mismatch is an
        // error, but the comparison still runs.
        const std::optional<ManifestoRemessa> anterior = lerManifesto(opcoes.anterior, nullptr);
        if (anterior && m && anterior->entidade != m->entidade)
            r.achados.append({Gravidade::Erro, Origem::Comparacao, {}, 0, {}, 0, {},
                              QStringLiteral("A remessa anterior é da entidade %1 - %2, e esta é da entidade %3 - %4: compare "
                                             "meses da mesma entidade.")
                                  .arg(anterior->entidade, anterior->nomeEntidade, m->entidade, m->nomeEntidade)});
        // The previous month comes only from the previous manifest. Without one it is empty.
        r.comparacao = comparar(lido, lerParaComparar(opcoes.anterior, *conteudoAnterior), opcoes.anterior, mes,
                                anterior ? anterior->mes : QString(), opcoes.limite);
    }
    // Na ordem de quem lê o relatório: a remessa primeiro, depois os arquivos por nome e linha.
    std::stable_sort(r.achados.begin(), r.achados.end(), [](const Achado& a, const Achado& b) {
        if (a.arquivo.isEmpty() != b.arquivo.isEmpty())
            return a.arquivo.isEmpty();
        const int c = a.arquivo.compare(b.arquivo, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        return a.linha < b.linha;
    });
    return r;
}

} // namespace xanto
