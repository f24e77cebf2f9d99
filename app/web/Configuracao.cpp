/*
 * Builds the service configuration from command-line options and from the [servico] and
 * [exercicios] sections of xanto-web.ini in the data folder, with an option taking precedence over
 * its ini key. lerConfiguracao fills the caller's Configuracao step by step and stops at the first
 * problem, returning its message, so fields set before that point stay changed. An empty result
 * means the whole configuration was accepted, including the rule that a non-local listen address
 * needs TLS. exercicioDaPasta ties each program folder to a year through its ZORP.INI.
 */
#include "Configuracao.h"

#include "config/Caminhos.h"
#include "config/Ini.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QThread>

namespace xanto::web {

bool Configuracao::soLocal() const
{
    // Any host name other than localhost parses to a null address and so counts as not local.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

int exercicioDaPasta(const QString& pastaPrograma)
{
    const QString ini = acharArquivo(pastaPrograma, QStringLiteral("ZORP.INI"));
    if (ini.isEmpty())
        return 0;
    bool ok = false;
    const int ano = ArquivoIni::ler(ini).valor(QStringLiteral("ZORP"), QStringLiteral("Ano")).toInt(&ok);
    // Only years 2000 to 2999 count; a missing key, non-numeric text or an out-of-range year all
    // give 0, so 0 never becomes a key in exercicios.
    return ok && ano >= 2000 && ano <= 2999 ? ano : 0;
}

namespace {

QString lerEscutar(const QString& valor, Configuracao& c)
{
    // The last colon separates the port, so bracketed IPv6 works: "[::1]:8443" gives host "::1"
    // and port 8443, while ":8080" (p is 0) is rejected for its empty host.
    const qsizetype p = valor.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint porta = p > 0 ? valor.mid(p + 1).toUInt(&ok) : 0;
    if (p <= 0 || !ok || porta == 0 || porta > 65535)
        return QStringLiteral("Endereço de escuta inválido: \"%1\" (use HOST:PORTA, como 127.0.0.1:8080).").arg(valor);
    QString host = valor.left(p);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    c.host = host;
    c.porta = quint16(porta);
    return {};
}

QString lerInteiro(const QString& nome, const QString& valor, int minimo, int& destino)
{
    bool ok = false;
    const int n = valor.trimmed().toInt(&ok);
    // On failure destino is left untouched, so the default or earlier value survives.
    if (!ok || n < minimo)
        return QStringLiteral("Valor inválido para %1: \"%2\".").arg(nome, valor);
    destino = n;
    return {};
}

} // namespace

QString lerConfiguracao(const QStringList& opcoes, Configuracao& c)
{
    QMap<QString, QString> flags;
    for (qsizetype i = 0; i < opcoes.size(); ++i) {
        const QString& op = opcoes[i];
        static const QStringList conhecidas = {QStringLiteral("--pasta-dados"), QStringLiteral("--pasta-programa"),
                                               QStringLiteral("--escutar"), QStringLiteral("--certificado"),
                                               QStringLiteral("--chave"), QStringLiteral("--geracoes-simultaneas")};
        if (!conhecidas.contains(op))
            return QStringLiteral("Opção desconhecida: %1").arg(op);
        if (i + 1 >= opcoes.size())
            return QStringLiteral("Falta o valor da opção %1").arg(op);
        // A repeated option overwrites the earlier value in the map, so the last one wins.
        flags.insert(op, opcoes[++i]);
    }
    c.pastaDados = flags.value(QStringLiteral("--pasta-dados"));
    if (c.pastaDados.isEmpty())
        return QStringLiteral("Informe a pasta de dados (--pasta-dados).");
    if (!QFileInfo(c.pastaDados).isDir())
        return QStringLiteral("Pasta de dados inexistente: %1").arg(c.pastaDados);
    c.pastaDados = QFileInfo(c.pastaDados).absoluteFilePath();

    const ArquivoIni ini = ArquivoIni::ler(juntar(c.pastaDados, QStringLiteral("xanto-web.ini")));
    const QString S = QStringLiteral("servico");
    auto valor = [&](const QString& flag, const QString& chave) {
        return flags.contains(flag) ? flags.value(flag) : ini.valor(S, chave);
    };
    QString problema;
    if (const QString e = valor(QStringLiteral("--escutar"), QStringLiteral("escutar")); !e.isEmpty())
        problema = lerEscutar(e, c);
    if (!problema.isEmpty())
        return problema;
    c.certificado = valor(QStringLiteral("--certificado"), QStringLiteral("certificado"));
    c.chave = valor(QStringLiteral("--chave"), QStringLiteral("chave"));
    if (const QString g = valor(QStringLiteral("--geracoes-simultaneas"), QStringLiteral("geracoes_simultaneas")); !g.isEmpty())
        problema = lerInteiro(QStringLiteral("gerações simultâneas"), g, 1, c.geracoesSimultaneas);
    if (!problema.isEmpty())
        return problema;
    // Zero means no value was given and becomes the machine's ideal thread count, at least 1; an
    // explicit value was already required to be at least 1.
    if (c.geracoesSimultaneas <= 0)
        c.geracoesSimultaneas = std::max(1, QThread::idealThreadCount());
    // inatividade_minutos has no command-line option and comes only from the ini.
    if (const QString m = ini.valor(S, QStringLiteral("inatividade_minutos")); !m.isEmpty())
        problema = lerInteiro(QStringLiteral("inatividade_minutos"), m, 1, c.inatividadeMinutos);
    if (!problema.isEmpty())
        return problema;

    // Os exercícios: a pasta da opção é um só; sem ela, os do arquivo.
    const QString E = QStringLiteral("exercicios");
    // A folder is stored under the year its ZORP.INI declares. A declarado of 0 (the
    // --pasta-programa case) accepts any year; otherwise the two must match, so key 2024 pointing
    // to a folder with Ano=2023 is rejected.
    auto adicionar = [&](const QString& pasta, int declarado) -> QString {
        if (!QFileInfo(pasta).isDir())
            return QStringLiteral("Pasta do programa inexistente: %1").arg(pasta);
        const int ano = exercicioDaPasta(pasta);
        if (ano == 0)
            return QStringLiteral("Arquivo de configuração ZORP.INI (com o Ano) não encontrado em %1").arg(pasta);
        if (declarado != 0 && declarado != ano)
            return QStringLiteral("O ZORP.INI de %1 é do exercício %2, não de %3.").arg(pasta).arg(ano).arg(declarado);
        c.exercicios.insert(ano, QFileInfo(pasta).absoluteFilePath());
        return {};
    };
    if (flags.contains(QStringLiteral("--pasta-programa"))) {
        problema = adicionar(flags.value(QStringLiteral("--pasta-programa")), 0);
    } else {
        for (const QString& chave : ini.chaves(E)) {
            // padrao is a setting, not a year, so it is skipped here and read after the loop.
            if (chave.compare(QLatin1String("padrao"), Qt::CaseInsensitive) == 0)
                continue;
            bool ok = false;
            const int ano = chave.toInt(&ok);
            if (!ok)
                return QStringLiteral("Exercício inválido em xanto-web.ini: \"%1\".").arg(chave);
            problema = adicionar(ini.valor(E, chave), ano);
            if (!problema.isEmpty())
                break;
        }
    }
    if (!problema.isEmpty())
        return problema;
    if (c.exercicios.isEmpty())
        return QStringLiteral("Informe a pasta do programa (--pasta-programa) ou os exercícios no xanto-web.ini.");
    // Without padrao the highest configured year is the default, so 2023 and 2024 give 2024.
    // padrao is ignored when --pasta-programa chose the single folder, and a non-numeric padrao
    // converts to 0, which is never configured and so is rejected.
    c.exercicioPadrao = c.exercicios.lastKey();
    if (const QString p = ini.valor(E, QStringLiteral("padrao")); !p.isEmpty() && !flags.contains(QStringLiteral("--pasta-programa"))) {
        if (!c.exercicios.contains(p.toInt()))
            return QStringLiteral("O exercício padrão %1 não está entre os configurados.").arg(p);
        c.exercicioPadrao = p.toInt();
    }
    // After this check either both TLS files are given or neither is.
    if ((c.certificado.isEmpty()) != (c.chave.isEmpty()))
        return QStringLiteral("Informe o certificado e a chave juntos (--certificado e --chave).");
    if (!c.tls() && !c.soLocal())
        return QStringLiteral("Recusado escutar em %1 sem TLS: fora desta máquina as senhas passariam pela rede em claro. "
                              "Informe --certificado e --chave, ou escute em 127.0.0.1.")
            .arg(c.host);
    return {};
}

} // namespace xanto::web
