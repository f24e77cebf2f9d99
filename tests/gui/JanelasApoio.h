#pragma once
// O que os testes das janelas do contador repartem: a interação que responde no lugar do usuário,
// o acessório de cada teste, e construtores de arquivo que param onde o teste precisa (um erro no
// segundo registro, uma consulta que só o cancelamento encerra, um arquivo que espera o teste).
#include "apoio/Instalacao.h"
#include "app/gui/FrmConferir.h"
#include "app/gui/FrmGerar.h"
#include "app/gui/VisorCampos.h"
#include "app/gui/FrmPrincipal.h"
#include "ui/Interacao.h"
#include "app/gui/RelLog.h"
#include "app/gui/TraducaoQt.h"
#include "config/Ini.h"
#include "config/TrataErros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QTest>
#include <gtest/gtest.h>


#include <atomic>
#include <functional>

namespace xanto::teste::janelas {

using namespace gui;

// Uma célula da lista de arquivos da janela de geração; no lote, `pai` é a linha da entidade.
QModelIndex celula(const FrmGerar* g, int linha, int coluna, const QModelIndex& pai = {});
QString texto(const FrmGerar* g, int linha, int coluna, const QModelIndex& pai = {});

struct Caixa {
    QString titulo;
    Icone icone;
    QString texto;
};

// Responde no lugar do usuário e anota o que seria mostrado.
class InteracaoTeste : public Interacao {
public:
    QList<Caixa> caixas;
    int previas = 0;
    QString pdfSugerido;
    int paginasImpressas = 0;
    int encerramentos = 0;
    QString pastaEscolhida;
    QStringList abertos;
    bool abreFunciona = true;  // false: não há navegador nem programa que abra o arquivo
    bool respostaPergunta = false;
    std::function<void()> aoMostrar;

    void mensagem(QWidget*, const QString& titulo, Icone icone, const QString& texto) override
    {
        caixas.append({titulo, icone, texto});
        if (aoMostrar)
            aoMostrar();
    }
    bool pergunta(QWidget*, const QString& titulo, const QString& texto, bool) override
    {
        caixas.append({titulo, Icone::Informacao, texto});
        if (aoPerguntar)
            aoPerguntar(); // o contador demora a responder
        return respostaPergunta;
    }
    void desistirPerguntas(QWidget*) override { ++desistencias; }
    std::function<void()> aoPerguntar;
    int desistencias = 0;
    QString escolherPasta(QWidget*, const QString&) override { return pastaEscolhida; }
    void visualizarImpressao(QWidget*, const QString&, const std::function<void(QPrinter*)>& desenhar, const QString& pdf) override
    {
        ++previas;
        pdfSugerido = pdf;
        QTemporaryDir dir;
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(dir.filePath(QStringLiteral("previa.pdf")));
        desenhar(&p);
        paginasImpressas = QFile(dir.filePath(QStringLiteral("previa.pdf"))).size() > 0 ? 1 : 0;
    }
    bool abrirEndereco(const QString& url) override
    {
        abertos.append(url);
        return abreFunciona;
    }
    bool abrirArquivo(const QString& caminho) override
    {
        abertos.append(caminho);
        return abreFunciona;
    }
    bool iniciarPrograma(const QString& programa, const QStringList& args) override
    {
        abertos.append(programa + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
        return true;
    }
    void encerrarPrograma() override { ++encerramentos; }
};

class Janelas : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto nova = std::make_unique<InteracaoTeste>();
        ui = nova.get();
        definirInteracao(std::move(nova));
    }
    void TearDown() override { definirInteracao(nullptr); }

    QStringList textos() const
    {
        QStringList t;
        for (const Caixa& c : ui->caixas)
            t.append(c.texto);
        return t;
    }

    InteracaoTeste* ui = nullptr;
};

FrmGerar* abrirGeracao(FrmPrincipal& p, Instalacao& inst);

// Construtor de teste: três linhas, um erro no segundo registro.
void construtorComErro(Geracao& g);

using teste::busca;
using teste::construtorVazio;

// Atende o laço de eventos até a condição valer; o limite só evita um teste preso para sempre.
bool esperar(const std::function<bool()>& condicao);

// "Gerar Arquivos" e espera a geração (que roda na thread dela) terminar e a janela voltar ao repouso.
void gerar(FrmGerar* g);

// Começa uma geração cujo segundo arquivo fica preso numa consulta que só o cancelamento no banco
// encerra, e espera ela chegar lá.
void gerarAteAConsultaLonga(FrmGerar* g);

// Começa uma geração cujo primeiro arquivo espera o teste (g_seguir) e espera ela chegar lá.
void gerarAteOPrimeiroArquivo(FrmGerar* g);
// Liga: o arquivo que gerarAteOPrimeiroArquivo deixou esperando segue.
extern std::atomic<bool> g_seguir;

} // namespace xanto::teste::janelas
