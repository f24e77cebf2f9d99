/*
 * A dialog that links each revenue code (CODRE in RECTAB) to a code from the TCE revenue list
 * (COD_TCE). FormShow loads that list and fills an in-memory pending table with one row per
 * non-extra ficha, leaving out codes that start with 95. The grid shows that table through a
 * sorting, striped proxy. Edits made by F3 search, Delete or the automatic match only change the
 * pending table, spreading each code to every row with the same CODRE. Confirmar writes one UPDATE
 * per CODRE inside a transaction and rolls everything back on any error.
 */
#include "screens/FrmConfigREC.h"

#include "ui/Icones.h"
#include "ui/Interacao.h"
#include "db/ModuloDados.h"
#include "screens/FrmPesqRec.h"
#include "util/Funcoes.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace xanto::telas {
namespace {

// These names must match the column aliases in sqlRelacao, except kNomre, which abrirLinhas fills
// from a separate RECTAB query.
const QString kCodTce = QStringLiteral("COD_TCE");
const QString kCodre = QStringLiteral("CODRE");
const QString kFicha = QStringLiteral("FICHA");
const QString kNomre = QStringLiteral("nomre");
const QString kTemLanc = QStringLiteral("TEM_LANC");

QString semPontos(const QString& codigo)
{
    return QString(codigo).remove(QLatin1Char('.'));
}

} // namespace

QString TFrmConfigREC::sqlRelacao()
{
    // There is one row per RECDIS ficha, so a CODRE with three fichas appears three times.
    // TEM_LANC is 'S' when RECEIT holds any entry for that ficha, and "order by 2" sorts by codre.
    return QStringList{
        QStringLiteral("SELECT B.ficha, A.codre, A.cod_tce,"),
        QStringLiteral("   CASE WHEN (SELECT COUNT(Z.NLANC) FROM RECEIT Z WHERE Z.FICHA = B.FICHA) > 0 THEN 'S' ELSE 'N' END AS TEM_LANC"),
        QStringLiteral("FROM RECTAB A"),
        QStringLiteral("INNER JOIN RECDIS B ON B.CODRE = A.CODRE"),
        QStringLiteral("WHERE"),
        QStringLiteral("B.extra = 'N' "),
        QStringLiteral("AND SUBSTRING(A.CODRE FROM 1 FOR 2) NOT IN ('95') "),
        QStringLiteral("order by 2"),
    }
        .join(QStringLiteral("\r\n"));
}

// This column order is fixed, and the value list in abrirLinhas must follow it.
TFrmConfigREC::TFrmConfigREC(TDM& dm, QWidget* pai)
    : QDialog(pai), m_dm(dm), m_tabela(QStringList{kCodTce, kCodre, kFicha, kNomre, kTemLanc})
{
    montar();
}

TFrmConfigREC::~TFrmConfigREC() = default;

void TFrmConfigREC::montar()
{
    setObjectName(QStringLiteral("FrmConfigREC"));
    setWindowTitle(QStringLiteral("Configurar Receitas (ZORP x TCE)"));
    setModal(true);
    resize(900, 560);

    auto* v = new QVBoxLayout(this);
    v->addWidget(gui::rotuloTitulo(QStringLiteral("Configurar Receitas (ZORP x TCE)"), 1.3));

    // Only four columns are shown; TEM_LANC stays in the table without a grid column.
    m_modelo = new ModeloTabela(m_tabela,
                                {
                                    {kCodTce, QStringLiteral("Receita TCE")},
                                    {kCodre, QStringLiteral("Código Receita")},
                                    {kNomre, QStringLiteral("Descrição da Receita")},
                                    {kFicha, QStringLiteral("Ficha"), false, 0, true},
                                },
                                this);
    m_ordem = new OrdemZebrada(corImparReceitas(), corParReceitas(), this);
    m_ordem->setSourceModel(m_modelo);
    m_grade = new GradeDados(corSelecaoReceitas());
    m_grade->setModel(m_ordem);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->ordenarPeloTitulo(m_ordem);
    // Column 2 is the description, the third entry in the model's list, and it takes the spare
    // width.
    m_grade->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_grade->setColumnWidth(0, 130);
    m_grade->setColumnWidth(1, 120);
    // Returning true consumes the key. Errors from the search or the clear are handled by
    // gui::protegido instead of escaping the key handler.
    m_grade->aoTeclar = [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_F3) {
            gui::protegido(this, [this] { Pesquisar(); });
            return true;
        }
        if (e->key() == Qt::Key_Delete) {
            gui::protegido(this, [this] { ApagarCodigo(); });
            return true;
        }
        return false;
    };
    v->addWidget(m_grade, 1);

    v->addWidget(new QLabel(
        QStringLiteral("     F3 - Pesquisa uma Conta de Receita do TCE. / DELETE - Apaga o Código da Receita do TCE selecionada.")));

    auto* botoes = new QHBoxLayout;
    m_relacionar = new QPushButton(QStringLiteral("Fazer Relacionamento Automático"));
    m_confirmar = new QPushButton(QStringLiteral("Confirmar"));
    m_fechar = new QPushButton(QStringLiteral("Fechar"));
    for (QPushButton* b : {m_relacionar, m_confirmar, m_fechar})
        b->setAutoDefault(false);
    botoes->addWidget(m_relacionar);
    botoes->addStretch(1);
    botoes->addWidget(m_confirmar);
    botoes->addWidget(m_fechar);
    v->addLayout(botoes);

    connect(m_relacionar, &QPushButton::clicked, this, [this] { gui::protegido(this, [this] { BtnRelacionarClick(); }); });
    connect(m_confirmar, &QPushButton::clicked, this, [this] { gui::protegido(this, [this] { BtnConfirmarClick(); }); });
    connect(m_fechar, &QPushButton::clicked, this, [this] { gui::protegido(this, [this] { BtnFecharClick(); }); });
}

void TFrmConfigREC::FormShow()
{
    // Must run before Pesquisar or BtnRelacionarClick use the list held in m_lista.
    m_lista = ListaReceitasTce::carregar();
    abrirLinhas();
}

void TFrmConfigREC::abrirLinhas()
{
    // A descrição vem do cadastro de receitas, pelo código.
    QHash<QString, QString> descricoes;
    {
        // This cursor lives only inside the block, so its lifetime ends before the second query
        // opens.
        db::Cursor c = m_dm.Conexao().consultar(QStringLiteral("select nomre, codre from rectab"));
        while (c.proximo())
            descricoes.insert(c.texto(1), c.texto(0));
    }
    TabelaPendente tabela(m_tabela.campos());
    db::Cursor c = m_dm.Conexao().consultar(sqlRelacao());
    const int iFicha = c.indice(kFicha), iCodre = c.indice(kCodre), iCod = c.indice(kCodTce), iLanc = c.indice(kTemLanc);
    // A null becomes an invalid QVariant, and any other value becomes its text.
    auto valor = [&c](int i) { return c.nulo(i) ? QVariant() : QVariant(c.texto(i)); };
    while (c.proximo()) {
        const QString codre = c.texto(iCodre);
        // A code with no RECTAB description gets an empty string from QHash::value.
        tabela.acrescentar({valor(iCod), codre, valor(iFicha), descricoes.value(codre), valor(iLanc)});
    }
    // The table is swapped inside redefinir, so attached views are reset around the change.
    m_modelo->redefinir([&] { m_tabela = std::move(tabela); });
    m_aberta = true;
    if (m_ordem->rowCount() > 0)
        m_grade->setCurrentIndex(m_ordem->index(0, 0));
}

qsizetype TFrmConfigREC::linhaAtual() const
{
    const QModelIndex i = m_grade->currentIndex();
    // Maps the proxy row back to the pending table's row, because sorting changes the visible
    // order. Returns -1 when there is no current cell.
    return i.isValid() ? m_ordem->mapToSource(i).row() : -1;
}

void TFrmConfigREC::irPara(qsizetype linha)
{
    const QModelIndex i = m_ordem->mapFromSource(m_modelo->index(int(linha), 0));
    if (i.isValid())
        m_grade->setCurrentIndex(i);
}

void TFrmConfigREC::definirCodigo(qsizetype linha, const QString& codigo)
{
    // As outras fichas da mesma receita mostram o mesmo código: é um registro só em RECTAB.
    const QString codre = m_tabela.texto(linha, kCodre);
    const int campo = m_tabela.indiceCampo(kCodTce);
    // For example, when one CODRE has fichas 10 and 11, choosing a code on ficha 10 also sets it
    // on 11. An empty code is stored as null, and only rows that definir reports as changed notify
    // the model.
    for (qsizetype l = 0; l < m_tabela.linhas(); ++l)
        if (m_tabela.texto(l, kCodre) == codre && m_tabela.definir(l, campo, codigo.isEmpty() ? QVariant() : QVariant(codigo)))
            m_modelo->linhaAlterada(l);
}

Tfrm_pesq_rec* TFrmConfigREC::Pesquisar()
{
    const qsizetype linha = linhaAtual();
    // The search window is non-modal and deletes itself on close. If carregar throws, it is
    // deleted here and the error is passed on.
    auto* pesquisa = new Tfrm_pesq_rec(this);
    pesquisa->setAttribute(Qt::WA_DeleteOnClose);
    try {
        pesquisa->carregar();
    } catch (...) {
        delete pesquisa;
        throw;
    }
    // The QPointer becomes null if this dialog is destroyed first, so a late choice is ignored.
    QPointer<TFrmConfigREC> tela(this);
    pesquisa->aoEscolher = [tela](const ReceitaTce& r) {
        if (tela)
            tela->EscolherReceita(r);
    };
    // The search starts from the first five digits of the current row's CODRE, without dots.
    pesquisa->localizar()->setText(linha >= 0 ? semPontos(m_tabela.texto(linha, kCodre)).left(5) : QString());
    pesquisa->show();
    return pesquisa;
}

void TFrmConfigREC::EscolherReceita(const ReceitaTce& receita)
{
    // The choice applies to the row that is current when it is made, not the row that was current
    // when the search opened.
    const qsizetype linha = linhaAtual();
    if (linha >= 0)
        definirCodigo(linha, OnlyDigit(receita.RECEITA));
}

void TFrmConfigREC::ApagarCodigo()
{
    const qsizetype linha = linhaAtual();
    if (linha >= 0 && !m_tabela.texto(linha, kCodTce).trimmed().isEmpty())
        definirCodigo(linha, QString());
}

void TFrmConfigREC::BtnRelacionarClick()
{
    if (!m_aberta)
        abrirLinhas();
    if (m_ordem->rowCount() > 0)
        m_grade->setCurrentIndex(m_ordem->index(0, 0));

    // Cada receita sem código procura, na lista do tribunal, os códigos que começam pelos oito
    // primeiros algarismos dela; só uma resposta única é aceita.
    bool restou = false;
    for (qsizetype l = 0; l < m_tabela.linhas(); ++l) {
        if (!m_tabela.texto(l, kCodTce).trimmed().isEmpty())
            continue;
        // A CODRE shorter than eight digits gives a shorter prefix that matches more codes, and an
        // empty one matches every entry.
        const QString prefixo = semPontos(m_tabela.texto(l, kCodre)).left(8);
        const ReceitaTce* achada = nullptr;
        int achadas = 0;
        for (const ReceitaTce& r : m_lista.receitas())
            if (r.RECEITA.startsWith(prefixo)) {
                achada = &r;
                // Counting stops at the second match because only a unique match is accepted.
                if (++achadas > 1)
                    break;
            }
        if (achadas == 1)
            definirCodigo(l, OnlyDigit(achada->RECEITA));
        else
            restou = true;
    }
    if (restou)
        gui::mostrar(this, QStringLiteral("Atenção"), gui::Icone::Aviso,
                     QStringLiteral("Finalizado. \rPorem nem todas as Contas foram parametrizadas por conter vários registros a "
                                    "definir.\rLocalize-as e defina manualmente!"));
    else
        gui::mostrar(this, QStringLiteral("Atenção"), gui::Icone::Informacao,
                     QStringLiteral("Todas as Contas foram Parametrizadas com Sucesso!"));
}

void TFrmConfigREC::BtnConfirmarClick()
{
    db::Transacao transacao = m_dm.Conexao().iniciarTransacao();
    int erros = 0;
    m_ultimasGravadas = 0;
    if (m_tabela.temPendentes()) {
        // Uma atualização por receita, localizada só pelo código (as fichas não são gravadas).
        QSet<QString> gravadas;
        const ResultadoGravacao r = aplicarPendencias(
            m_tabela, transacao,
            [&gravadas](const TabelaPendente& t, qsizetype linha) -> std::optional<ComandoGravacao> {
                const QString codre = t.texto(linha, kCodre);
                // Only the first row of each CODRE produces an UPDATE, because the code is stored
                // once per CODRE.
                if (gravadas.contains(codre))
                    return std::nullopt;
                gravadas.insert(codre);
                const QString codigo = t.texto(linha, kCodTce);
                return ComandoGravacao{QStringLiteral("UPDATE RECTAB SET COD_TCE = ? WHERE CODRE = ?"),
                                       {codigo.isEmpty() ? QVariant() : QVariant(codigo), codre}};
            },
            [](qsizetype, const QString& erro) { reportarRecusa(erro); });
        erros = r.erros;
        m_ultimasGravadas = r.gravadas;
    }
    if (erros > 0) {
        // Nada foi gravado: as alterações continuam pendentes para uma nova tentativa.
        transacao.rollback();
        m_ultimasGravadas = 0;
        gui::mostrar(this, QStringLiteral("Erro"), gui::Icone::Erro, QStringLiteral("Erro ao Gravar o Registro!"));
        return;
    }
    transacao.commit();
    // The pending marks are cleared only after the commit, so a failed save keeps them.
    m_tabela.confirmarAlteracoes();
    gui::mostrar(this, QString(), gui::Icone::Informacao, QStringLiteral("Salvo com sucesso!"));
}

void TFrmConfigREC::BtnFecharClick()
{
    reject();
}

void TFrmConfigREC::keyPressEvent(QKeyEvent* e)
{
    // Escape is swallowed, so the dialog closes only through Fechar.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void abrirTelaReceitas(TDM& dm, QWidget* pai)
{
    TFrmConfigREC tela(dm, pai);
    // FormShow loads the rows before the dialog shows, and exec blocks until it closes.
    tela.FormShow();
    tela.exec();
}

} // namespace xanto::telas
