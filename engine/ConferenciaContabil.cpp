/*
 * Formats amounts the way an accountant reads them, and adds two accounting checks to the
 * findings, both as warnings with Contabil origin. conferirSaldos checks one balance file's total
 * debits against its total credits. conferirDetalhamento checks each account and unit of the
 * detail file against the monthly movement, plus the opening balances in January.
 */
#include "engine/ConferenciaInterna.h"

namespace xanto::conferencia {

// Example: -1234567.5 becomes "1234567.50". Dropping the last three characters gives "1234567",
// dots are inserted at positions 4 and then 1 to give "1.234.567", and the result is
// "-1.234.567,50".
QString brl(Decimal d)
{
    // Como o contador lê um valor: 1.234,50.
    const QString t = d.abs().texto(2);
    QString inteiro = t.left(t.size() - 3);
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, QLatin1Char('.'));
    return (d.negativo() ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + t.right(2);
}

// Saldos de um arquivo de balancete: débitos contra créditos do arquivo inteiro.
void conferirSaldos(const ArquivoConferido& a, QList<Achado>& achados)
{
    Decimal debitos;
    Decimal creditos;
    // A field absent from the summary keeps the default Decimal. When a field is repeated, the
    // last occurrence wins.
    for (const SomaCampo& s : a.resumo.somas) {
        if (s.campo == QLatin1String("DEBITO"))
            debitos = s.total;
        if (s.campo == QLatin1String("CREDITO"))
            creditos = s.total;
    }
    // Debits of 1.000,00 against credits of 950,00 report a difference of 50,00. The sign follows
    // debits minus credits.
    if (debitos != creditos)
        achados.append({Gravidade::Advertencia, Origem::Contabil, a.arquivo, 0, QStringLiteral("DEBITO/CREDITO"), 0, {},
                        QStringLiteral("Débitos (%1) e créditos (%2) do arquivo não fecham: diferença de %3. Em partidas dobradas "
                                       "fecham quando cada lançamento do diário tem suas linhas na mesma entidade, mês e tipo de "
                                       "lançamento; confira os lançamentos do mês.")
                            .arg(brl(debitos), brl(creditos), brl(debitos - creditos))});
}

// Detalhamento contra o movimento mensal, por conta e unidade (ver o README, "Conferência").
void conferirDetalhamento(const PorContaUnidade& detalhe, const PorContaUnidade& mensal, const PorContaUnidade* inicial,
                          const QString& arquivoDetalhe, QList<Achado>& achados)
{
    // Only keys present in the detail are checked. An account and unit found only in the monthly
    // or initial totals is never reported. A key missing from the monthly totals is compared
    // against default totals.
    for (const auto& [chave, d] : detalhe) {
        Totais esperado;
        if (auto it = mensal.find(chave); it != mensal.end())
            esperado = it->second;
        if (inicial)
            if (auto it = inicial->find(chave); it != inicial->end()) {
                esperado.debito += it->second.debito;
                esperado.credito += it->second.credito;
            }
        if (d.debito == esperado.debito && d.credito == esperado.credito)
            continue;
        const QString base = inicial ? QStringLiteral("MOVCONINICIAL + MOVCONMENSAL") : QStringLiteral("MOVCONMENSAL");
        // The text field carries "account / unit", so the finding can point at the exact pair.
        achados.append({Gravidade::Advertencia, Origem::Contabil, arquivoDetalhe, 0, QStringLiteral("BALCO"), 0,
                        chave.first + QStringLiteral(" / ") + chave.second,
                        QStringLiteral("Conta %1, unidade %2: o detalhamento soma débitos %3 e créditos %4; o %5 soma débitos %6 e "
                                       "créditos %7. Confira os lançamentos de tipo 2, 30 e 31 do mês nessa conta (entram só no "
                                       "movimento mensal) e a conta corrente dos lançamentos.")
                            .arg(chave.first, chave.second, brl(d.debito), brl(d.credito), base, brl(esperado.debito),
                                 brl(esperado.credito))});
    }
}

} // namespace xanto::conferencia
