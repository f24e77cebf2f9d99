// xanto-conferir: confere uma remessa pronta antes do envio ao E-Contas, sem banco de dados.
//
//   xanto-conferir PASTA [--anterior PASTA] [--limite PERCENTUAL] [--json]
//   xanto-conferir --help | --version
//
// Saída: 0 nada errado; 1 achados (erros ou advertências); 2 a pasta não pôde ser lida ou os
// argumentos estão errados.
#include "engine/Conferencia.h"
#include "util/LinhaComando.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdio>

using namespace xanto;

namespace {

// Converts the text to UTF-8, writes the raw bytes plus a newline, and flushes on every call, so
// messages on stdout and stderr come out in the order they were written.
void escrever(std::FILE* f, const QString& texto)
{
    const QByteArray b = texto.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), f);
    std::fputc('\n', f);
    std::fflush(f);
}

const char* kAjuda =
    "Uso: xanto-conferir PASTA [--anterior PASTA] [--limite PERCENTUAL] [--json]\n"
    "\n"
    "Confere a remessa do E-Contas (TCE-AM) gravada em PASTA, sem abrir o banco de dados:\n"
    "  - cada arquivo REM contra o seu leiaute (tamanho da linha, CR LF, Windows-1252, campos);\n"
    "  - os arquivos contra o REMESSA.json da geração (faltando, sobrando, alterados);\n"
    "  - débitos contra créditos dos saldos e o MOVCONDETALHE contra o MOVCONMENSAL.\n"
    "\n"
    "  --anterior PASTA        compara com a remessa do mês anterior da mesma entidade\n"
    "  --limite PERCENTUAL     variação marcada na comparação (padrão: 30)\n"
    "  --json                  relatório em JSON em vez de texto\n"
    "  --help                  mostra esta ajuda\n"
    "  --version               mostra a versão\n"
    "\n"
    "Código de saída: 0 nada errado; 1 há erros ou advertências; 2 a pasta não pôde ser lida.\n";

} // namespace

int main(int argc, char** argv)
{
    // The version check reads the raw argv before the QCoreApplication exists, so --version
    // answers without building the application object.
    if (pediuVersao(argc, argv)) {
        std::fputs(textoVersao("xanto-conferir").constData(), stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    OpcoesConferencia opcoes;
    bool json = false;
    const QStringList args = app.arguments();
    // Options are handled in order, starting at 1 to skip the program name. "--help --x" exits 0,
    // but "--x --help" exits 2 at the unknown option.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kAjuda, stdout);
            return 0;
        }
        if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--anterior") || a == QLatin1String("--limite")) {
            // A value option given as the last argument has nothing to take, so the run stops with
            // code 2.
            if (i + 1 >= args.size()) {
                escrever(stderr, QStringLiteral("Falta o valor da opção %1").arg(a));
                return 2;
            }
            // Taking the value with ++i keeps it from being read as the folder. A value that
            // starts with "--" is still accepted here.
            const QString valor = args[++i];
            if (a == QLatin1String("--anterior")) {
                opcoes.anterior = valor;
            } else {
                bool ok = false;
                // A comma is taken as the decimal separator, so "12,5" becomes "12.5" and then
                // 12.5. Zero passes the check, and any negative value is refused.
                opcoes.limite = QString(valor).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (!ok || opcoes.limite < 0) {
                    escrever(stderr, QStringLiteral("Limite inválido: \"%1\" (informe um percentual, como 30).").arg(valor));
                    return 2;
                }
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            escrever(stderr, QStringLiteral("Opção desconhecida: %1").arg(a));
            escrever(stderr, QStringLiteral("Use --help para ver as opções."));
            return 2;
        } else if (opcoes.pasta.isEmpty()) {
            opcoes.pasta = a;
        } else {
            escrever(stderr, QStringLiteral("Uma pasta só: \"%1\" sobrando. Use --anterior para a remessa anterior.").arg(a));
            return 2;
        }
    }
    if (opcoes.pasta.isEmpty()) {
        escrever(stderr, QStringLiteral("Informe a pasta da remessa."));
        escrever(stderr, QStringLiteral("Use --help para ver as opções."));
        return 2;
    }

    // In JSON mode the report always goes to stdout, even when the folder was unreadable. In text
    // mode an unreadable folder sends only r.erro to stderr.
    const ResultadoConferencia r = conferirRemessa(opcoes);
    if (json)
        escrever(stdout, QString::fromUtf8(QJsonDocument(conferenciaJson(r)).toJson(QJsonDocument::Indented)));
    else if (r.legivel)
        escrever(stdout, relatorioConferencia(r));
    else
        escrever(stderr, r.erro);
    // The exit code comes from codigoSaida for both output forms.
    return codigoSaida(r);
}
