/*
 * Turns a ResultadoConferencia into a JSON object and a plain-text report, and both end with the
 * same sentence from conclusaoConferencia. conferenciaJson writes the findings and the checked
 * files with their per-field sums. When the result has them, it also writes the shipment manifest
 * and the comparison with an earlier shipment. relatorioConferencia stops after its header when
 * the folder was unreadable. Otherwise it groups findings by file name without regard to case,
 * prints shipment-wide findings first, then the comparison table, then counts and the conclusion.
 * The anonymous-namespace helpers serve only the text form.
 */
#include "engine/ConferenciaInterna.h"

#include <QDir>
#include <QJsonArray>
#include <QLocale>

#include <cmath>

namespace xanto {

using conferencia::brl;

// Every key is always written except erro, remessa and comparacao, which appear only when the
// result carries them. Sums and compared values go out as strings with two decimals rather than as
// JSON numbers.
QJsonObject conferenciaJson(const ResultadoConferencia& r)
{
    QJsonArray achados;
    for (const Achado& a : r.achados)
        achados.append(QJsonObject{{QStringLiteral("gravidade"), textoGravidade(a.gravidade)},
                                   {QStringLiteral("origem"), textoOrigem(a.origem)},
                                   {QStringLiteral("arquivo"), a.arquivo},
                                   {QStringLiteral("linha"), a.linha},
                                   {QStringLiteral("campo"), a.campo},
                                   {QStringLiteral("posicao"), a.posicao},
                                   {QStringLiteral("texto"), a.texto},
                                   {QStringLiteral("descricao"), a.descricao}});
    QJsonArray arquivos;
    for (const ArquivoConferido& a : r.arquivos) {
        QJsonObject somas;
        // One key per summed field; if two sums had the same field name, insert would keep only
        // the last one.
        for (const SomaCampo& s : a.resumo.somas)
            somas.insert(s.campo, s.total.texto(2));
        arquivos.append(QJsonObject{{QStringLiteral("arquivo"), a.arquivo},
                                    {QStringLiteral("parcial"), a.parcial},
                                    {QStringLiteral("leiaute"), a.leiaute != nullptr},
                                    {QStringLiteral("linhas"), a.resumo.linhas},
                                    {QStringLiteral("bytes"), a.resumo.bytes},
                                    {QStringLiteral("sha256"), a.resumo.sha256},
                                    {QStringLiteral("somas"), somas}});
    }
    // The summary counts come from the same r.quantos calls per severity, so they agree with the
    // achados array written alongside.
    QJsonObject o{{QStringLiteral("pasta"), QDir::toNativeSeparators(r.pasta)},
                  {QStringLiteral("legivel"), r.legivel},
                  {QStringLiteral("codigoSaida"), codigoSaida(r)},
                  {QStringLiteral("resumo"), QJsonObject{{QStringLiteral("erros"), r.quantos(Gravidade::Erro)},
                                                        {QStringLiteral("advertencias"), r.quantos(Gravidade::Advertencia)},
                                                        {QStringLiteral("notas"), r.quantos(Gravidade::Nota)},
                                                        {QStringLiteral("arquivos"), int(r.arquivos.size())}}},
                  {QStringLiteral("arquivos"), arquivos},
                  {QStringLiteral("achados"), achados}};
    if (!r.erro.isEmpty())
        o.insert(QStringLiteral("erro"), r.erro);
    if (r.manifesto)
        o.insert(QStringLiteral("remessa"), r.manifesto->paraJson());
    if (r.comparacao) {
        QJsonArray lista;
        for (const ArquivoComparado& a : r.comparacao->arquivos) {
            QJsonArray medidas;
            for (const MedidaComparada& m : a.medidas) {
                QJsonObject mo{{QStringLiteral("medida"), m.medida},
                               {QStringLiteral("anterior"), m.medida == QLatin1String("linhas") ? QString::number(m.anterior.bruto() / Decimal::Escala) : m.anterior.texto(2)},
                               {QStringLiteral("atual"), m.medida == QLatin1String("linhas") ? QString::number(m.atual.bruto() / Decimal::Escala) : m.atual.texto(2)},
                               {QStringLiteral("marcada"), m.marcada}};
                // The key is left out when variacao is empty. Otherwise the percentage is rounded
                // to one decimal: 12.345 gives round(123.45) / 10 = 12.3.
                if (m.variacao)
                    mo.insert(QStringLiteral("variacaoPercentual"), std::round(*m.variacao * 10) / 10);
                medidas.append(mo);
            }
            QJsonObject ao{{QStringLiteral("arquivo"), a.arquivo},
                           {QStringLiteral("comparado"), a.comparado},
                           {QStringLiteral("observacao"), a.observacao},
                           {QStringLiteral("medidas"), medidas}};
            // Only files with an identifying key get chave, novas and sumidas; the text report
            // labels these the keys new this month and those present only in the previous month.
            if (!a.chave.isEmpty()) {
                ao.insert(QStringLiteral("chave"), a.chave);
                ao.insert(QStringLiteral("novas"), QJsonArray::fromStringList(a.novas));
                ao.insert(QStringLiteral("sumidas"), QJsonArray::fromStringList(a.sumidas));
            }
            lista.append(ao);
        }
        o.insert(QStringLiteral("comparacao"), QJsonObject{{QStringLiteral("pasta"), QDir::toNativeSeparators(r.comparacao->pasta)},
                                                           {QStringLiteral("mes"), r.comparacao->mes},
                                                           {QStringLiteral("limitePercentual"), r.comparacao->limite},
                                                           {QStringLiteral("arquivos"), lista}});
    }
    return o;
}

namespace {

QString textoMedida(const MedidaComparada& m, Decimal v)
{
    return m.medida == QLatin1String("linhas") ? QString::number(v.bruto() / Decimal::Escala) : brl(v);
}

QString textoVariacao(const MedidaComparada& m)
{
    // Without a percentage, a measure that is zero now prints "-" and a nonzero one prints "novo".
    // Otherwise Brazilian formatting with one decimal is used and positives get an explicit plus,
    // so 12.3 prints as +12,3%.
    if (!m.variacao)
        return m.atual.zero() ? QStringLiteral("-") : QStringLiteral("novo");
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return (*m.variacao > 0 ? QStringLiteral("+") : QString()) + br.toString(*m.variacao, 'f', 1) + QLatin1Char('%');
}

QString linhaAchado(const Achado& a)
{
    QString onde;
    if (a.linha > 0)
        onde += QStringLiteral("linha %1").arg(a.linha);
    if (!a.campo.isEmpty())
        onde += (onde.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("campo %1").arg(a.campo);
    if (a.posicao > 0)
        onde += QStringLiteral(" (posição %1)").arg(a.posicao);
    QString t = QStringLiteral("  %1 ").arg(textoGravidade(a.gravidade).leftJustified(12));
    if (!onde.isEmpty())
        t += onde + QStringLiteral(": ");
    t += a.descricao;
    if (!a.texto.isEmpty() && a.origem == Origem::Leiaute)
        t += QStringLiteral(" [\"%1\"]").arg(a.texto);
    return t;
}

} // namespace

QString relatorioConferencia(const ResultadoConferencia& r)
{
    QStringList l;
    l << QStringLiteral("Conferência da remessa em %1").arg(QDir::toNativeSeparators(r.pasta));
    // An unreadable folder yields just the header and the error message, so nothing below runs on
    // a partial result.
    if (!r.legivel) {
        l << r.erro;
        return l.join(QLatin1Char('\n'));
    }
    if (const auto& m = r.manifesto) {
        l << QStringLiteral("Entidade %1 - %2, exercício %3, mês %4; gerada em %5 pelo Xanto %6")
                 .arg(m->entidade, m->nomeEntidade, m->exercicio, m->mes, m->fim.toString(QStringLiteral("dd/MM/yyyy hh:mm")), m->versaoPrograma);
        // Carriage returns in the message become spaces so it stays on one report line; the copy
        // keeps the manifest untouched. With no message, the outcome is shown instead.
        l << QStringLiteral("Fim da geração: %1").arg(m->mensagem.isEmpty() ? m->desfecho : QString(m->mensagem).replace(QChar(13), QLatin1Char(' ')));
    }
    l << QString();

    QStringList ordem;
    QHash<QString, QList<Achado>> porArquivo;
    // Lower-casing puts "dotacao.rem" and "DOTACAO.REM" in one group; ordem records each key the
    // first time it appears, so files print in the order of their first finding.
    for (const Achado& a : r.achados) {
        const QString chave = a.arquivo.toLower();
        if (!porArquivo.contains(chave))
            ordem.append(chave);
        porArquivo[chave].append(a);
    }
    // Findings without a file name concern the whole shipment and always print first under their
    // own heading, wherever they sit in achados; the loop below skips that empty key.
    if (porArquivo.contains(QString())) {
        l << QStringLiteral("== Remessa");
        for (const Achado& a : porArquivo.value(QString()))
            l << linhaAchado(a);
        l << QString();
    }
    for (const QString& chave : ordem) {
        if (chave.isEmpty())
            continue;
        const QList<Achado>& lista = porArquivo[chave];
        // -1 marks a file with no entry in r.arquivos, and then the heading omits the line count;
        // if several entries match, the last wins. The heading keeps the first finding's spelling
        // of the name.
        int linhas = -1;
        for (const ArquivoConferido& a : r.arquivos)
            if (a.arquivo.toLower() == chave)
                linhas = a.resumo.linhas;
        l << QStringLiteral("== %1%2").arg(lista.first().arquivo, linhas >= 0 ? QStringLiteral(" (%1 linha(s))").arg(linhas) : QString());
        for (const Achado& a : lista)
            l << linhaAchado(a);
        l << QString();
    }

    if (const auto& c = r.comparacao) {
        l << QStringLiteral("== Comparação com a remessa anterior em %1%2 (marca * acima de %3%)")
                 .arg(QDir::toNativeSeparators(c->pasta), c->mes.isEmpty() ? QString() : QStringLiteral(", mês ") + c->mes)
                 .arg(c->limite);
        l << QStringLiteral("  %1 %2 %3 %4 %5")
                 .arg(QStringLiteral("Arquivo").leftJustified(32), QStringLiteral("Medida").leftJustified(14),
                      QStringLiteral("Anterior").rightJustified(18), QStringLiteral("Atual").rightJustified(18), QStringLiteral("Variação"));
        for (const ArquivoComparado& a : c->arquivos) {
            if (!a.comparado) {
                l << QStringLiteral("  %1 (%2)").arg(a.arquivo.leftJustified(32), a.observacao);
                continue;
            }
            // The file name appears only on its first measure row, so each file reads as one block
            // of the 32/14/18/18-column table.
            bool primeira = true;
            for (const MedidaComparada& m : a.medidas) {
                l << QStringLiteral("  %1 %2 %3 %4 %5%6")
                         .arg((primeira ? a.arquivo : QString()).leftJustified(32), m.medida.leftJustified(14),
                              textoMedida(m, m.anterior).rightJustified(18), textoMedida(m, m.atual).rightJustified(18), textoVariacao(m),
                              m.marcada ? QStringLiteral(" *") : QString());
                primeira = false;
            }
            if (!a.observacao.isEmpty())
                l << QStringLiteral("      (%1)").arg(a.observacao);
            // Shows at most 8 keys and counts the rest: 11 keys print the first 8 followed by " e
            // mais 3".
            auto lista = [](const QStringList& k) {
                const int mostrar = 8;
                QString t = k.mid(0, mostrar).join(QStringLiteral(", "));
                if (k.size() > mostrar)
                    t += QStringLiteral(" e mais %1").arg(k.size() - mostrar);
                return t;
            };
            if (!a.novas.isEmpty())
                l << QStringLiteral("      novos neste mês (%1): %2 - %3").arg(a.chave).arg(a.novas.size()).arg(lista(a.novas));
            if (!a.sumidas.isEmpty())
                l << QStringLiteral("      só no mês anterior (%1): %2 - %3").arg(a.chave).arg(a.sumidas.size()).arg(lista(a.sumidas));
        }
        l << QString();
    }

    const int e = r.quantos(Gravidade::Erro);
    const int a = r.quantos(Gravidade::Advertencia);
    l << QStringLiteral("Resumo: %1 arquivo(s) conferido(s); %2 erro(s), %3 advertência(s), %4 nota(s).")
             .arg(r.arquivos.size())
             .arg(e)
             .arg(a)
             .arg(r.quantos(Gravidade::Nota));
    l << conclusaoConferencia(r);
    return l.join(QLatin1Char('\n'));
}

// Three outcomes in priority order. Anything that limpa() rejects asks for correction. A clean dry
// run (ensaio) says so. Otherwise the shipment can be sent.
QString conclusaoConferencia(const ResultadoConferencia& r)
{
    if (!r.limpa())
        return QStringLiteral("Corrija o que foi apontado (ou confirme as advertências) antes de enviar a remessa.");
    if (r.manifesto && r.manifesto->ensaio)
        return QStringLiteral("Nada a corrigir nos arquivos; é um ensaio: o diário não foi travado.");
    return QStringLiteral("Nada a corrigir: a remessa pode ser enviada.");
}

} // namespace xanto
