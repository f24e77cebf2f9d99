#include "screens/FrmEntidade.h"

#include "ui/Icones.h"
#include "ui/Interacao.h"
#include "db/ModuloDados.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace xanto::telas {

TFrmEntidade::TFrmEntidade(TDM& dm, QWidget* pai) : QDialog(pai), m_dm(dm)
{
    montar();
}

TFrmEntidade::~TFrmEntidade() = default;

void TFrmEntidade::montar()
{
    setObjectName(QStringLiteral("FrmEntidade"));
    setWindowTitle(QStringLiteral("Entidades"));
    setModal(true);
    resize(720, 420);

    auto* v = new QVBoxLayout(this);
    v->addWidget(gui::rotuloTitulo(QStringLiteral("  Relacionamento de Unidades Orçamentárias por Entidade"), 1.3));

    m_modelo = new ModeloTabela(m_tabela,
                                {
                                    {QStringLiteral("EMPRESA"), QStringLiteral("Empresa"), false, 0, true},
                                    {QStringLiteral("NOME"), QStringLiteral("Descrição da Unidade")},
                                    {QStringLiteral("CODLO_TCE"), QStringLiteral("Unid. Orç. Padrão"), true, 6},
                                },
                                this);
    m_modelo->definirCorTitulo(0, QColor(255, 255, 128));
    m_ordem = new OrdemZebrada(QColor(239, 239, 230), QColor(247, 247, 239), this);
    m_ordem->setSourceModel(m_modelo);
    m_grade = new GradeDados(QColor(247, 222, 156));
    m_grade->setModel(m_ordem);
    m_grade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grade->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grade->setColumnWidth(0, 80);
    m_grade->setColumnWidth(2, 130);
    v->addWidget(m_grade, 1);

    auto* botoes = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("&OK"));
    m_voltar = new QPushButton(QStringLiteral("&Voltar"));
    m_ok->setAutoDefault(false);
    m_voltar->setAutoDefault(false);
    botoes->addStretch(1);
    botoes->addWidget(m_ok);
    botoes->addWidget(m_voltar);
    v->addLayout(botoes);

    connect(m_ok, &QPushButton::clicked, this, [this] { gui::protegido(this, [this] { BtnOKClick(); }); });
    connect(m_voltar, &QPushButton::clicked, this, [this] { gui::protegido(this, [this] { BtnVoltarClick(); }); });
}

void TFrmEntidade::FormShow()
{
    TabelaPendente tabela;
    db::Cursor c = m_dm.Conexao().consultar(QStringLiteral("select * from TABEMPRESA"));
    tabela.carregar(c);
    m_modelo->redefinir([&] { m_tabela = std::move(tabela); });
    if (m_ordem->rowCount() > 0)
        m_grade->setCurrentIndex(m_ordem->index(0, m_modelo->coluna(u"CODLO_TCE")));
}

void TFrmEntidade::BtnOKClick()
{
    m_grade->gravarEdicao();
    db::Transacao transacao = m_dm.Conexao().iniciarTransacao();
    m_erros = 0;
    if (m_tabela.temPendentes()) {
        const ResultadoGravacao r = aplicarPendencias(
            m_tabela, transacao,
            [](const TabelaPendente& t, qsizetype linha) -> std::optional<ComandoGravacao> {
                return atualizacaoOtimista(t, linha, QStringLiteral("TABEMPRESA"), {QStringLiteral("EMPRESA"), QStringLiteral("NOME")});
            },
            [](qsizetype, const QString& erro) { reportarRecusa(erro); });
        m_erros = r.erros;
    }
    if (m_erros > 0) {
        // Cada recusa já foi mostrada: a grade volta aos valores gravados, sem outra mensagem.
        const QModelIndex atual = m_ordem->mapToSource(m_grade->currentIndex());
        m_modelo->redefinir([this] { m_tabela.cancelarAlteracoes(); });
        if (atual.isValid())
            m_grade->setCurrentIndex(m_ordem->mapFromSource(m_modelo->index(atual.row(), atual.column())));
        transacao.rollback();
        return;
    }
    transacao.commit();
    m_tabela.confirmarAlteracoes();
    gui::mostrar(this, QStringLiteral("Atenção"), gui::Icone::Informacao, QStringLiteral("Alteração Salva Com Sucesso!"));
}

void TFrmEntidade::BtnVoltarClick()
{
    reject();
}

void abrirTelaEntidades(TDM& dm, QWidget* pai)
{
    TFrmEntidade tela(dm, pai);
    tela.FormShow();
    tela.exec();
}

} // namespace xanto::telas
