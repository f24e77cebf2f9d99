// "Conferir remessa" e o visor de campos na plataforma offscreen, sobre uma instalação real: o
// botão no fim da geração e na barra lateral, a grade dos achados com filtros e impressão, a aba
// da comparação, o visor aberto pelo achado, pelo botão e pelo menu de contexto da lista de
// arquivos (o duplo clique continua abrindo o editor), os campos destacados e a busca.
#include "apoio/Instalacao.h"
#include "app/gui/FrmConferir.h"
#include "app/gui/FrmGerar.h"
#include "app/gui/FrmPrincipal.h"
#include "ui/Interacao.h"
#include "app/gui/VisorCampos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace xanto;
using namespace xanto::gui;
using teste::Instalacao;

namespace {

// Responde no lugar do usuário: anota mensagens, prévias de impressão e arquivos abertos.
class InteracaoConferencia : public Interacao {
public:
    QStringList mensagens;
    int previas = 0;
    qint64 bytesImpressos = 0;
    QStringList abertos;
    void mensagem(QWidget*, const QString&, Icone, const QString& texto) override { mensagens.append(texto); }
    bool pergunta(QWidget*, const QString&, const QString&, bool) override { return false; }
    QString escolherPasta(QWidget*, const QString&) override { return {}; }
    void visualizarImpressao(QWidget*, const QString&, const std::function<void(QPrinter*)>& desenhar, const QString&) override
    {
        ++previas;
        QTemporaryDir dir;
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(dir.filePath(QStringLiteral("previa.pdf")));
        desenhar(&p);
        bytesImpressos = QFile(dir.filePath(QStringLiteral("previa.pdf"))).size();
    }
    bool abrirEndereco(const QString&) override { return true; }
    bool abrirArquivo(const QString& caminho) override
    {
        abertos.append(caminho);
        return true;
    }
    bool iniciarPrograma(const QString&, const QStringList&) override { return true; }
    void encerrarPrograma() override {}
};

class JanelaConferencia : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto nova = std::make_unique<InteracaoConferencia>();
        ui = nova.get();
        definirInteracao(std::move(nova));
    }
    void TearDown() override { definirInteracao(nullptr); }
    InteracaoConferencia* ui = nullptr;
};

// Um balancete de março com duas contas e duas linhas no movconmensal.rem.
void prepararMarco(Instalacao& inst)
{
    for (const char* balco : {"111110100", "211110100"})
        inst.sql(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, TITCO, N1) VALUES (?, 'CONTA', ?)"), {QLatin1String(balco), QLatin1String(balco)});
    inst.sql(QStringLiteral("INSERT INTO CONDIA_TCE (UG, CODLO, ISF, BALCO, DEBIT, IE, DATAE) VALUES (1, '020101', 'F', '111110100', 700, 5, ?)"),
             {QDate(2016, 3, 4)});
    inst.sql(QStringLiteral("INSERT INTO CONDIA_TCE (UG, CODLO, ISF, BALCO, CREDI, IE, DATAE) VALUES (1, '020101', 'F', '211110100', 700, 5, ?)"),
             {QDate(2016, 3, 4)});
}

// A janela de geração em março, na pasta de destino, só com o construtor do MOVCONMENSAL.
FrmGerar* geracaoDeMarco(FrmPrincipal& p, Instalacao& inst)
{
    FrmGerar* g = p.BtnGerarClick();
    g->pasta()->setText(inst.destino() + QLatin1Char('/'));
    g->meses()->setCurrentIndex(2);
    g->definirConstrutores([](const QString& n) { return n == QLatin1String("MOVCONMENSAL") ? construtorRegistrado(n) : nullptr; });
    return g;
}

void esperarGeracao(FrmGerar* g)
{
    QElapsedTimer t;
    t.start();
    while (g->gerando() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
}

template <typename T>
QList<T*> janelas(QWidget& principal)
{
    return principal.findChildren<T*>();
}

TEST_F(JanelaConferencia, ConferirNoFimDaGeracaoGradeImpressaoEVisorDeCampos)
{
    Instalacao inst;
    prepararMarco(inst);
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    p.resize(1366, 768);
    FrmGerar* g = geracaoDeMarco(p, inst);
    auto* conferirBotao = g->findChild<QPushButton*>(QStringLiteral("botaoConferirRemessa"));
    ASSERT_NE(conferirBotao, nullptr);
    EXPECT_TRUE(conferirBotao->isHidden()); // aparece no fim de uma geração
    g->BtnOkClick();
    esperarGeracao(g);
    ASSERT_FALSE(conferirBotao->isHidden());

    // A remessa limpa: nada na grade e o resumo diz que pode ser enviada.
    conferirBotao->click();
    ASSERT_EQ(janelas<FrmConferir>(p).size(), 1);
    FrmConferir* f = janelas<FrmConferir>(p).first();
    ASSERT_TRUE(f->esperarConferencia());
    EXPECT_EQ(QDir::fromNativeSeparators(f->pasta()->text()), inst.destino() + QLatin1Char('/'));
    EXPECT_TRUE(f->resultado().legivel);
    EXPECT_EQ(f->filtro()->rowCount(), 0);
    EXPECT_TRUE(f->resumo()->text().contains(QStringLiteral("Nada a corrigir"))) << f->resumo()->text().toStdString();
    f->imprimir();
    EXPECT_EQ(ui->mensagens.last(), QStringLiteral("Não há registros para Imprimir!!!"));

    // Um espaço na unidade da primeira linha e o CR da segunda faltando: o leiaute aponta os
    // dois, e o SHA-256 o arquivo alterado.
    const QString arquivo = inst.destino() + QStringLiteral("/movconmensal.rem");
    QFile mensal(arquivo);
    ASSERT_TRUE(mensal.open(QIODevice::ReadWrite));
    QByteArray bytes = mensal.readAll();
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    bytes[2] = ' ';
    bytes.remove(bytes.size() - 2, 1);
    mensal.seek(0);
    mensal.resize(0);
    mensal.write(bytes);
    mensal.close();
    f->conferir();
    ASSERT_TRUE(f->esperarConferencia());
    EXPECT_EQ(f->filtro()->rowCount(), 3);
    EXPECT_EQ(f->filtroArquivo()->findText(QStringLiteral("movconmensal.rem")), 1);
    EXPECT_FALSE(f->abas()->isTabVisible(1)); // sem remessa anterior, sem comparação
    f->filtroTipo()->setCurrentIndex(2); // só advertências
    EXPECT_EQ(f->filtro()->rowCount(), 0);
    f->filtroTipo()->setCurrentIndex(0);
    f->imprimir();
    EXPECT_EQ(ui->previas, 1);
    EXPECT_GT(ui->bytesImpressos, 0);

    // O achado de leiaute abre o visor na linha e no campo dele, destacado.
    int linhaLeiaute = -1;
    for (int r = 0; r < f->filtro()->rowCount(); ++r)
        if (f->filtro()->index(r, ModeloAchados::Campo).data().toString() == QLatin1String("UNIDADE"))
            linhaLeiaute = r;
    ASSERT_GE(linhaLeiaute, 0);
    f->grade()->selectRow(linhaLeiaute);
    EXPECT_TRUE(f->memo()->toPlainText().contains(QStringLiteral("Campo numérico")));
    VisorCampos* v = f->visualizarCampos();
    ASSERT_NE(v, nullptr);
    ModeloCampos* m = v->modelo();
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("UNIDADE"));
    EXPECT_EQ(m->headerData(1, Qt::Vertical, Qt::DisplayRole).toInt(), 2); // o número da linha
    const int unidade = m->coluna(QStringLiteral("UNIDADE"));
    EXPECT_EQ(v->grade()->currentIndex(), m->index(0, unidade));
    EXPECT_EQ(m->index(0, unidade).data().toString(), QStringLiteral("02 101"));
    EXPECT_TRUE(m->index(0, unidade).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(m->index(0, unidade).data(Qt::ToolTipRole).toString().contains(QStringLiteral("Campo numérico")));
    EXPECT_FALSE(m->index(1, unidade).data(Qt::BackgroundRole).isValid());
    // O CR que falta é da linha inteira: fica no número da linha.
    EXPECT_TRUE(m->headerData(1, Qt::Vertical, Qt::BackgroundRole).isValid());
    EXPECT_TRUE(m->headerData(1, Qt::Vertical, Qt::ToolTipRole).toString().contains(QStringLiteral("só com LF")));
    EXPECT_FALSE(m->headerData(0, Qt::Vertical, Qt::BackgroundRole).isValid());

    // A busca vai à próxima célula com o texto e dá a volta; texto que não há: a mensagem.
    v->busca()->setText(QStringLiteral("211110100"));
    Q_EMIT v->busca()->returnPressed();
    EXPECT_EQ(v->grade()->currentIndex().column(), m->coluna(QStringLiteral("BALCO")));
    EXPECT_EQ(v->grade()->currentIndex().data().toString().trimmed(), QStringLiteral("211110100"));
    EXPECT_FALSE(v->buscar(QStringLiteral("não está no arquivo")));
}

TEST_F(JanelaConferencia, EnsaioDeUmGrupoNaoPodeSerEnviado)
{
    // Ensaio só do CONTÁBIL: a conferência não diz "nada a corrigir"; a grade traz a advertência
    // com os grupos que faltam, e a nota do ensaio aparece com o filtro "todos".
    Instalacao inst;
    prepararMarco(inst);
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = geracaoDeMarco(p, inst);
    for (int i : {0, 2, 3})
        g->grupo(i)->setChecked(false);
    g->ensaio()->setChecked(true);
    g->BtnOkClick();
    esperarGeracao(g);
    g->findChild<QPushButton*>(QStringLiteral("botaoConferirRemessa"))->click();
    ASSERT_EQ(janelas<FrmConferir>(p).size(), 1);
    FrmConferir* f = janelas<FrmConferir>(p).first();
    ASSERT_TRUE(f->esperarConferencia());
    EXPECT_FALSE(f->resumo()->text().contains(QStringLiteral("Nada a corrigir"))) << f->resumo()->text().toStdString();
    QStringList vistos;
    for (const Achado& a : f->filtro()->visiveis())
        vistos.append(a.descricao);
    ASSERT_EQ(vistos.size(), 1) << vistos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("ORÇAMENTO, EXECUÇÃO ORÇAMENTÁRIA, ATOS JURÍDICOS"))) << vistos[0].toStdString();
    f->filtroTipo()->setCurrentIndex(f->filtroTipo()->count() - 1);
    bool nota = false;
    for (const Achado& a : f->filtro()->visiveis())
        nota = nota || (a.gravidade == Gravidade::Nota && a.descricao.startsWith(QStringLiteral("Ensaio: o diário não foi travado.")));
    EXPECT_TRUE(nota);
}

TEST_F(JanelaConferencia, ConferenciaNumaThreadComBarraECancelar)
{
    // A conferência não prende a janela: volta logo, com a barra e o "Cancelar" à vista; o
    // cancelamento devolve a janela ao repouso e o resultado que chega depois é descartado.
    Instalacao inst;
    prepararMarco(inst);
    inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("MOVCONMENSAL")});
    FrmConferir f;
    f.pasta()->setText(inst.destino());
    f.show();
    f.conferir();
    EXPECT_TRUE(f.conferindo());
    EXPECT_TRUE(f.barraConferencia()->isVisible());
    EXPECT_TRUE(f.botaoCancelarConferencia()->isVisible());
    f.botaoCancelarConferencia()->click();
    EXPECT_FALSE(f.conferindo());
    EXPECT_FALSE(f.barraConferencia()->isVisible());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(f.resultado().legivel); // o da conferência cancelada não entrou
    EXPECT_TRUE(f.resumo()->text().startsWith(QStringLiteral("Conferência cancelada"))) << f.resumo()->text().toStdString();

    f.conferir();
    ASSERT_TRUE(f.esperarConferencia());
    EXPECT_TRUE(f.resultado().legivel);
    EXPECT_EQ(f.resultado().arquivos.size(), 1);
    EXPECT_FALSE(f.barraConferencia()->isVisible());
}

TEST_F(JanelaConferencia, VisorPeloBotaoEPeloMenuDaListaDuploCliqueAbreOEditor)
{
    Instalacao inst;
    prepararMarco(inst);
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = geracaoDeMarco(p, inst);
    g->BtnOkClick();
    esperarGeracao(g);
    QTreeView* lista = g->arquivos();
    ASSERT_EQ(g->modeloArquivos()->rowCount(), 1);
    const QModelIndex item = g->modeloArquivos()->index(0, 0);

    // O botão, sem linha selecionada, pede a seleção; com ela, abre o visor do arquivo.
    auto* camposBotao = g->findChild<QPushButton*>(QStringLiteral("botaoVisualizarCampos"));
    ASSERT_NE(camposBotao, nullptr);
    lista->setCurrentIndex({});
    camposBotao->click();
    EXPECT_TRUE(janelas<VisorCampos>(p).isEmpty());
    EXPECT_TRUE(ui->mensagens.last().contains(QStringLiteral("Selecione na lista")));
    lista->setCurrentIndex(item);
    camposBotao->click();
    ASSERT_EQ(janelas<VisorCampos>(p).size(), 1);
    EXPECT_EQ(janelas<VisorCampos>(p).first()->modelo()->rowCount(), 2);
    EXPECT_EQ(janelas<VisorCampos>(p).first()->windowTitle(), QStringLiteral("Campos de movconmensal.rem"));

    // O menu de contexto da linha: "Visualizar campos".
    QStringList acoes;
    QTimer::singleShot(0, [&acoes] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            acoes.append(a->text());
        menu->actions().first()->trigger();
        menu->close();
    });
    Q_EMIT lista->customContextMenuRequested(lista->visualRect(item).center());
    EXPECT_EQ(acoes, (QStringList{QStringLiteral("Visualizar campos"), QStringLiteral("Conferir remessa")}));
    EXPECT_EQ(janelas<VisorCampos>(p).size(), 2);

    // O duplo clique continua abrindo o arquivo no editor, sem visor novo.
    Q_EMIT lista->doubleClicked(item);
    EXPECT_EQ(ui->abertos, QStringList{QDir::toNativeSeparators(inst.destino() + QStringLiteral("/movconmensal.rem"))});
    EXPECT_EQ(janelas<VisorCampos>(p).size(), 2);
}

TEST_F(JanelaConferencia, BarraLateralAbreAPastaDaUltimaGeracaoEAComparacao)
{
    Instalacao inst;
    prepararMarco(inst);
    FrmPrincipal p;
    p.definirModulo(&inst.dm());
    FrmGerar* g = geracaoDeMarco(p, inst);
    g->BtnOkClick();
    esperarGeracao(g);

    // A remessa "anterior": a mesma, com uma linha a menos.
    QTemporaryDir anterior;
    QFile::copy(inst.destino() + QStringLiteral("/REMESSA.json"), anterior.filePath(QStringLiteral("REMESSA.json")));
    QFile de(inst.destino() + QStringLiteral("/movconmensal.rem"));
    ASSERT_TRUE(de.open(QIODevice::ReadOnly));
    QFile para(anterior.filePath(QStringLiteral("movconmensal.rem")));
    ASSERT_TRUE(para.open(QIODevice::WriteOnly));
    para.write(de.readLine());
    para.close();

    QPushButton* botao = nullptr;
    for (QPushButton* b : p.barraLateral()->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Conferir Remessa"))
            botao = b;
    ASSERT_NE(botao, nullptr);
    botao->click();
    ASSERT_EQ(janelas<FrmConferir>(p).size(), 1);
    FrmConferir* f = janelas<FrmConferir>(p).first();
    ASSERT_TRUE(f->esperarConferencia());
    EXPECT_EQ(QDir::fromNativeSeparators(f->pasta()->text()), inst.destino() + QLatin1Char('/'));
    EXPECT_TRUE(f->resultado().legivel);

    f->anterior()->setText(anterior.path());
    f->conferir();
    ASSERT_TRUE(f->esperarConferencia());
    ASSERT_TRUE(f->abas()->isTabVisible(1));
    QTableWidget* c = f->comparacao();
    ASSERT_GE(c->rowCount(), 3);
    EXPECT_EQ(c->item(0, 0)->text(), QStringLiteral("movconmensal.rem"));
    EXPECT_EQ(c->item(0, 1)->text(), QStringLiteral("linhas"));
    EXPECT_EQ(c->item(0, 2)->text(), QStringLiteral("1"));
    EXPECT_EQ(c->item(0, 3)->text(), QStringLiteral("2"));
    EXPECT_EQ(c->item(0, 4)->text(), QStringLiteral("+100,0% *"));
}

} // namespace
