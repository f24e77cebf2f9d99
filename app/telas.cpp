// xanto-telas: desenha as janelas do Xanto sem tela (plataforma offscreen), em 1366x768 e, a
// janela de geração e a escolha dos arquivos, também em 1024x600; grava PNG de cada uma, o
// relatório do log em PDF e a sua primeira página em PNG. Usado pelo script scripts/telas.sh para
// conferir a aparência e para as imagens do README.
//   xanto-telas --pasta-programa PASTA --destino PASTA --saida PASTA [--mes MM] [--pasta-mostrada TEXTO]
// A geração grava em --destino; o campo da pasta mostra --pasta-mostrada (uma pasta como a de um
// contador), para que nenhuma imagem leve o caminho da máquina onde foi feita.
#include "app/gui/FrmConferir.h"
#include "app/gui/FrmGerar.h"
#include "app/gui/FrmPrincipal.h"
#include "ui/Interacao.h"
#include "app/gui/RelLog.h"
#include "app/gui/TraducaoQt.h"
#include "config/Caminhos.h"
#include "db/ModuloDados.h"
#include "screens/FrmConfigREC.h"
#include "screens/FrmEntidade.h"
#include "app/gui/VisorCampos.h"
#include "engine/Leiaute.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace xanto;

namespace {

void gravar(QWidget* w, const QString& pasta, const QString& nome)
{
    // Os ajustes de tamanho vêm em mais de uma volta do laço de eventos (a lista de escolha
    // calcula as colunas depois de saber a largura).
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QString caminho = QDir(pasta).filePath(nome);
    w->grab().save(caminho);
    std::printf("tela: %s\n", qUtf8Printable(caminho));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    gui::carregarTraducoesQt();
    QString destino, saida, mes = QStringLiteral("01");
    QString mostrada = QStringLiteral("C:\\Users\\contador\\Documents\\E-CONTAS\\");
    const QStringList a = app.arguments();
    for (qsizetype i = 1; i + 1 < a.size(); i += 2) {
        if (a[i] == QLatin1String("--pasta-programa"))
            definirPastaPrograma(QFileInfo(a[i + 1]).absoluteFilePath());
        else if (a[i] == QLatin1String("--destino"))
            destino = a[i + 1];
        else if (a[i] == QLatin1String("--saida"))
            saida = a[i + 1];
        else if (a[i] == QLatin1String("--mes"))
            mes = a[i + 1];
        else if (a[i] == QLatin1String("--pasta-mostrada"))
            mostrada = a[i + 1];
    }
    if (destino.isEmpty() || saida.isEmpty()) {
        std::fprintf(stderr, "uso: xanto-telas --pasta-programa PASTA --destino PASTA --saida PASTA [--mes MM]\n");
        return 2;
    }
    QDir().mkpath(destino);
    QDir().mkpath(saida);
    gui::definirInteracao(std::make_unique<gui::InteracaoNoTerminal>());
    try {
        TDM dm;
        gui::FrmPrincipal principal;
        principal.definirModulo(&dm);
        principal.resize(1366, 768);
        principal.show();
        principal.FormShow();
        gravar(&principal, saida, QStringLiteral("01-principal.png"));

        gui::FrmGerar* g = principal.BtnGerarClick();
        g->pasta()->setText(mostrada);
        g->meses()->setCurrentIndex(mes.toInt() - 1);
        gravar(&principal, saida, QStringLiteral("02-geracao.png"));
        g->abas()->setCurrentIndex(2);
        gravar(&principal, saida, QStringLiteral("03-escolha.png"));
        g->abas()->setCurrentIndex(0);

        // A geração roda na thread dela: espera a janela voltar ao repouso.
        g->pasta()->setText(QDir(destino).absolutePath() + QLatin1Char('/'));
        gui::protegido(g, [g] { g->BtnOkClick(); });
        while (g->gerando())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        g->pasta()->setText(mostrada);
        g->abas()->setCurrentIndex(0);
        gravar(&principal, saida, QStringLiteral("04-geracao-apos.png"));
        g->abas()->setCurrentIndex(1);
        if (g->filtroLog()->rowCount() > 0)
            g->gradeLog()->selectRow(0);
        g->gradeLog()->setFocus();
        gravar(&principal, saida, QStringLiteral("05-log.png"));
        // A entrada do log aberta no visor de campos, na linha dela (nas duas telas).
        if (g->filtroLog()->rowCount() > 0) {
            g->gradeLog()->setCurrentIndex(g->filtroLog()->index(0, 0));
            if (gui::VisorCampos* visor = g->abrirLogNoVisor()) {
                gravar(&principal, saida, QStringLiteral("12-log-visor.png"));
                principal.resize(1024, 600);
                gravar(&principal, saida, QStringLiteral("13-log-visor-1024x600.png"));
                principal.resize(1366, 768);
                if (QWidget* moldura = visor->parentWidget())
                    moldura->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }

        // Tela pequena (netbook, projetor): a mesma janela em 1024x600.
        principal.resize(1024, 600);
        g->abas()->setCurrentIndex(0);
        gravar(&principal, saida, QStringLiteral("07-geracao-1024x600.png"));
        g->abas()->setCurrentIndex(2);
        gravar(&principal, saida, QStringLiteral("08-escolha-1024x600.png"));
        g->abas()->setCurrentIndex(1);
        gravar(&principal, saida, QStringLiteral("09-log-1024x600.png"));
        principal.resize(1366, 768);
        g->abas()->setCurrentIndex(0);

        // As telas de configuração, abertas sobre a principal como o contador as vê.
        {
            telas::TFrmConfigREC receitas(dm, &principal);
            receitas.FormShow();
            receitas.show();
            gravar(&receitas, saida, QStringLiteral("10-receitas.png"));
        }
        {
            telas::TFrmEntidade entidades(dm, &principal);
            entidades.FormShow();
            entidades.show();
            gravar(&entidades, saida, QStringLiteral("11-entidades.png"));
        }

        const gui::DadosRelatorio dados = gui::dadosRelatorio(dm, g->modeloLog()->entradas());
        const int paginas = gui::gravarRelLogPdf(QDir(saida).filePath(QStringLiteral("06-relatorio-log.pdf")), dados);
        gui::primeiraPaginaRelLog(dados).save(QDir(saida).filePath(QStringLiteral("06-relatorio-log.png")));
        std::printf("relatório: %d página(s)\n", paginas);

        // O visor de campos sobre uma cópia do empenho.rem com uma data que não existe na primeira
        // linha, para a imagem mostrar um campo destacado pela conferência.
        if (const Leiaute* empenho = leiautePorArquivo(QStringLiteral("EMPENHO.REM"))) {
            QTemporaryDir copia;
            QFile origem(QDir(destino).filePath(QStringLiteral("empenho.rem")));
            if (copia.isValid() && origem.open(QIODevice::ReadOnly)) {
                QByteArray bytes = origem.readAll();
                int data = -1;
                for (int i = 0; i < empenho->campos.size(); ++i)
                    if (empenho->campos[i].nome == QLatin1String("DATAE"))
                        data = empenho->posicoes()[i] - 1;
                if (data >= 0 && bytes.size() > data + 8)
                    bytes.replace(data, 8, "20160231");
                QFile estragado(copia.filePath(QStringLiteral("empenho.rem")));
                if (estragado.open(QIODevice::WriteOnly) && estragado.write(bytes) == bytes.size()) {
                    estragado.close();
                    gui::VisorCampos* visor = gui::abrirVisorCampos(g, estragado.fileName(), 1, QStringLiteral("DATAE"));
                    visor->busca()->setText(QStringLiteral("2016"));
                    gravar(&principal, saida, QStringLiteral("07-visor-campos.png"));
                }
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
