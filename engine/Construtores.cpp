// Os construtores dos arquivos REM: cada um se registra pelo nome, e a ordem em que a geração os
// chama depende dos grupos escolhidos e do exercício.
#include "engine/Geracao.h"

#include <QHash>
#include <QMutex>

namespace xanto {

namespace {
// The lock and the registry are function-local statics, so they exist the first time any
// registration reaches them, whatever order translation units initialize in.
QMutex& travaRegistro()
{
    static QMutex m;
    return m;
}
QHash<QString, FuncaoConstrutor>& registro()
{
    static QHash<QString, FuncaoConstrutor> r;
    return r;
}
} // namespace

// Names are stored upper-case, so lookups ignore case; registering a name again replaces the
// earlier function. The result is always true.
bool registrarConstrutor(const QString& nome, FuncaoConstrutor funcao)
{
    QMutexLocker g(&travaRegistro());
    registro().insert(nome.toUpper(), funcao);
    return true;
}

// An unknown name gives nullptr, which callers below treat as "no builder".
FuncaoConstrutor construtorRegistrado(const QString& nome)
{
    QMutexLocker g(&travaRegistro());
    return registro().value(nome.toUpper(), nullptr);
}

// Lists the steps in the order generation runs them: budget, accounting, execution, then legal
// acts, each tagged with its group label. Only two choices depend on the year in Mexer.
QList<PassoGeracao> sequenciaConstrutores(const GruposEscolhidos& grupos, const QString& Mexer)
{
    QList<PassoGeracao> passos;
    auto acrescentar = [&](const QString& grupo, const QStringList& nomes) {
        for (const QString& n : nomes)
            passos.append({grupo, n});
    };
    if (grupos.orcamento)
        acrescentar(Grupo::Orcamento, {QStringLiteral("ACAOGOVERNO"), QStringLiteral("PROGRAMATRABALHO"), QStringLiteral("DOTACAO"),
                                       QStringLiteral("MOVDOTMENSAL"), QStringLiteral("PREVISAORECEITA")});
    if (grupos.contabil) {
        // A partir de 2016 o TCE-AM troca o plano de contas pela movimentação detalhada.
        const bool detalhe = Mexer.trimmed().toInt() > 2015;
        // A year above 2015 swaps CONTAS for MOVCONDETALHE; a non-numeric Mexer reads as 0 and
        // keeps CONTAS.
        acrescentar(Grupo::Contabeis, {detalhe ? QStringLiteral("MOVCONDETALHE") : QStringLiteral("CONTAS"), QStringLiteral("MOVCONINICIAL"),
                                       QStringLiteral("MOVCONMENSAL"), QStringLiteral("MOVCONFINAL")});
    }
    if (grupos.execucao) {
        QStringList nomes{QStringLiteral("EMPENHO"),         QStringLiteral("ESTORNOEMPENHO"),          QStringLiteral("LIQUIDACAO"),
                          QStringLiteral("ANULACAOLIQUIDACAO"), QStringLiteral("PAGAMENTOMENSAL"), QStringLiteral("ANULACAOPAGAMENTOMENSAL"),
                          QStringLiteral("RETENCAOEMPENHO")};
        // Unlike the trimmed numeric test above, this compares the text exactly, so " 2014" does
        // not add PAGAMENTORETENCAOEMPENHO.
        if (Mexer == QLatin1String("2014"))
            nomes.append(QStringLiteral("PAGAMENTORETENCAOEMPENHO"));
        nomes.append(QStringLiteral("RECEITALANCADA"));
        acrescentar(Grupo::Execucao, nomes);
    }
    if (grupos.juridico)
        acrescentar(Grupo::Juridicos,
                    {QStringLiteral("CONTRATO"), QStringLiteral("ITEMADESAOATA"), QStringLiteral("ADESAOATALICITACAO"),
                     QStringLiteral("LICITACAO"), QStringLiteral("ITEMLICITACAO"), QStringLiteral("LICITACAOHISTORICO"),
                     QStringLiteral("COTACAO"), QStringLiteral("LICITACAODISPENSA"), QStringLiteral("ITEMLICITACAODISPENSA"),
                     QStringLiteral("CERTIDAO"), QStringLiteral("PARTICIPANTELICITACAO"), QStringLiteral("CONTRATOEMPENHO"),
                     QStringLiteral("PUBLICACAO"), QStringLiteral("ADESAOATAEMPENHO"), QStringLiteral("LICITACAOEMPENHO"),
                     QStringLiteral("TRANSFERENCIAVOLUNTARIA"), QStringLiteral("CONVENENTETV"), QStringLiteral("CERTIDAOTV"),
                     QStringLiteral("TRANSFERENCIAVOLUNTARIAEMPENHO")});
    return passos;
}

// Counts only steps that have a builder, taken from busca when given and from the registry
// otherwise, and whose file is ticked in escolha. arquivosEscolhidos below skips the builder
// check, so it can list more names than this counts.
int arquivosPrevistos(const EscolhaArquivos& escolha, const GruposEscolhidos& grupos, const QString& Mexer,
                      const std::function<FuncaoConstrutor(const QString&)>& busca)
{
    int n = 0;
    for (const PassoGeracao& p : sequenciaConstrutores(grupos, Mexer)) {
        const FuncaoConstrutor f = busca ? busca(p.construtor) : construtorRegistrado(p.construtor);
        if (f && escolha.VerificaSeFazREM(p.construtor + QStringLiteral(".REM")))
            ++n;
    }
    return n;
}

QStringList arquivosEscolhidos(const EscolhaArquivos& escolha, const GruposEscolhidos& grupos, const QString& Mexer)
{
    QStringList nomes;
    for (const PassoGeracao& p : sequenciaConstrutores(grupos, Mexer)) {
        const QString nome = p.construtor + QStringLiteral(".REM");
        if (escolha.VerificaSeFazREM(nome))
            nomes.append(nome);
    }
    return nomes;
}

} // namespace xanto
