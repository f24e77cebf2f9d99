/*
 * Holds the static tables that tell the checker which fields of each REM file repeat the
 * shipment's year or period, and which fields identify a record from month to month. Both are
 * built once on first use and keyed by upper-case file name. chaveArquivo normalizes incoming
 * names the same way, dropping a trailing .PARCIAL, so partial files share the complete file's
 * entries. The public functions only read them.
 */
#include "engine/ConferenciaInterna.h"

namespace xanto {

namespace {

// Campos que repetem o exercício ou o período da remessa, por arquivo. Os nomes são os das
// tabelas dos leiautes (um teste confere que todos existem).
const QHash<QString, QList<std::pair<QString, PapelCampo>>>& tabelaPapeis()
{
    // The immediately invoked lambda fills the function-local static once; C++ makes that first
    // initialization thread-safe.
    static const QHash<QString, QList<std::pair<QString, PapelCampo>>> t = [] {
        QHash<QString, QList<std::pair<QString, PapelCampo>>> m;
        const auto ex = PapelCampo::Exercicio;
        const auto pe = PapelCampo::Periodo;
        for (const char* a : {"ACAOGOVERNO.REM", "PROGRAMATRABALHO.REM", "DOTACAO.REM", "PREVISAORECEITA.REM", "RETENCAOEMPENHO.REM"})
            m[QString::fromLatin1(a)] = {{QStringLiteral("EXERCICIO"), ex}};
        m[QStringLiteral("CONTAS.REM")] = {{QStringLiteral("EXERCICIO"), ex}, {QStringLiteral("ANO"), ex}};
        for (const char* a : {"MOVCONINICIAL.REM", "MOVCONMENSAL.REM", "MOVCONFINAL.REM"})
            m[QString::fromLatin1(a)] = {{QStringLiteral("ANO_CONTA"), ex}, {QStringLiteral("REFERENCIA"), pe}};
        m[QStringLiteral("RECEITALANCADA.REM")] = {{QStringLiteral("REFERENCIA"), pe}};
        for (const char* a : {"CONTRATO.REM", "LICITACAO.REM", "ADESAOATALICITACAO.REM", "TRANSFERENCIAVOLUNTARIA.REM"})
            m[QString::fromLatin1(a)] = {{QStringLiteral("PERIODO"), pe}};
        return m;
    }();
    return t;
}

} // namespace

namespace conferencia {

// O que identifica um registro de um mês para o outro: empenhos, contratos, licitações, contas.
const QHash<QString, Chave>& tabelaChaves()
{
    // Each entry pairs a label with the ordered fields that together form the key; the three
    // MOVCON files and MOVCONDETALHE share the BALCO key.
    static const QHash<QString, Chave> t = [] {
        QHash<QString, Chave> m;
        m[QStringLiteral("EMPENHO.REM")] = {QStringLiteral("empenho"), {QStringLiteral("ANO_EMPENHO"), QStringLiteral("UNIDADE"), QStringLiteral("EMPENHO")}};
        m[QStringLiteral("CONTRATO.REM")] = {QStringLiteral("contrato"), {QStringLiteral("CODIGO")}};
        m[QStringLiteral("LICITACAO.REM")] = {QStringLiteral("licitação"), {QStringLiteral("UNIDADE"), QStringLiteral("PROCLIC")}};
        m[QStringLiteral("LICITACAODISPENSA.REM")] = {QStringLiteral("dispensa"), {QStringLiteral("UNIDADE"), QStringLiteral("PROCLIC")}};
        for (const char* a : {"MOVCONINICIAL.REM", "MOVCONMENSAL.REM", "MOVCONFINAL.REM"})
            m[QString::fromLatin1(a)] = {QStringLiteral("conta"), {QStringLiteral("BALCO")}};
        m[QStringLiteral("MOVCONDETALHE.REM")] = {QStringLiteral("conta"), {QStringLiteral("BALCO")}};
        return m;
    }();
    return t;
}

// Upper-cases, then drops the 8 characters of ".PARCIAL": "dotacao.rem.parcial" becomes
// "DOTACAO.REM".
QString chaveArquivo(const QString& arquivo)
{
    QString a = arquivo.toUpper();
    if (a.endsWith(QStringLiteral(".PARCIAL")))
        a.chop(8);
    return a;
}

} // namespace conferencia

using conferencia::chaveArquivo;
using conferencia::tabelaChaves;

PapelCampo papelCampo(const QString& arquivo, const QString& campo)
{
    // Field names compare with case, so callers must spell them as the tables do; an unknown file
    // gives an empty list and falls through to Nenhum.
    for (const auto& [nome, papel] : tabelaPapeis().value(chaveArquivo(arquivo)))
        if (nome == campo)
            return papel;
    return PapelCampo::Nenhum;
}

QStringList camposChave(const QString& arquivo)
{
    // An unknown file gets a default Chave, so the list comes back empty.
    return tabelaChaves().value(chaveArquivo(arquivo)).campos;
}

QHash<QString, QStringList> camposComPapel()
{
    QHash<QString, QStringList> r;
    for (auto it = tabelaPapeis().begin(); it != tabelaPapeis().end(); ++it)
        for (const auto& p : it.value())
            r[it.key()].append(p.first);
    for (auto it = tabelaChaves().begin(); it != tabelaChaves().end(); ++it)
        r[it.key()].append(it.value().campos);
    return r;
}

bool arquivoSoDeJaneiro(const QString& arquivo)
{
    // RETENCAOEMPENHO.REM has an exercise field but is not in this set.
    static const QSet<QString> soJaneiro{QStringLiteral("ACAOGOVERNO.REM"), QStringLiteral("PROGRAMATRABALHO.REM"),
                                         QStringLiteral("DOTACAO.REM"), QStringLiteral("PREVISAORECEITA.REM")};
    return soJaneiro.contains(chaveArquivo(arquivo));
}

} // namespace xanto
