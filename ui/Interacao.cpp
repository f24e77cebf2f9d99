/*
 * Sends every user-facing dialog and operating-system action through one replaceable Interacao
 * object. By default that object is InteracaoPadrao, which uses QMessageBox, QFileDialog, print
 * preview, QDesktopServices and QProcess. Errors flow from tratarErro or tratarErroAtual, through
 * the engine's translation, into mostrarTraducao. That function marks each message as an error,
 * swaps known English system phrases for Portuguese and keeps the original text as details. It
 * then shows the boxes, runs the registered reconnect callback if asked and ends the program if
 * asked. InteracaoNoTerminal prints messages to standard output instead.
 */
#include "ui/Interacao.h"

#include "engine/Geracao.h"
#include "util/PedidoEncerramento.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QToolBar>
#include <QUrl>

#include <cstdio>

namespace xanto::gui {
namespace {

// CRLF is replaced first and lone CR second, and the order matters: the other order would turn
// each "\r\n" into two line breaks. Example: "a\r\nb\rc" becomes "a\nb\nc".
QString paraTela(QString texto)
{
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QChar(13), QChar(10));
    return texto;
}

// A4 retrato, 6,35 mm de margem em todos os lados.
void prepararPagina(QPrinter& impressora, const QString& titulo)
{
    impressora.setPageSize(QPageSize(QPageSize::A4));
    impressora.setPageOrientation(QPageLayout::Portrait);
    impressora.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
    impressora.setDocName(titulo);
}

// This dynamic property marks the boxes opened by pergunta, so desistirPerguntas closes only
// questions and leaves plain message boxes alone.
constexpr const char* kPropriedadePergunta = "xantoPergunta";

class InteracaoPadrao : public Interacao {
public:
    void mensagem(QWidget* dono, const QString& titulo, Icone icone, const QString& texto) override
    {
        mensagemComDetalhes(dono, titulo, icone, texto, QString());
    }

    void mensagemComDetalhes(QWidget* dono, const QString& titulo, Icone icone, const QString& texto, const QString& detalhes) override
    {
        QMessageBox::Icon i = QMessageBox::Information;
        if (icone == Icone::Aviso)
            i = QMessageBox::Warning;
        else if (icone == Icone::Erro)
            i = QMessageBox::Critical;
        // exec blocks in a local event loop until the user closes the box.
        QMessageBox caixa(i, titulo, paraTela(texto), QMessageBox::Ok, dono);
        if (!detalhes.isEmpty())
            caixa.setDetailedText(paraTela(detalhes));
        caixa.exec();
    }

    // Returns true only when Sim was clicked, so Não, or a reject from desistirPerguntas, gives
    // false. When naoPadrao is true, Não becomes the default button.
    bool pergunta(QWidget* dono, const QString& titulo, const QString& texto, bool naoPadrao) override
    {
        QMessageBox caixa(QMessageBox::Question, titulo, paraTela(texto), QMessageBox::NoButton, dono);
        QPushButton* sim = caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        QPushButton* nao = caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        caixa.setDefaultButton(naoPadrao ? nao : sim);
        caixa.setProperty(kPropriedadePergunta, true);
        caixa.exec();
        return caixa.clickedButton() == sim;
    }

    void desistirPerguntas(QWidget* dono) override
    {
        if (!dono)
            return;
        // Only the owner's descendants are searched, so questions with another parent stay open. A
        // null owner returns early.
        for (QMessageBox* caixa : dono->findChildren<QMessageBox*>())
            if (caixa->property(kPropriedadePergunta).toBool() && caixa->isVisible())
                caixa->reject();
    }

    QString escolherPasta(QWidget* dono, const QString& inicial) override
    {
        // Returns an empty string when the user cancels.
        return QFileDialog::getExistingDirectory(dono, QStringLiteral("Pasta onde os arquivos serão salvos"), inicial);
    }

    void visualizarImpressao(QWidget* dono, const QString& titulo, const std::function<void(QPrinter*)>& desenhar,
                             const QString& pdfProposto) override
    {
        QPrinter impressora(QPrinter::HighResolution);
        prepararPagina(impressora, titulo);
        QPrintPreviewDialog previa(&impressora, dono);
        previa.setWindowTitle(titulo);
        previa.setWindowState(Qt::WindowMaximized);
        // The lambda captures by reference, which holds because the dialog is run and destroyed
        // inside this call.
        QObject::connect(&previa, &QPrintPreviewDialog::paintRequested, &previa, [&](QPrinter* p) { desenhar(p); });
        // Da prévia o relatório também sai em PDF, o formato que o contador costuma guardar.
        if (auto* barra = previa.findChild<QToolBar*>()) {
            barra->addSeparator();
            QAction* pdf = barra->addAction(QStringLiteral("Salvar em PDF"));
            QObject::connect(pdf, &QAction::triggered, &previa, [&] {
                // When no name is proposed, the title plus ".pdf" is offered, e.g. "Relatório"
                // becomes "Relatório.pdf".
                const QString proposto = pdfProposto.isEmpty() ? titulo + QStringLiteral(".pdf") : pdfProposto;
                QString arquivo =
                    QFileDialog::getSaveFileName(&previa, QStringLiteral("Salvar em PDF"), proposto, QStringLiteral("Arquivo PDF (*.pdf)"));
                if (arquivo.isEmpty())
                    return;
                // The check ignores case, so "x.PDF" is kept as typed while "x" becomes "x.pdf".
                if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                    arquivo += QStringLiteral(".pdf");
                // A separate printer gets the same A4 page and margins, so the PDF has the
                // preview's layout.
                QPrinter pdfImpressora(QPrinter::HighResolution);
                pdfImpressora.setOutputFormat(QPrinter::PdfFormat);
                pdfImpressora.setOutputFileName(arquivo);
                prepararPagina(pdfImpressora, titulo);
                desenhar(&pdfImpressora);
            });
        }
        previa.exec();
    }

    bool abrirEndereco(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }
    bool abrirArquivo(const QString& caminho) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)); }
    bool iniciarPrograma(const QString& programa, const QStringList& argumentos) override
    {
        QProcess processo;
        processo.setProgram(programa);
        processo.setArguments(argumentos);
#ifdef Q_OS_UNIX
        // On Unix, Qt runs this hook in the child process before the new program starts.
        processo.setChildProcessModifier(&PedidoEncerramento::liberarSinaisNoFilho);
#endif
        // The child outlives this local QProcess. The result only tells whether the start
        // succeeded.
        return processo.startDetached();
    }
    // Asks the application's event loop to return with code 0; the call itself returns to the
    // caller.
    void encerrarPrograma() override { QCoreApplication::exit(0); }
};

// The function-local static creates the default on first use and afterwards holds whatever
// definirInteracao installs.
std::unique_ptr<Interacao>& atual()
{
    static std::unique_ptr<Interacao> i = std::make_unique<InteracaoPadrao>();
    return i;
}

// Stays empty until definirReconexao sets it, so callers test it before calling.
std::function<void()>& reconexao()
{
    static std::function<void()> f;
    return f;
}

// O sistema operacional explica as falhas de arquivo em inglês ("Operation not permitted"), e o
// Qt repassa o texto como veio. Na tela vai a causa em português com o que fazer; o texto
// original fica nos detalhes.
QString emPortugues(const QString& texto)
{
    // Each phrase is replaced as a substring, ignoring case and in table order. A text with
    // several phrases gets each one replaced, and the surrounding text, such as a file path, is
    // kept.
    static const std::pair<const char*, const char*> frases[] = {
        {"Operation not permitted", "a pasta não aceita gravação por este usuário: escolha outra pasta ou peça a permissão de gravação a "
                                    "quem cuida do computador"},
        {"Permission denied", "sem permissão de gravação: escolha outra pasta ou peça a permissão de gravação a quem cuida do "
                              "computador"},
        {"Access is denied", "sem permissão de gravação: escolha outra pasta ou peça a permissão de gravação a quem cuida do "
                             "computador"},
        {"Read-only file system", "o disco só permite leitura: escolha uma pasta em outro disco"},
        {"No space left on device", "o disco está cheio: libere espaço ou escolha uma pasta em outro disco"},
        {"Disk quota exceeded", "a cota de disco do usuário acabou: libere espaço ou escolha outra pasta"},
        {"No such file or directory", "arquivo ou pasta inexistente: confira o caminho"},
        {"Is a directory", "já existe uma pasta com esse nome: tire-a do lugar ou escolha outra pasta"},
        {"Device or resource busy", "o arquivo está em uso por outro programa: feche-o e tente de novo"},
        {"Input/output error", "falha de leitura ou gravação no disco: confira o disco ou a rede"},
        {"Unknown error", "erro desconhecido do sistema"},
    };
    QString t = texto;
    for (const auto& [ingles, portugues] : frases)
        t.replace(QString::fromLatin1(ingles), QString::fromUtf8(portugues), Qt::CaseInsensitive);
    return t;
}

void mostrarTraducao(QWidget* dono, Traducao t)
{
    // Tudo o que chega ao tratador é uma falha: ícone de erro, causa em português, o original à parte.
    for (MensagemErro& m : t.mensagens) {
        m.icone = Icone::Erro;
        const QString traduzido = emPortugues(m.texto);
        // Only messages that emPortugues changed are altered. If details already existed, they are
        // kept and the English text is not copied into them.
        if (traduzido != m.texto) {
            if (m.detalhes.isEmpty())
                m.detalhes = paraTela(m.texto);
            m.texto = traduzido;
        }
    }
    mostrarCaixas(dono, t);
    // Exceptions from the reconnect callback are swallowed so they do not escape the error
    // handler.
    if (t.reconectar && reconexao()) {
        try {
            reconexao()();
        } catch (...) {
        }
    }
    // The request to end the program comes after all boxes have been closed, so the user has read
    // every message first.
    if (t.encerrarPrograma)
        interacao().encerrarPrograma();
}

} // namespace

Interacao& interacao() { return *atual(); }

void mostrarCaixas(QWidget* dono, const Traducao& t)
{
    for (const MensagemErro& m : t.mensagens) {
        // Messages without details go through mostrar; the others use the current interaction's
        // box with details.
        if (m.detalhes.isEmpty())
            mostrar(dono, m.titulo, m.icone, m.texto);
        else
            interacao().mensagemComDetalhes(dono, m.titulo, m.icone, m.texto, m.detalhes);
    }
}

std::unique_ptr<Interacao> definirInteracao(std::unique_ptr<Interacao> nova)
{
    // Returns the previous interaction so the caller can put it back. Passing null reinstalls the
    // default InteracaoPadrao.
    std::unique_ptr<Interacao> anterior = std::move(atual());
    atual() = nova ? std::move(nova) : std::make_unique<InteracaoPadrao>();
    return anterior;
}

// Passing an empty function clears the callback, so mostrarTraducao skips reconnection.
void definirReconexao(std::function<void()> reconectar) { reconexao() = std::move(reconectar); }

void tratarErro(QWidget* dono, const std::exception& e)
{
    mostrarTraducao(dono, traduzirErroGeracao(e));
}

void tratarErroAtual(QWidget* dono)
{
    mostrarTraducao(dono, traduzirExcecaoAtual());
}

void InteracaoNoTerminal::mensagem(QWidget*, const QString& titulo, Icone, const QString& texto)
{
    // Prints the title in brackets and then the text with line endings normalized; the icon is
    // ignored.
    std::printf("[%s] %s\n", qUtf8Printable(titulo), qUtf8Printable(paraTela(texto)));
}

} // namespace xanto::gui
