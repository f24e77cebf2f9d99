#include "config/Ajustes.h"

#include "config/TrataErros.h"

namespace xanto {
namespace {

// Os valores que as instalações do sistema contábil usam desde sempre; este é o único lugar
// do código onde estão escritos.
const QString kUsuarioPadrao = QStringLiteral("QRVZORP8");
const QString kSenhaPadrao = QStringLiteral("kivo");
constexpr int kEsperaBloqueioPadrao = 60;
// Longo o bastante para a consulta mais pesada de um mês grande num servidor lento; curto o
// bastante para que o contador não fique olhando uma janela parada.
constexpr int kEsperaRedePadrao = 120;
const QString kSiteEContasPadrao = QStringLiteral("https://econtas.tce.am.gov.br");

const QString kSecao = QStringLiteral("XANTO");

QString lerTexto(const ArquivoIni& zorp, const QString& chave, const QString& padrao)
{
    const QString v = zorp.valor(kSecao, chave).trimmed();
    return v.isEmpty() ? padrao : v;
}

// Variável de ambiente definida e não vazia vence o arquivo.
QString doAmbiente(const char* variavel, const QString& valor)
{
    const QString v = qEnvironmentVariable(variavel);
    return v.isEmpty() ? valor : v;
}

} // namespace

AjustesConexao ajustesConexao(const ArquivoIni& zorp)
{
    AjustesConexao a;
    a.usuario = doAmbiente("XANTO_USUARIO", lerTexto(zorp, QStringLiteral("Usuario"), kUsuarioPadrao));
    a.senha = doAmbiente("XANTO_SENHA", lerTexto(zorp, QStringLiteral("Senha"), kSenhaPadrao));

    // Segundos, inteiro positivo; zero, negativo ou texto ficam no padrão, porque uma transação
    // sem limite esperaria para sempre pela linha travada por outro usuário.
    bool ok = false;
    const int espera = zorp.valor(kSecao, QStringLiteral("TempoEsperaBloqueio")).toInt(&ok);
    a.esperaBloqueioSegundos = ok && espera > 0 ? espera : kEsperaBloqueioPadrao;
    const int rede = zorp.valor(kSecao, QStringLiteral("EsperaRede")).toInt(&ok);
    a.esperaRedeSegundos = ok && rede > 0 ? rede : kEsperaRedePadrao;
    return a;
}

AjustesConexao ajustesConexao()
{
    return ajustesConexao(lerZorpIni());
}

QString siteEContas(const ArquivoIni& zorp)
{
    const QString site = lerTexto(zorp, QStringLiteral("SiteEContas"), kSiteEContasPadrao);
    // O endereço vai para o navegador: nada de file:, javascript: e afins.
    if (!site.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)
        && !site.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
        return kSiteEContasPadrao;
    return site;
}

QString siteEContas()
{
    return siteEContas(lerZorpIni());
}

} // namespace xanto
