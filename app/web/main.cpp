// xanto-web: o Xanto como serviço HTTP, para gerar pelas estações do escritório sem instalar
// nada nelas.
//
//   xanto-web --pasta-dados DIR [--pasta-programa DIR] [--escutar HOST:PORTA] [--certificado F --chave F]
//   xanto-web --pasta-dados DIR usuarios adicionar|remover|senha|entidades|listar ...
//
// Saída: 0 depois de um SIGTERM atendido; 2 quando não pode começar.
#include "Configuracao.h"
#include "Contas.h"
#include "Servidor.h"

#include "util/LinhaComando.h"
#include "util/PedidoEncerramento.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <sodium.h>

#include <cstdio>

using namespace xanto;
using namespace xanto::web;

namespace {

// Printed as it stands, with no placeholders to fill.
const char* kAjuda =
    "Uso: xanto-web --pasta-dados PASTA [--pasta-programa PASTA] [--escutar HOST:PORTA]\n"
    "               [--certificado ARQUIVO --chave ARQUIVO] [--geracoes-simultaneas N]\n"
    "     xanto-web --pasta-dados PASTA usuarios adicionar NOME --entidades 1,3|todas [--senha-stdin]\n"
    "     xanto-web --pasta-dados PASTA usuarios remover NOME\n"
    "     xanto-web --pasta-dados PASTA usuarios senha NOME [--senha-stdin]\n"
    "     xanto-web --pasta-dados PASTA usuarios entidades NOME --entidades 1,3|todas\n"
    "     xanto-web --pasta-dados PASTA usuarios listar\n"
    "\n"
    "Serviço HTTP do Xanto: a geração da remessa do E-Contas pelo navegador.\n"
    "\n"
    "  --pasta-dados PASTA      contas (usuarios.json), auditoria (auditoria.jsonl), remessas e o\n"
    "                           xanto-web.ini com as mesmas chaves destas opções (as opções ganham)\n"
    "  --pasta-programa PASTA   pasta do programa de um exercício (com o ZORP.INI)\n"
    "  --escutar HOST:PORTA     endereço do serviço (padrão 127.0.0.1:8080); fora desta máquina,\n"
    "                           só com --certificado e --chave (TLS)\n"
    "  --certificado ARQUIVO    certificado PEM do TLS\n"
    "  --chave ARQUIVO          chave PEM do TLS, sem senha\n"
    "  --geracoes-simultaneas N gerações ao mesmo tempo (padrão: os núcleos); as outras esperam\n"
    "\n"
    "  --help                   mostra esta ajuda\n"
    "  --version                mostra a versão\n"
    "\n"
    "SIGTERM para as gerações em andamento como o \"Cancelar\" e encerra.\n";

void erro(const QString& t)
{
    std::fprintf(stderr, "%s\n", t.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv)
{
    // Version is answered before the shutdown handling and QCoreApplication are set up, so it
    // prints and exits without any other setup.
    if (pediuVersao(argc, argv)) {
        std::fputs(textoVersao("xanto-web").constData(), stdout);
        return 0;
    }
    // Must run before QCoreApplication creates any thread.
    PedidoEncerramento::prepararNoInicio(); // antes de qualquer thread
    QCoreApplication app(argc, argv);
    // Drops the program name, so args holds only options and commands.
    QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kAjuda, stdout);
        return 0;
    }
    // Session tokens, CSRF tokens and the constant-time comparison all use libsodium, so startup
    // stops with code 2 if it fails to initialise.
    if (sodium_init() < 0) {
        erro(QStringLiteral("A biblioteca de criptografia (libsodium) não pôde ser iniciada."));
        return 2;
    }
    // Any argument equal to "usuarios" switches to the account commands instead of the service.
    const qsizetype usuarios = args.indexOf(QStringLiteral("usuarios"));
    if (usuarios >= 0) {
        const QStringList antes = args.mid(0, usuarios);
        // Exactly "--pasta-dados DIR" may come before "usuarios". For example "--escutar X
        // --pasta-dados D usuarios listar" is rejected.
        if (antes.size() != 2 || antes[0] != QLatin1String("--pasta-dados")) {
            erro(QStringLiteral("Use: xanto-web --pasta-dados PASTA usuarios ..."));
            return 2;
        }
        if (!QFileInfo(antes[1]).isDir()) {
            erro(QStringLiteral("Pasta de dados inexistente: %1").arg(antes[1]));
            return 2;
        }
        // The process exit code is whatever comandoUsuarios returns. No server is started.
        return comandoUsuarios(antes[1], args.mid(usuarios + 1));
    }

    Configuracao config;
    const QString problema = lerConfiguracao(args, config);
    if (!problema.isEmpty()) {
        erro(problema);
        erro(QStringLiteral("Use --help para ver as opções."));
        return 2;
    }
    Servidor servidor(config);
    // Listening fails before the shutdown handler is installed, so a taken port exits with 2
    // without waiting on any signal.
    if (const QString p = servidor.escutar(); !p.isEmpty()) {
        erro(p);
        return 2;
    }
    PedidoEncerramento::instalar([&servidor, &app](PedidoEncerramento::Motivo) {
        // Queued onto the server object so that encerrar runs in the event loop, on the service
        // thread where Servidor keeps all its work.
        QMetaObject::invokeMethod(&servidor, [&servidor, &app] {
            erro(QStringLiteral("Encerrando: parando as gerações em andamento..."));
            // app.quit() makes app.exec() return 0, which gives the exit code 0 for a handled
            // SIGTERM.
            servidor.encerrar([&app] { app.quit(); });
        }, Qt::QueuedConnection);
    });
    std::printf("xanto-web escutando em %s://%s:%u\n", config.tls() ? "https" : "http", config.host.toUtf8().constData(),
                unsigned(config.porta));
    // Flushed because stdout is fully buffered when it is piped, and the line would otherwise be
    // delayed.
    std::fflush(stdout);
    return app.exec();
}
