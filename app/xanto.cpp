// xanto: o programa do contador. Partida: janela principal, módulo de dados (conexão com a base
// do exercício e sonda do plano de contas do TCE), verificações e então o laço de eventos.
//   xanto [--pasta-programa PASTA] [--help] [--version]
#include "app/gui/FrmGerar.h"
#include "app/gui/FrmPrincipal.h"
#include "ui/Interacao.h"
#include "app/gui/TraducaoQt.h"
#include "config/Caminhos.h"
#include "config/TrataErros.h"
#include "db/ModuloDados.h"
#include "db/Vigia.h"
#include "engine/Geracao.h"
#include "config/FalhaAbertura.h"
#include "screens/FrmConexao.h"
#include "screens/FrmConfigREC.h"
#include "screens/FrmEntidade.h"
#include "util/LinhaComando.h"
#include "util/PedidoEncerramento.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace xanto;

namespace {

std::atomic<bool> g_encerrar{false};
gui::FrmPrincipal* g_janela = nullptr;

// SIGTERM (logoff, `kill`) ou Ctrl+C no terminal: fecha como o botão de fechar, com a geração
// em andamento parada antes. Roda na thread da janela; espera a geração terminar de parar e a
// janela de geração voltar ao repouso (assim o fechar não pergunta nada).
void encerrarPorPedido()
{
    const gui::FrmGerar* geracao = g_janela ? g_janela->janelaGeracao() : nullptr;
    if (Geracao::algumaEmAndamento() || (geracao && geracao->gerando())) {
        QTimer::singleShot(50, qApp, encerrarPorPedido);
        return;
    }
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

const char* kAjuda =
    "Uso: xanto [--pasta-programa PASTA]\n"
    "\n"
    "Abre o Xanto, o gerador da remessa mensal do E-Contas (TCE-AM): geração dos arquivos REM,\n"
    "log de erros, conferência da remessa e telas de configuração.\n"
    "\n"
    "  --pasta-programa PASTA  pasta do programa: onde o ZORP.INI é procurado e o LOG_ERROS.XML\n"
    "                          é gravado (padrão: %1)\n"
    "  --help                  mostra esta ajuda\n"
    "  --version               mostra a versão\n"
    "\n"
    "Sem o ZORP.INI na pasta do usuário, o xanto pergunta onde estão as bases e o grava.\n"
    "Exemplo comentado do ZORP.INI: %2\n";

// A base que não abre: o que houve, onde e o que conferir, com o texto do Firebird à parte.
void mostrarFalhaAbertura(const ErroBanco& e)
{
    QString banco;
    try {
        banco = QDir::toNativeSeparators(parametrosExercicio().banco);
    } catch (...) {
    }
    gui::mostrarCaixas(nullptr, traduzirFalhaAbertura(e, banco));
}

// O módulo de dados. Quando a base não abre e o ZORP.INI é do usuário, a janela de conexão para
// corrigir e tentar de novo; nullptr quando o programa não segue (a mensagem já foi mostrada).
std::unique_ptr<TDM> abrirModulo()
{
    for (;;) {
        try {
            return std::make_unique<TDM>();
        } catch (const ErroBanco& e) {
            if (g_encerrar.load())
                return nullptr; // o pedido de encerramento chegou antes de o servidor responder
            mostrarFalhaAbertura(e);
            if (!telas::corrigirConexao())
                return nullptr;
        }
    }
}

bool pediuAjuda(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

int principal(int argc, char** argv);

} // namespace

int main(int argc, char** argv)
{
    return db::sairSemEsperar(principal(argc, argv));
}

namespace {

int principal(int argc, char** argv)
{
    // Antes da QApplication: ajuda e versão respondem sem tela (terminal remoto, conferência do pacote).
    if (pediuAjuda(argc, argv)) {
        // Sem tela: só o núcleo, para saber onde o executável está.
        QCoreApplication nucleo(argc, argv);
        const QString texto = QString::fromUtf8(kAjuda).arg(descricaoPastaPadrao(), exemploZorpIni());
        std::fputs(texto.toUtf8().constData(), stdout);
        return 0;
    }
    if (pediuVersao(argc, argv)) {
        std::fputs(textoVersao("xanto").constData(), stdout);
        return 0;
    }
    PedidoEncerramento::prepararNoInicio(); // antes de qualquer thread
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Xanto"));
    // O ícone e o nome da barra de tarefas vêm do xanto.desktop instalado pelo pacote.
    QGuiApplication::setDesktopFileName(QStringLiteral("xanto"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // As caixas prontas do Qt em português, seja qual for o idioma do sistema.
    gui::carregarTraducoesQt();
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        if (args[i] == QLatin1String("--pasta-programa") && i + 1 < args.size())
            definirPastaPrograma(QFileInfo(args[++i]).absoluteFilePath());

    gui::FrmPrincipal janela;
    g_janela = &janela;
    std::unique_ptr<TDM> dm;
    try {
        const QString pastaIni = camIniUsuario(QStringLiteral("ZORP.INI"), false);
        if (acharArquivo(pastaIni, QStringLiteral("ZORP.INI")).isEmpty() && !telas::primeiraConfiguracao(pastaIni))
            return 2;
        // Desde antes da conexão, o sinal fecha a janela em vez de derrubar o programa, e um
        // servidor que não atende a conexão também é deixado.
        PedidoEncerramento::instalar([](PedidoEncerramento::Motivo) {
            if (g_encerrar.exchange(true))
                return;
            db::pedirParadaGeral(); // toda conexão: cancelada já e, sem resposta, derrubada
            Geracao::pararTodas();
            QMetaObject::invokeMethod(qApp, encerrarPorPedido, Qt::QueuedConnection);
            // Em até 2 segundos, seja o que for que o servidor faça: os arquivos da geração ficam
            // inteiros ou com o nome provisório, nunca pela metade com o nome final.
            PedidoEncerramento::garantirFim(PedidoEncerramento::PrazoMs, 0);
        });
        dm = abrirModulo();
        if (!dm)
            return g_encerrar.load() ? 0 : 2;
    } catch (const ErroInicializacao& e) {
        gui::mostrar(nullptr, e.titulo(), gui::Icone::Erro, e.mensagem());
        return 2;
    } catch (const ErroBanco& e) {
        if (g_encerrar.load())
            return 0; // o pedido de encerramento chegou antes de o servidor responder
        mostrarFalhaAbertura(e);
        return 2;
    } catch (const std::exception& e) {
        gui::tratarErro(nullptr, e);
        return 2;
    }
    gui::definirReconexao([&dm] { dm->reconectar(); });
    janela.definirModulo(dm.get());
    janela.definirTelaReceitas([&dm](QWidget* pai) { telas::abrirTelaReceitas(*dm, pai); });
    janela.definirTelaEntidades([&dm](QWidget* pai) { telas::abrirTelaEntidades(*dm, pai); });
    janela.definirTelaConexao([](QWidget* pai) { telas::abrirTelaConexao(pai); });
    janela.showMaximized();
    bool seguir = false;
    gui::protegido(&janela, [&] { seguir = janela.FormShow(); });
    if (g_encerrar.load())
        return 0;
    if (!seguir)
        return 1;
    return app.exec();
}

} // namespace
