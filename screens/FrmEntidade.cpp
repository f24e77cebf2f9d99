/*
 * Edits the default budget unit of each entity in TABEMPRESA and saves the edits in one
 * transaction. FormShow loads the rows into a TabelaPendente shown through ModeloTabela,
 * OrdemZebrada and GradeDados. BtnOKClick first rejects malformed units without touching the
 * database. It then sends the pending rows as optimistic updates and either rolls back and
 * discards every edit, or commits and warns about units that no expense record uses.
 */
#include "screens/FrmEntidade.h"

#include "ui/Icones.h"
#include "ui/Interacao.h"
#include "db/ModuloDados.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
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

    // Only the CODLO_TCE column is flagged editable, and its six-character limit matches the
    // six-digit unit code that unidadesInvalidas demands.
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
    // The rows are loaded into a local table and swapped in only inside redefinir. If the query or
    // the load throws, m_tabela and the grid keep what they had. The swap also happens inside the
    // model reset, so the field indices are looked up again.
    TabelaPendente tabela;
    db::Cursor c = m_dm.Conexao().consultar(QStringLiteral("select * from TABEMPRESA"));
    tabela.carregar(c);
    m_modelo->redefinir([&] { m_tabela = std::move(tabela); });
    // The cursor starts on the unit column of the first row, so the user can type straight away.
    if (m_ordem->rowCount() > 0)
        m_grade->setCurrentIndex(m_ordem->index(0, m_modelo->coluna(u"CODLO_TCE")));
}

QString TFrmEntidade::nomeEntidade(qsizetype linha) const
{
    // For example, EMPRESA "7" and NOME " Prefeitura " give "007 - Prefeitura". rightJustified
    // only pads, so a longer code is kept whole.
    return m_tabela.texto(linha, u"EMPRESA").rightJustified(3, QLatin1Char('0')) + QStringLiteral(" - ") +
           m_tabela.texto(linha, u"NOME").trimmed();
}

QStringList TFrmEntidade::unidadesInvalidas() const
{
    // A unidade vai nos campos numéricos de seis posições dos arquivos (poder, órgão e unidade):
    // letras ou menos algarismos seriam gravados assim mesmo e o TCE-AM recusaria a remessa.
    static const QRegularExpression seisAlgarismos(QStringLiteral("^[0-9]{6}$"));
    const int campo = m_tabela.indiceCampo(u"CODLO_TCE");
    QStringList problemas;
    for (const qsizetype linha : m_tabela.pendentes()) {
        const QString unidade = m_tabela.valor(linha, campo).toString();
        // Only pending rows whose CODLO_TCE was changed are checked. An empty value is allowed,
        // while "20101" or "02A101" is reported.
        if (m_tabela.alterado(linha, campo) && !unidade.isEmpty() && !seisAlgarismos.match(unidade).hasMatch())
            problemas.append(QStringLiteral("Entidade %1: \"%2\"").arg(nomeEntidade(linha), unidade));
    }
    return problemas;
}

QStringList TFrmEntidade::unidadesSemDotacao(const QList<qsizetype>& linhas)
{
    // Uma unidade que nenhuma ficha de despesa do exercício usa é, quase sempre, um código digitado
    // errado; mas pode ser uma unidade nova, ainda sem dotação: grava e avisa.
    const int campo = m_tabela.indiceCampo(u"CODLO_TCE");
    QStringList semDotacao;
    for (const qsizetype linha : linhas) {
        const QString unidade = m_tabela.valor(linha, campo).toString();
        // Rows whose unit is empty or unchanged skip the query, so there is at most one database
        // lookup per changed unit.
        if (unidade.isEmpty() || !m_tabela.alterado(linha, campo))
            continue;
        db::Cursor c = m_dm.Conexao().consultar(
            QStringLiteral("SELECT FIRST 1 1 FROM DESDIS WHERE TRIM(PODER) || TRIM(ORGAO) || TRIM(UNIDADE) = ?"), {unidade});
        if (!c.proximo())
            semDotacao.append(QStringLiteral("Entidade %1: %2").arg(nomeEntidade(linha), unidade));
    }
    return semDotacao;
}

void TFrmEntidade::BtnOKClick()
{
    // Commits any cell editor that is still open, so the value being typed is part of the pending
    // changes that are checked and saved.
    m_grade->gravarEdicao();
    if (const QStringList invalidas = unidadesInvalidas(); !invalidas.isEmpty()) {
        // Nada é gravado; as edições ficam na grade para o contador corrigir.
        gui::mostrar(this, QStringLiteral("Atenção"), gui::Icone::Erro,
                     QStringLiteral("Unidade orçamentária padrão inválida: nada foi gravado.") + QChar(13) + invalidas.join(QChar(13)) +
                         QChar(13) +
                         QStringLiteral("Informe os seis algarismos da unidade (poder, órgão e unidade, como 020101) ou deixe a célula "
                                        "em branco."));
        return;
    }
    // Computed before the writes start and used only for the warning after a successful commit. It
    // never blocks the save.
    const QStringList semDotacao = unidadesSemDotacao(m_tabela.pendentes());
    db::Transacao transacao = m_dm.Conexao().iniciarTransacao();
    // Reset on every click, so errosGravacao reports this click even when there was nothing
    // pending.
    m_erros = 0;
    if (m_tabela.temPendentes()) {
        const ResultadoGravacao r = aplicarPendencias(
            m_tabela, transacao,
            [](const TabelaPendente& t, qsizetype linha) -> std::optional<ComandoGravacao> {
                // EMPRESA and NOME go into the update's key columns, so a row that someone else
                // changed after the grid read it matches nothing and is reported as a refusal.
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
    // Pending changes are marked as saved only after the commit.
    m_tabela.confirmarAlteracoes();
    if (semDotacao.isEmpty()) {
        gui::mostrar(this, QStringLiteral("Atenção"), gui::Icone::Informacao, QStringLiteral("Alteração Salva Com Sucesso!"));
        return;
    }
    gui::mostrar(this, QStringLiteral("Atenção"), gui::Icone::Aviso,
                 QStringLiteral("Alteração Salva Com Sucesso!") + QString(2, QChar(13)) +
                     QStringLiteral("Nenhuma ficha de despesa do exercício usa esta unidade:") + QChar(13) + semDotacao.join(QChar(13)) +
                     QChar(13) + QStringLiteral("Confira o código: os arquivos levam esta unidade onde o documento não traz a sua."));
}

void TFrmEntidade::BtnVoltarClick()
{
    reject();
}

void abrirTelaEntidades(TDM& dm, QWidget* pai)
{
    // The dialog lives on the stack: it loads before exec and is destroyed when abrirTelaEntidades
    // returns.
    TFrmEntidade tela(dm, pai);
    tela.FormShow();
    tela.exec();
}

} // namespace xanto::telas
