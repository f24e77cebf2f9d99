/*
 * Keeps the list of files the user can tick for the chosen groups, and answers whether a REM file
 * should be generated. PreencheEscolheArq rebuilds the entries from fixed group lists and resets
 * every tick through CheckBoxREMClick. marcar changes one entry, and VerificaSeFazREM maps a file
 * name back to its entry. Every access to the entries takes m_trava. Labels ending in "(Vetado)"
 * or "(Folha Pagto.)" are always disabled and unticked.
 */
#include "engine/EscolhaArquivos.h"

#include "util/Funcoes.h"

namespace xanto {

// Accepts only the four names, after trimming and lower-casing; an unknown name changes nothing
// and returns false. A group already set is never cleared here.
bool marcarGrupo(GruposEscolhidos& grupos, const QString& nome)
{
    const QString n = nome.trimmed().toLower();
    bool* alvo = n == QLatin1String("orcamento")  ? &grupos.orcamento
                 : n == QLatin1String("contabil") ? &grupos.contabil
                 : n == QLatin1String("execucao") ? &grupos.execucao
                 : n == QLatin1String("juridico") ? &grupos.juridico
                                                  : nullptr;
    if (alvo)
        *alvo = true;
    return alvo != nullptr;
}

const QStringList& listaContabil()
{
    static const QStringList l{QStringLiteral("CONTAS"), QStringLiteral("MOVCONINICIAL"), QStringLiteral("MOVCONMENSAL"),
                               QStringLiteral("MOVCONFINAL"), QStringLiteral("MOVCONDETALHE")};
    return l;
}

const QStringList& listaOrcamento()
{
    static const QStringList l{QStringLiteral("ACAOGOVERNO"), QStringLiteral("PROGRAMATRABALHO"), QStringLiteral("DOTACAO"),
                               QStringLiteral("MOVDOTMENSAL"), QStringLiteral("PREVISAORECEITA")};
    return l;
}

const QStringList& listaExecucao()
{
    // The "(Vetado)" labels are always unticked, so VerificaSeFazREM answers false for
    // PAGAMENTORETENCAOEMPENHO.REM even in years when sequenciaConstrutores lists it.
    static const QStringList l{QStringLiteral("EMPENHO"),
                               QStringLiteral("ESTORNOEMPENHO"),
                               QStringLiteral("LIQUIDACAO"),
                               QStringLiteral("ANULACAOLIQUIDACAO"),
                               QStringLiteral("PAGAMENTOMENSAL"),
                               QStringLiteral("ANULACAOPAGAMENTOMENSAL"),
                               QStringLiteral("RETENCAOEMPENHO"),
                               QStringLiteral("PAGAMENTORETENCAOEMPENHO (Vetado)"),
                               QStringLiteral("RECEITALANCADA")};
    return l;
}

const QStringList& listaJuridico()
{
    static const QStringList l{QStringLiteral("CONTRATO"),
                               QStringLiteral("ITEMADESAOATA"),
                               QStringLiteral("ADESAOATAEMPENHO"),
                               QStringLiteral("ADESAOATALICITACAO"),
                               QStringLiteral("LICITACAO"),
                               QStringLiteral("LICITACAOHISTORICO"),
                               QStringLiteral("LICITACAOEMPENHO"),
                               QStringLiteral("ITEMLICITACAO"),
                               QStringLiteral("COTACAO"),
                               QStringLiteral("LICITACAODISPENSA"),
                               QStringLiteral("ITEMLICITACAODISPENSA"),
                               QStringLiteral("CERTIDAO"),
                               QStringLiteral("PARTICIPANTELICITACAO"),
                               QStringLiteral("CONTRATOEMPENHO"),
                               QStringLiteral("CONVENIOEMPENHO (Vetado)"),
                               QStringLiteral("PUBLICACAO"),
                               QStringLiteral("TRANSFERENCIAVOLUNTARIA"),
                               QStringLiteral("CONVENENTETV"),
                               QStringLiteral("CERTIDAOTV"),
                               QStringLiteral("TRANSFERENCIAVOLUNTARIAEMPENHO")};
    return l;
}

bool EscolhaArquivos::sempreDesmarcada(const QString& texto)
{
    // The tails compared are 8 and 14 characters, the lengths of "(VETADO)" and "(FOLHA PAGTO.)".
    return Upper(Right(texto, 8)) == QLatin1String("(VETADO)") || Upper(Right(texto, 14)) == QLatin1String("(FOLHA PAGTO.)");
}

// The lock is released before CheckBoxREMClick, which takes it again; a default QMutex is not
// recursive, so holding it across the call would deadlock. The accounting list is added before the
// budget one here, an order that differs from generation.
void EscolhaArquivos::PreencheEscolheArq(const GruposEscolhidos& grupos, bool marcarTodos)
{
    {
        QMutexLocker g(&m_trava);
        m_entradas.clear();
        auto acrescentar = [&](const QStringList& lista) {
            for (const QString& t : lista)
                m_entradas.append({t, false, true});
        };
        if (grupos.contabil)
            acrescentar(listaContabil());
        if (grupos.orcamento)
            acrescentar(listaOrcamento());
        if (grupos.execucao)
            acrescentar(listaExecucao());
        if (grupos.juridico)
            acrescentar(listaJuridico());
    }
    CheckBoxREMClick(marcarTodos);
}

void EscolhaArquivos::CheckBoxREMClick(bool marcarTodos)
{
    QMutexLocker g(&m_trava);
    for (EntradaEscolha& e : m_entradas) {
        const bool fora = sempreDesmarcada(e.texto);
        e.habilitada = !fora;
        e.marcada = fora ? false : marcarTodos;
    }
}

void EscolhaArquivos::marcar(int indice, bool marcada)
{
    QMutexLocker g(&m_trava);
    // Out-of-range indices and disabled entries are ignored, so an excluded file cannot be ticked.
    if (indice >= 0 && indice < m_entradas.size() && m_entradas[indice].habilitada)
        m_entradas[indice].marcada = marcada;
}

QList<EntradaEscolha> EscolhaArquivos::entradas() const
{
    QMutexLocker g(&m_trava);
    // Returns a copy taken under the lock, which the caller reads without holding m_trava.
    return m_entradas;
}

bool EscolhaArquivos::VerificaSeFazREM(const QString& ArqREM) const
{
    // Drops the 4-character extension ("EMPENHO.REM" gives "EMPENHO"), then tries the bare name
    // and the three suffixed labels in order. The first match, ignoring case, decides. A file with
    // no entry, as when its group was not chosen, gives false.
    const QString base = ArqREM.left(ArqREM.size() - 4);
    const QString candidatos[] = {base, base + QStringLiteral(" (Novo 2014)"), base + QStringLiteral(" (Folha Pagto.)"),
                                  base + QStringLiteral(" (Vetado)")};
    QMutexLocker g(&m_trava);
    for (const QString& c : candidatos)
        for (const EntradaEscolha& e : m_entradas)
            if (e.texto.compare(c, Qt::CaseInsensitive) == 0)
                return e.marcada;
    return false;
}

} // namespace xanto
