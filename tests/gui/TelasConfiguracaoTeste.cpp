// As telas de configuração sobre uma instalação real, na plataforma offscreen: a relação das
// receitas da suíte com os códigos do TCE (grade, relacionamento automático, pesquisa F3,
// DELETE, confirmação numa transação, recusa) e a unidade orçamentária padrão das entidades
// (gravação só da linha alterada, tamanho do campo, alteração concorrente de outro usuário).
// No fim, os arquivos de receita da geração seguinte usam o que as telas gravaram.
#include "apoio/Instalacao.h"
#include "app/gui/FrmPrincipal.h"
#include "ui/Interacao.h"
#include "screens/FrmConfigREC.h"
#include "screens/FrmEntidade.h"
#include "screens/FrmPesqRec.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace xanto;
using namespace xanto::telas;
using teste::Instalacao;

namespace {

struct Caixa {
    QString titulo;
    gui::Icone icone;
    QString texto;
};

class InteracaoTeste : public gui::Interacao {
public:
    QList<Caixa> caixas;
    int encerramentos = 0;
    void mensagem(QWidget*, const QString& titulo, gui::Icone icone, const QString& texto) override
    {
        caixas.append({titulo, icone, texto});
    }
    bool pergunta(QWidget*, const QString&, const QString&, bool) override { return false; }
    QString escolherPasta(QWidget*, const QString&) override { return {}; }
    void visualizarImpressao(QWidget*, const QString&, const std::function<void(QPrinter*)>&, const QString&) override {}
    bool abrirEndereco(const QString&) override { return true; }
    bool abrirArquivo(const QString&) override { return true; }
    bool iniciarPrograma(const QString&, const QStringList&) override { return true; }
    void encerrarPrograma() override { ++encerramentos; }
};

const QString kAviso = QStringLiteral("Finalizado. \rPorem nem todas as Contas foram parametrizadas por conter vários registros a "
                                      "definir.\rLocalize-as e defina manualmente!");
const QString kTodas = QStringLiteral("Todas as Contas foram Parametrizadas com Sucesso!");

void tecla(QWidget* w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Valor de uma coluna na base (nullopt = nulo), lido por outra conexão.
std::optional<QString> naBase(Instalacao& inst, const QString& sql, const QVariant& chave)
{
    db::Cursor c = inst.base().consultar(sql, {chave});
    if (!c.proximo() || c.nulo(0))
        return std::nullopt;
    return c.texto(0);
}

std::optional<QString> codTce(Instalacao& inst, const char* codre)
{
    return naBase(inst, QStringLiteral("SELECT COD_TCE FROM RECTAB WHERE CODRE = ?"), QString::fromUtf8(codre));
}

std::optional<QString> unidade(Instalacao& inst, int empresa)
{
    return naBase(inst, QStringLiteral("SELECT CODLO_TCE FROM TABEMPRESA WHERE EMPRESA = ?"), empresa);
}

class TelaConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto nova = std::make_unique<InteracaoTeste>();
        ui = nova.get();
        gui::definirInteracao(std::move(nova));
    }
    void TearDown() override { gui::definirInteracao(nullptr); }

    QStringList textos() const
    {
        QStringList t;
        for (const Caixa& c : ui->caixas)
            t.append(c.texto);
        return t;
    }

    InteracaoTeste* ui = nullptr;
};

// ------------------------------------------------------------------------------ receitas

// Receitas da suíte e suas fichas.
void prepararReceitas(Instalacao& inst)
{
    const char* receitas[][3] = {
        {"1112.02.00", "IPTU", nullptr},                      // um código do TCE começa por 11120200
        {"1113.05.00", "ISSQN", "1113050000"},                // já relacionada
        {"1721.01.02", "FPM", nullptr},                       // duas fichas
        {"1922.99.00", "Outras restituições", nullptr},       // dois códigos começam por 19229900
        {"1999.99.99", "Receita sem par no TCE", nullptr},    // nenhum
        {"2188.10.01", "INSS retido", nullptr},               // só ficha extraorçamentária
        {"9511.12.50", "Dedução IRRF", nullptr},              // dedução: fora da tela
    };
    for (const auto& r : receitas)
        inst.sql(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE, COD_TCE) VALUES (?, ?, ?)"),
                 {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), r[2] ? QVariant(QString::fromUtf8(r[2])) : QVariant()});
    const char* fichas[] = {"1, '1112.02.00', 'N'", "2, '1721.01.02', 'N'", "10, '1721.01.02', 'N'", "4, '1113.05.00', 'N'",
                            "5, '1999.99.99', 'N'", "6, '1922.99.00', 'N'", "7, '9511.12.50', 'N'", "8, '2188.10.01', 'S'"};
    for (const char* f : fichas)
        inst.sql(QStringLiteral("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA) VALUES (%1, 1)").arg(QString::fromUtf8(f)));
    inst.sql(QStringLiteral("INSERT INTO RECEIT (NLANC, FICHA, VAREC, DTLAN) VALUES (1, 1, 10.00, '2016-03-05')"));
}

// Registros que a conexão do módulo de dados (a das telas) já atualizou, pelo monitoramento do
// servidor: uma receita gravada duas vezes contaria duas.
int atualizacoes(Instalacao& inst)
{
    // As tabelas de monitoramento são uma foto por transação: uma transação nova a cada contagem.
    db::Transacao t = inst.dm().Conexao().iniciarTransacao(db::Isolamento::LeituraConfirmada, true);
    db::Cursor c = t.consultar(
        QStringLiteral("SELECT R.MON$RECORD_UPDATES FROM MON$ATTACHMENTS A JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                       "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    return c.proximo() ? c.texto(0).toInt() : -1;
}

// Linha da tabela da tela com o código e a ficha.
qsizetype linha(TFrmConfigREC& tela, const char* codre, int ficha = 0)
{
    const TabelaPendente& t = tela.CdsConfigRec();
    for (qsizetype l = 0; l < t.linhas(); ++l)
        if (t.texto(l, u"CODRE") == QString::fromUtf8(codre) && (ficha == 0 || t.texto(l, u"FICHA").toInt() == ficha))
            return l;
    ADD_FAILURE() << "sem linha " << codre;
    return -1;
}

QString codigoNaTela(TFrmConfigREC& tela, const char* codre, int ficha = 0)
{
    return tela.CdsConfigRec().texto(linha(tela, codre, ficha), u"COD_TCE");
}

QStringList coluna(const QAbstractItemModel* m, int c)
{
    QStringList r;
    for (int l = 0; l < m->rowCount(); ++l)
        r.append(m->index(l, c).data().toString());
    return r;
}

// Lista do tribunal da própria instalação, com aspas, "%" e código com pontos.
void gravarListaPropria(Instalacao& inst)
{
    const char* linhas[][2] = {
        {"1112020000", "IMPOSTO PREDIAL E TERRITORIAL URBANA"},
        {"1112080000", "IMPOSTO SOBRE TRANSMISSÃO - ITBI"},
        {"1122900001", "TAXA D'ÁGUA E ESGOTO"},
        {"1722010100", "COTA-PARTE DE 25% DO ICMS"},
        {"1.7.2.1.01.02", "COTA-PARTE DO FPM"},
    };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                                 "<FIELD attrname=\"RECEITA\" fieldtype=\"string\" WIDTH=\"20\"/><FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"200\"/>"
                                 "<FIELD attrname=\"NIVEL\" fieldtype=\"string\" WIDTH=\"1\"/><FIELD attrname=\"REC_SUPERIOR\" fieldtype=\"string\" WIDTH=\"20\"/>"
                                 "</FIELDS><PARAMS/></METADATA><ROWDATA>\n");
    for (const auto& l : linhas)
        xml += QStringLiteral("<ROW RECEITA=\"%1\" NOME=\"%2\" NIVEL=\"5\" REC_SUPERIOR=\"\"/>\n")
                   .arg(QString::fromUtf8(l[0]), QString::fromUtf8(l[1]));
    xml += QStringLiteral("</ROWDATA></DATAPACKET>\n");
    QFile f(inst.pastaTabdef() + QStringLiteral("/AM_RECEITAS_2015.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml.toUtf8());
}

TEST_F(TelaConfig, ReceitasGradeSemDeducoesNemExtraorcamentarias)
{
    Instalacao inst;
    prepararReceitas(inst);
    TFrmConfigREC tela(inst.dm());
    tela.FormShow();
    const QAbstractItemModel* m = tela.ordem();
    EXPECT_EQ(coluna(m, 1), (QStringList{"1112.02.00", "1113.05.00", "1721.01.02", "1721.01.02", "1922.99.00", "1999.99.99"}));
    EXPECT_EQ(coluna(m, 0), (QStringList{"", "1113050000", "", "", "", ""}));
    EXPECT_EQ(coluna(m, 2).first(), QStringLiteral("IPTU"));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Receita TCE"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Descrição da Receita"));
    EXPECT_EQ(tela.CdsConfigRec().texto(linha(tela, "1112.02.00"), u"TEM_LANC"), QStringLiteral("S"));
    EXPECT_EQ(tela.CdsConfigRec().texto(linha(tela, "1113.05.00"), u"TEM_LANC"), QStringLiteral("N"));
    EXPECT_EQ(tela.listaTce().quantidade(), 39);

    // Cores: registro ímpar, par e a linha selecionada.
    EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(218, 218, 197));
    EXPECT_EQ(m->index(1, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(249, 249, 247));
    EXPECT_EQ(tela.grade()->palette().color(QPalette::Highlight), QColor(255, 182, 108));

    // Título da coluna: a ficha ordena pelo número; a descrição (buscada no cadastro) também ordena.
    Q_EMIT tela.grade()->horizontalHeader()->sectionClicked(3);
    EXPECT_EQ(coluna(m, 3), (QStringList{"1", "2", "4", "5", "6", "10"}));
    EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(218, 218, 197));
    Q_EMIT tela.grade()->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(coluna(m, 2).first(), QStringLiteral("FPM"));
}

TEST_F(TelaConfig, ReceitasRelacionamentoAutomatico)
{
    Instalacao inst;
    prepararReceitas(inst);
    TFrmConfigREC tela(inst.dm());
    tela.FormShow();
    tela.BtnRelacionarClick();

    struct Caso {
        const char* codre;
        int ficha;
        const char* codigo;
    };
    const Caso casos[] = {
        {"1112.02.00", 0, "1112020000"},  // um só código do TCE começa pelos oito algarismos
        {"1113.05.00", 0, "1113050000"},  // já tinha código: intocada
        {"1721.01.02", 2, "1721010200"},  // as duas fichas da receita
        {"1721.01.02", 10, "1721010200"},
        {"1922.99.00", 0, ""},            // dois códigos: fica para o contador
        {"1999.99.99", 0, ""},            // nenhum
    };
    for (const Caso& c : casos)
        EXPECT_EQ(codigoNaTela(tela, c.codre, c.ficha), QString::fromUtf8(c.codigo)) << c.codre << "/" << c.ficha;
    ASSERT_EQ(ui->caixas.size(), 1);
    EXPECT_EQ(ui->caixas[0].titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(ui->caixas[0].icone, gui::Icone::Aviso);
    EXPECT_EQ(ui->caixas[0].texto, kAviso);
    EXPECT_FALSE(codTce(inst, "1112.02.00").has_value()); // nada gravado antes de confirmar

    // O contador define as que restaram; a segunda passada não acha mais nada vazio.
    for (const char* codre : {"1922.99.00", "1999.99.99"}) {
        tela.irPara(linha(tela, codre));
        tela.EscolherReceita({QStringLiteral("1990990000"), {}, {}, {}});
    }
    ui->caixas.clear();
    tela.BtnRelacionarClick();
    EXPECT_EQ(textos(), QStringList{kTodas});

    ui->caixas.clear();
    const int antes = atualizacoes(inst);
    tela.BtnConfirmarClick();
    ASSERT_EQ(ui->caixas.size(), 1);
    EXPECT_EQ(ui->caixas[0].titulo, QString());
    EXPECT_EQ(ui->caixas[0].texto, QStringLiteral("Salvo com sucesso!"));
    EXPECT_EQ(codTce(inst, "1112.02.00"), QStringLiteral("1112020000"));
    EXPECT_EQ(codTce(inst, "1721.01.02"), QStringLiteral("1721010200"));
    EXPECT_EQ(codTce(inst, "1999.99.99"), QStringLiteral("1990990000"));
    EXPECT_EQ(codTce(inst, "1113.05.00"), QStringLiteral("1113050000"));
    EXPECT_FALSE(codTce(inst, "2188.10.01").has_value());
    // Quatro receitas mudaram (o FPM com duas fichas): quatro registros atualizados, e a receita
    // que já tinha código não é gravada.
    EXPECT_EQ(atualizacoes(inst) - antes, 4);
    EXPECT_EQ(tela.ultimasGravadas(), 4);
    EXPECT_FALSE(tela.CdsConfigRec().temPendentes());

    // Sem pendências: commit e a mesma mensagem, nada gravado.
    ui->caixas.clear();
    tela.BtnConfirmarClick();
    EXPECT_EQ(textos(), QStringList{"Salvo com sucesso!"});
    EXPECT_EQ(atualizacoes(inst) - antes, 4);
}

TEST_F(TelaConfig, ReceitasPesquisaF3FiltraComoTexto)
{
    Instalacao inst;
    prepararReceitas(inst);
    gravarListaPropria(inst);
    TFrmConfigREC tela(inst.dm());
    tela.FormShow();
    tela.irPara(linha(tela, "1112.02.00"));
    tecla(tela.grade(), Qt::Key_F3);
    const QList<Tfrm_pesq_rec*> janelas = tela.findChildren<Tfrm_pesq_rec*>();
    ASSERT_EQ(janelas.size(), 1);
    QPointer<Tfrm_pesq_rec> pesquisa = janelas[0];
    EXPECT_TRUE(pesquisa->isVisible());
    EXPECT_FALSE(pesquisa->isModal());
    EXPECT_EQ(pesquisa->windowTitle(), QStringLiteral("Pesquisa da Receita do TCE"));
    EXPECT_EQ(pesquisa->localizar()->maxLength(), 150);
    // Os cinco primeiros algarismos da receita da linha atual já filtram.
    EXPECT_EQ(pesquisa->localizar()->text(), QStringLiteral("11120"));
    EXPECT_EQ(coluna(pesquisa->filtro(), 0), (QStringList{"1112020000", "1112080000"}));

    struct Caso {
        const char* texto;
        QStringList receitas;
    };
    const QStringList todas{"1.7.2.1.01.02", "1112020000", "1112080000", "1122900001", "1722010100"};
    const Caso casos[] = {
        {"", todas},
        {"   ", todas},
        {"imposto", {"1112020000", "1112080000"}}, // descrição, sem distinção de maiúsculas
        {"D'ÁGUA", {"1122900001"}},                // aspas simples são texto
        {"'", {"1122900001"}},
        {"25%", {"1722010100"}},                   // "%" é texto, não curinga
        {"%", {"1722010100"}},
        {"%'", {}},
        {"_", {}},
        {"' OR '1'='1", {}},
        {".01.", {"1.7.2.1.01.02"}},
    };
    for (const Caso& c : casos) {
        pesquisa->localizar()->setText(QString::fromUtf8(c.texto));
        QStringList achadas = coluna(pesquisa->filtro(), 0);
        achadas.sort();
        EXPECT_EQ(achadas, c.receitas) << c.texto;
    }

    // ENTER na grade: o código só com os algarismos vai para as duas fichas do FPM (linha atual).
    tela.irPara(linha(tela, "1721.01.02", 10));
    pesquisa->localizar()->setText(QStringLiteral("FPM"));
    pesquisa->grade()->setCurrentIndex(pesquisa->filtro()->index(0, 0));
    tecla(pesquisa->grade(), Qt::Key_Return);
    EXPECT_EQ(codigoNaTela(tela, "1721.01.02", 2), QStringLiteral("17210102"));
    EXPECT_EQ(codigoNaTela(tela, "1721.01.02", 10), QStringLiteral("17210102"));
    EXPECT_TRUE(pesquisa->isVisible()); // continua aberta

    // Do campo de busca, sem ir à grade: a seta desce uma linha e o ENTER confirma a dela.
    pesquisa->localizar()->clear();
    pesquisa->grade()->setCurrentIndex(pesquisa->filtro()->index(0, 0));
    ASSERT_GT(pesquisa->filtro()->rowCount(), 1);
    tecla(pesquisa->localizar(), Qt::Key_Down);
    EXPECT_EQ(pesquisa->grade()->currentIndex().row(), 1);
    QString segunda = pesquisa->filtro()->index(1, 0).data().toString();
    segunda.remove(QLatin1Char('.'));
    tecla(pesquisa->localizar(), Qt::Key_Return);
    EXPECT_EQ(codigoNaTela(tela, "1721.01.02", 10), segunda);
    pesquisa->localizar()->setText(QStringLiteral("FPM"));
    pesquisa->grade()->setCurrentIndex(pesquisa->filtro()->index(0, 0));
    tecla(pesquisa->localizar(), Qt::Key_Enter);
    EXPECT_EQ(codigoNaTela(tela, "1721.01.02", 10), QStringLiteral("17210102"));
    EXPECT_TRUE(pesquisa->isVisible());

    // Título da coluna ordena a grade da pesquisa.
    pesquisa->localizar()->clear();
    Q_EMIT pesquisa->grade()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(pesquisa->filtro()->index(0, 1).data().toString(), QStringLiteral("COTA-PARTE DE 25% DO ICMS"));

    // ESC fecha e libera a janela.
    tecla(pesquisa, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pesquisa.isNull());

    const int antes = atualizacoes(inst);
    tela.BtnConfirmarClick();
    EXPECT_EQ(codTce(inst, "1721.01.02"), QStringLiteral("17210102"));
    EXPECT_EQ(atualizacoes(inst) - antes, 1); // duas fichas, uma gravação
}

TEST_F(TelaConfig, ReceitasDeleteApagaSoCodigoPreenchido)
{
    Instalacao inst;
    prepararReceitas(inst);
    TFrmConfigREC tela(inst.dm());
    tela.FormShow();
    struct Caso {
        const char* codre;
        bool pendente;
    };
    const Caso casos[] = {{"1112.02.00", false}, {"1113.05.00", true}};
    for (const Caso& c : casos) {
        tela.irPara(linha(tela, c.codre));
        tecla(tela.grade(), Qt::Key_Delete);
        EXPECT_TRUE(codigoNaTela(tela, c.codre).isEmpty()) << c.codre;
        EXPECT_EQ(tela.CdsConfigRec().alterada(linha(tela, c.codre)), c.pendente) << c.codre;
    }
    const int antes = atualizacoes(inst);
    tela.BtnConfirmarClick();
    EXPECT_FALSE(codTce(inst, "1113.05.00").has_value());
    EXPECT_EQ(atualizacoes(inst) - antes, 1);
}

TEST_F(TelaConfig, ReceitasRecusaDesfazTudoEMantemPendente)
{
    Instalacao inst;
    prepararReceitas(inst);
    TFrmConfigREC tela(inst.dm());
    tela.FormShow();
    // Um código mais longo que a coluna (18) é recusado pela base; o outro seria aceito.
    tela.irPara(linha(tela, "1112.02.00"));
    tela.EscolherReceita({QStringLiteral("1.2.3.4.5.6.7.8.9.0.1.2.3.4.5.6.7.8.9.0"), {}, {}, {}});
    tela.irPara(linha(tela, "1999.99.99"));
    tela.EscolherReceita({QStringLiteral("1990990000"), {}, {}, {}});
    tela.BtnConfirmarClick();
    ASSERT_EQ(ui->caixas.size(), 2);
    EXPECT_TRUE(ui->caixas[0].texto.startsWith(QStringLiteral("Ocorreram Problemas...\r"))) << ui->caixas[0].texto.toStdString();
    EXPECT_EQ(ui->caixas[0].titulo, QStringLiteral("Erro"));
    EXPECT_EQ(ui->caixas[1].titulo, QStringLiteral("Erro"));
    EXPECT_EQ(ui->caixas[1].texto, QStringLiteral("Erro ao Gravar o Registro!"));
    EXPECT_FALSE(codTce(inst, "1112.02.00").has_value());
    EXPECT_FALSE(codTce(inst, "1999.99.99").has_value()); // desfeita com o rollback
    EXPECT_EQ(tela.CdsConfigRec().pendentes().size(), 2);  // nada se perde: dá para corrigir e confirmar

    tela.irPara(linha(tela, "1112.02.00"));
    tela.EscolherReceita({QStringLiteral("1112020000"), {}, {}, {}});
    ui->caixas.clear();
    tela.BtnConfirmarClick();
    EXPECT_EQ(textos(), QStringList{"Salvo com sucesso!"});
    EXPECT_EQ(codTce(inst, "1112.02.00"), QStringLiteral("1112020000"));
    EXPECT_EQ(codTce(inst, "1999.99.99"), QStringLiteral("1990990000"));
}

TEST_F(TelaConfig, ReceitasFecharDescartaEListaAusenteFalha)
{
    Instalacao inst;
    prepararReceitas(inst);
    const int antes = atualizacoes(inst);
    {
        TFrmConfigREC tela(inst.dm());
        tela.FormShow();
        tela.BtnRelacionarClick();
        // Esc na grade não fecha a tela nem perde o relacionamento ainda não confirmado.
        tela.show();
        tecla(tela.grade(), Qt::Key_Escape);
        EXPECT_TRUE(tela.isVisible());
        tela.BtnFecharClick();
        EXPECT_EQ(tela.result(), QDialog::Rejected);
    }
    EXPECT_FALSE(codTce(inst, "1112.02.00").has_value());
    EXPECT_EQ(atualizacoes(inst), antes);

    QFile::remove(inst.pastaTabdef() + QStringLiteral("/AM_RECEITAS_2015.xml"));
    TFrmConfigREC tela(inst.dm());
    EXPECT_THROW(tela.FormShow(), Erro);
}

// ------------------------------------------------------------------------------ entidades

qsizetype linhaEntidade(TFrmEntidade& tela, int empresa)
{
    for (qsizetype l = 0; l < tela.dados().linhas(); ++l)
        if (tela.dados().texto(l, u"EMPRESA").toInt() == empresa)
            return l;
    ADD_FAILURE() << "sem entidade " << empresa;
    return -1;
}

QModelIndex celulaUnidade(TFrmEntidade& tela, int empresa)
{
    return tela.ordem()->mapFromSource(tela.modelo()->index(int(linhaEntidade(tela, empresa)), 2));
}

// Fichas de despesa do exercício nas unidades dadas (seis algarismos: poder, órgão, unidade).
void fichasNasUnidades(Instalacao& inst, const QStringList& unidades)
{
    int ficha = 9000;
    for (const QString& u : unidades)
        inst.sql(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (?, 1, ?, ?, ?)"),
                 {++ficha, u.mid(0, 2), u.mid(2, 2), u.mid(4, 2)});
}

TEST_F(TelaConfig, EntidadeGravaSoALinhaAlterada)
{
    Instalacao inst;
    fichasNasUnidades(inst, {QStringLiteral("010101"), QStringLiteral("010102")});
    TFrmEntidade tela(inst.dm());
    tela.FormShow();
    ASSERT_EQ(tela.ordem()->rowCount(), 2);
    EXPECT_EQ(tela.ordem()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Unid. Orç. Padrão"));
    EXPECT_EQ(tela.modelo()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 128));
    EXPECT_EQ(tela.ordem()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(239, 239, 230));
    EXPECT_EQ(tela.ordem()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(247, 247, 239));
    EXPECT_EQ(tela.grade()->palette().color(QPalette::Highlight), QColor(247, 222, 156));
    // Só a unidade se edita.
    EXPECT_FALSE(tela.ordem()->setData(tela.ordem()->index(0, 1), QStringLiteral("OUTRO NOME")));
    EXPECT_FALSE(tela.ordem()->flags(tela.ordem()->index(0, 0)) & Qt::ItemIsEditable);

    // A Câmara (nome acentuado, unidade nula) e depois uma troca sobre o valor já gravado.
    for (const char* valor : {"010101", "010102"}) {
        ui->caixas.clear();
        ASSERT_TRUE(tela.ordem()->setData(celulaUnidade(tela, 2), QString::fromUtf8(valor)));
        tela.BtnOKClick();
        ASSERT_EQ(ui->caixas.size(), 1) << valor;
        EXPECT_EQ(ui->caixas[0].titulo, QStringLiteral("Atenção"));
        EXPECT_EQ(ui->caixas[0].texto, QStringLiteral("Alteração Salva Com Sucesso!"));
        EXPECT_EQ(unidade(inst, 2), QString::fromUtf8(valor));
        EXPECT_FALSE(unidade(inst, 1).has_value());
    }

    // Sem alterações: commit e a mesma mensagem.
    ui->caixas.clear();
    tela.BtnOKClick();
    EXPECT_EQ(textos(), QStringList{"Alteração Salva Com Sucesso!"});
    EXPECT_EQ(tela.errosGravacao(), 0);
}

TEST_F(TelaConfig, EntidadeUnidadeDeSeisCaracteresSemLinhaNova)
{
    Instalacao inst;
    TFrmEntidade tela(inst.dm());
    tela.FormShow();
    const QModelIndex celula = celulaUnidade(tela, 1);
    EXPECT_FALSE(tela.ordem()->setData(celula, QStringLiteral("1234567")));
    EXPECT_TRUE(tela.dados().texto(linhaEntidade(tela, 1), u"CODLO_TCE").isEmpty());

    // Pelo editor da grade: o sétimo caractere não entra; "&OK" grava o que está em edição.
    tela.show();
    tela.grade()->setCurrentIndex(celula);
    tela.grade()->edit(celula);
    auto* editor = qobject_cast<QLineEdit*>(tela.grade()->indexWidget(celula));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 6);
    editor->clear();
    editor->insert(QStringLiteral("1234567"));
    EXPECT_EQ(editor->text(), QStringLiteral("123456"));
    tela.BtnOKClick();
    EXPECT_EQ(unidade(inst, 1), QStringLiteral("123456"));

    // Seta para baixo na última linha não cria entidade.
    tela.grade()->setCurrentIndex(tela.ordem()->index(tela.ordem()->rowCount() - 1, 2));
    tecla(tela.grade(), Qt::Key_Down);
    EXPECT_EQ(tela.ordem()->rowCount(), 2);
    EXPECT_EQ(tela.grade()->currentIndex().row(), 1);

    // Esc (como "&Voltar") fecha sem gravar.
    ASSERT_TRUE(tela.ordem()->setData(celulaUnidade(tela, 2), QStringLiteral("999999")));
    tecla(&tela, Qt::Key_Escape);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(tela.result(), QDialog::Rejected);
    EXPECT_FALSE(unidade(inst, 2).has_value());
}

TEST_F(TelaConfig, EntidadeUnidadeQueNaoEDeSeisAlgarismosEhRecusadaESemFichaAvisa)
{
    Instalacao inst;
    fichasNasUnidades(inst, {QStringLiteral("020101")});
    TFrmEntidade tela(inst.dm());
    tela.FormShow();
    // Letras ou menos de seis algarismos: nada gravado (nem a outra entidade), a edição fica.
    for (const char* ruim : {"ABC12", "02010", "0201A1"}) {
        ui->caixas.clear();
        ASSERT_TRUE(tela.ordem()->setData(celulaUnidade(tela, 1), QString::fromUtf8(ruim)));
        ASSERT_TRUE(tela.ordem()->setData(celulaUnidade(tela, 2), QStringLiteral("020101")));
        tela.BtnOKClick();
        ASSERT_EQ(ui->caixas.size(), 1) << ruim;
        EXPECT_EQ(ui->caixas[0].icone, gui::Icone::Erro);
        EXPECT_TRUE(ui->caixas[0].texto.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(ruim)))) << ui->caixas[0].texto.toStdString();
        EXPECT_FALSE(ui->caixas[0].texto.contains(QStringLiteral("Sucesso")));
        EXPECT_FALSE(unidade(inst, 1).has_value());
        EXPECT_FALSE(unidade(inst, 2).has_value());
        EXPECT_EQ(celulaUnidade(tela, 1).data().toString(), QString::fromUtf8(ruim));
    }
    // Seis algarismos que nenhuma ficha usa: grava e avisa qual; a que tem ficha não aparece.
    ui->caixas.clear();
    ASSERT_TRUE(tela.ordem()->setData(celulaUnidade(tela, 1), QStringLiteral("990101")));
    tela.BtnOKClick();
    ASSERT_EQ(ui->caixas.size(), 1);
    EXPECT_EQ(ui->caixas[0].icone, gui::Icone::Aviso);
    EXPECT_TRUE(ui->caixas[0].texto.startsWith(QStringLiteral("Alteração Salva Com Sucesso!")));
    EXPECT_TRUE(ui->caixas[0].texto.contains(QStringLiteral("990101")));
    EXPECT_FALSE(ui->caixas[0].texto.contains(QStringLiteral("020101")));
    EXPECT_EQ(unidade(inst, 1), QStringLiteral("990101"));
    EXPECT_EQ(unidade(inst, 2), QStringLiteral("020101"));

    // Em branco: a entidade fica sem unidade padrão, sem recusa.
    ui->caixas.clear();
    ASSERT_TRUE(tela.ordem()->setData(celulaUnidade(tela, 1), QString()));
    tela.BtnOKClick();
    EXPECT_EQ(textos(), QStringList{"Alteração Salva Com Sucesso!"});
    EXPECT_FALSE(unidade(inst, 1).has_value());
}

TEST_F(TelaConfig, EntidadeAlteradaPorOutroUsuarioCancelaTudo)
{
    Instalacao inst;
    TFrmEntidade tela(inst.dm());
    tela.FormShow();
    // Outro usuário muda o nome da prefeitura depois que a tela leu as entidades.
    inst.sql(QStringLiteral("UPDATE TABEMPRESA SET NOME = 'PREFEITURA MUNICIPAL DE OUTRO NOME' WHERE EMPRESA = 1"));
    ASSERT_TRUE(tela.ordem()->setData(celulaUnidade(tela, 1), QStringLiteral("020101")));
    ASSERT_TRUE(tela.ordem()->setData(celulaUnidade(tela, 2), QStringLiteral("010101")));
    tela.BtnOKClick();

    ASSERT_EQ(ui->caixas.size(), 1); // só a recusa; nenhuma mensagem de sucesso
    EXPECT_EQ(ui->caixas[0].titulo, QStringLiteral("Erro"));
    EXPECT_EQ(ui->caixas[0].texto, QStringLiteral("Ocorreram Problemas...\r") + RegistroAlteradoPorOutro);
    EXPECT_EQ(tela.errosGravacao(), 1);
    EXPECT_FALSE(tela.dados().temPendentes());
    EXPECT_EQ(celulaUnidade(tela, 1).data().toString(), QString());
    EXPECT_EQ(celulaUnidade(tela, 2).data().toString(), QString());
    EXPECT_FALSE(unidade(inst, 1).has_value());
    EXPECT_FALSE(unidade(inst, 2).has_value()); // a outra entidade também foi desfeita
    EXPECT_EQ(ui->encerramentos, 0);
}

// ------------------------------------------------------------------------------ barra lateral e arquivos

TEST_F(TelaConfig, ReceitaEEntidadeAbertasPelaBarraLateral)
{
    Instalacao inst;
    prepararReceitas(inst);
    gui::FrmPrincipal p;
    p.definirModulo(&inst.dm());
    p.definirTelaReceitas([&inst](QWidget* pai) { abrirTelaReceitas(inst.dm(), pai); });
    p.definirTelaEntidades([&inst](QWidget* pai) { abrirTelaEntidades(inst.dm(), pai); });
    struct Caso {
        const char* botao;
        const char* tela;
    };
    const Caso casos[] = {{"Relacionar Receitas", "xanto::telas::TFrmConfigREC"}, {"Entidades", "xanto::telas::TFrmEntidade"}};
    for (const Caso& c : casos) {
        QPushButton* botao = nullptr;
        for (QPushButton* b : p.barraLateral()->findChildren<QPushButton*>())
            if (b->text().trimmed() == QString::fromUtf8(c.botao))
                botao = b;
        ASSERT_NE(botao, nullptr) << c.botao;
        QString aberta;
        QWidget* pai = nullptr;
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                aberta = QString::fromLatin1(m->metaObject()->className());
                pai = m->parentWidget();
                m->close();
            }
        });
        botao->click();
        EXPECT_EQ(aberta, QString::fromUtf8(c.tela));
        EXPECT_EQ(pai, &p);
    }
    EXPECT_TRUE(ui->caixas.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.findChildren<QDialog*>().isEmpty()); // liberadas ao fechar
}

TEST_F(TelaConfig, ReceitaArquivosUsamORelacionamentoGravado)
{
    Instalacao inst;
    prepararReceitas(inst);
    inst.sql(QStringLiteral("INSERT INTO RECORC (FICHA, EMPRESA, CODRE, TOTOR) VALUES (1, 1, '1112.02.00', 1500.00)"));
    const QString vazio = QStringLiteral("CÓDIGO DE RECEITA TCE NÃO PODE SER VAZIO. (RECEITA ZORP N° 1112.02.00)");
    {
        auto r = inst.gerar(QStringLiteral("1"), QStringLiteral("01"), {QStringLiteral("PREVISAORECEITA")});
        ASSERT_FALSE(r.log.isEmpty());
        EXPECT_EQ(r.log[0].DESCRICAO, vazio);
        EXPECT_TRUE(inst.linhas(QStringLiteral("previsaoreceita.rem")).isEmpty());
    }
    {
        TFrmConfigREC tela(inst.dm());
        tela.FormShow();
        tela.BtnRelacionarClick();
        tela.BtnConfirmarClick();
    }
    {
        TFrmEntidade tela(inst.dm());
        tela.FormShow();
        ASSERT_TRUE(tela.ordem()->setData(celulaUnidade(tela, 1), QStringLiteral("020101")));
        tela.BtnOKClick();
    }
    auto previsao = inst.gerar(QStringLiteral("1"), QStringLiteral("01"), {QStringLiteral("PREVISAORECEITA")});
    EXPECT_TRUE(previsao.log.isEmpty());
    EXPECT_EQ(inst.linhas(QStringLiteral("previsaoreceita.rem")),
              QStringList{QStringLiteral("020101") + QStringLiteral("1112020000").leftJustified(15) + QStringLiteral("0000000001500.002016")});
    auto lancada = inst.gerar(QStringLiteral("1"), QStringLiteral("03"), {QStringLiteral("RECEITALANCADA")});
    EXPECT_TRUE(lancada.log.isEmpty());
    EXPECT_EQ(inst.linhas(QStringLiteral("receitalancada.rem")),
              QStringList{QStringLiteral("02010100001000001112020000") + QStringLiteral("0000000000010.00201603")});
}

} // namespace
