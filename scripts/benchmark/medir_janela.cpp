// xanto-medir-janela: gera a remessa de um mês pela janela de geração, sem tela (plataforma
// offscreen), e mede quanto tempo o laço de eventos da janela fica sem atender: um relógio de
// 10 ms anota o intervalo entre duas batidas; o maior intervalo menos os 10 ms é o maior
// congelamento que o contador sentiria (cliques e repinturas esperando). Usado por
// scripts/benchmark_janela.sh sobre o exercício grande.
//   xanto-medir-janela --pasta-programa PASTA --destino PASTA [--entidade N] [--mes MM]
#include "app/gui/FrmGerar.h"
#include "app/gui/FrmPrincipal.h"
#include "ui/Interacao.h"
#include "config/Caminhos.h"
#include "db/ModuloDados.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace xanto;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QString destino, mes = QStringLiteral("03"), entidade = QStringLiteral("1");
    const QStringList a = app.arguments();
    for (qsizetype i = 1; i + 1 < a.size(); i += 2) {
        if (a[i] == QLatin1String("--pasta-programa"))
            definirPastaPrograma(QFileInfo(a[i + 1]).absoluteFilePath());
        else if (a[i] == QLatin1String("--destino"))
            destino = a[i + 1];
        else if (a[i] == QLatin1String("--mes"))
            mes = a[i + 1];
        else if (a[i] == QLatin1String("--entidade"))
            entidade = a[i + 1];
    }
    if (destino.isEmpty()) {
        std::fprintf(stderr, "uso: xanto-medir-janela --pasta-programa PASTA --destino PASTA [--entidade N] [--mes MM]\n");
        return 2;
    }
    QDir().mkpath(destino);
    gui::definirInteracao(std::make_unique<gui::InteracaoNoTerminal>());
    try {
        TDM dm;
        gui::FrmPrincipal principal;
        principal.definirModulo(&dm);
        principal.resize(1366, 768);
        principal.show();
        principal.FormShow();
        gui::FrmGerar* g = principal.BtnGerarClick();
        g->pasta()->setText(QDir(destino).absolutePath() + QLatin1Char('/'));
        g->meses()->setCurrentIndex(mes.toInt() - 1);
        for (int i = 0; i < g->entidades()->count(); ++i)
            if (g->entidades()->itemData(i).toString().toLongLong() == entidade.toLongLong())
                g->entidades()->setCurrentIndex(i);
        QCoreApplication::processEvents();

        // O relógio de 10 ms: cada batida anota o intervalo desde a anterior.
        QElapsedTimer relogio;
        struct Intervalo {
            qint64 ms;
            qint64 fim;      // instante da batida que o encerrou, desde o clique
            QString arquivo; // último arquivo da lista naquele instante
        };
        std::vector<Intervalo> intervalos;
        qint64 ultima = -1;
        QTimer batida;
        batida.setTimerType(Qt::PreciseTimer);
        batida.setInterval(10);
        QObject::connect(&batida, &QTimer::timeout, [&] {
            const qint64 agora = relogio.elapsed();
            if (ultima >= 0) {
                const int n = g->modeloArquivos()->rowCount();
                intervalos.push_back({agora - ultima, agora, n > 0 ? g->modeloArquivos()->index(n - 1, 0).data().toString() : QString()});
            }
            ultima = agora;
        });

        bool comecou = false;
        relogio.start();
        batida.start();
        // O clique em "Gerar Arquivos" chega pelo laço de eventos, como o do contador.
        QTimer::singleShot(0, g, [&] {
            comecou = true;
            gui::protegido(g, [g] { g->BtnOkClick(); });
        });
        QEventLoop laco;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (comecou && !g->gerando())
                laco.quit();
        });
        vigia.start(5);
        laco.exec();
        batida.stop();
        const qint64 total = relogio.elapsed();

        std::sort(intervalos.begin(), intervalos.end(), [](const Intervalo& a, const Intervalo& b) { return a.ms > b.ms; });
        const qint64 maior = intervalos.empty() ? total : intervalos.front().ms;
        std::printf("arquivos na lista: %d\n", g->modeloArquivos()->rowCount());
        std::printf("duração da geração: %.1f s, %zu batidas do relógio de 10 ms\n", total / 1000.0, intervalos.size());
        std::printf("cinco maiores intervalos entre batidas:\n");
        for (size_t i = 0; i < std::min<size_t>(5, intervalos.size()); ++i)
            std::printf("  %lld ms, até %.2f s (%s)\n", static_cast<long long>(intervalos[i].ms), intervalos[i].fim / 1000.0,
                        intervalos[i].arquivo.isEmpty() ? "antes do primeiro arquivo" : qUtf8Printable(intervalos[i].arquivo));
        std::printf("maior congelamento do laço de eventos: %lld ms\n", static_cast<long long>(std::max<qint64>(0, maior - 10)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
