// A janela de geração: a preparação, o início da geração e o seu desfecho, o cancelamento e o
// fechamento.
#include "app/gui/FrmGerar.h"

#include "app/gui/ExecucaoGeracao.h"
#include "config/Caminhos.h"
#include "config/TrataErros.h"
#include "db/ModuloDados.h"
#include "engine/Partida.h"
#include "ui/Icones.h"
#include "ui/Interacao.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace xanto::gui {

FrmGerar::FrmGerar(TDM& dm, QWidget* pai) : QWidget(pai), m_dm(dm)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Gerador de Arquivos E-CONTAS"));
    setWindowIcon(iconePrograma());
    montar();
}

FrmGerar::~FrmGerar()
{
    // Fechar o programa no meio de uma geração: o destrutor da execução para e espera a thread.
    delete m_execucao;
}

void FrmGerar::FormShow()
{
    mostrarAbaLog(false);
    m_abas->setTabVisible(m_abas->indexOf(m_abaSql), false);
    m_abas->setCurrentIndex(0);
    if (QFileInfo::exists(juntar(pastaPrograma(), QStringLiteral("tce_debug.config"))) ||
        QFileInfo::exists(QStringLiteral("C:\\QUORVANE\\ZORP_8\\tce_debug.config")))
        m_abas->setTabVisible(m_abas->indexOf(m_abaSql), true);

    m_dm.reabrirCliente();
    m_entidades->clear();
    {
        auto cur = m_dm.Conexao().consultar(QStringLiteral("SELECT * FROM TABEMPRESA"));
        while (cur.proximo()) {
            const QString codigo = cur.texto(u"EMPRESA").trimmed();
            m_entidades->addItem(QStringLiteral("%1 - %2").arg(codigo.toLongLong(), 3, 10, QLatin1Char('0')).arg(cur.texto(u"nome").toUpper()),
                                 codigo);
        }
    }
    // Por último: as posições guardadas no XANTOPARAM.INI continuam apontando as mesmas entidades.
    if (m_entidades->count() > 0)
        m_entidades->addItem(QStringLiteral("Todas as entidades"), QStringLiteral("todas"));
    m_entidades->setCurrentIndex(m_entidades->count() > 0 ? 0 : -1);
    m_meses->setCurrentIndex(0);
    lerParametros();
    try {
        limparCodigosTceVazios(m_dm);
    } catch (const ErroBloqueio& e) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Aviso, e.mensagem());
    }
    CkOrcamClick();
}

void FrmGerar::BtnAbreClick()
{
    const QString escolhida = interacao().escolherPasta(this, m_pasta->text().trimmed());
    if (escolhida.isEmpty())
        return;
    QString p = QDir::toNativeSeparators(escolhida);
    if (!p.endsWith(separadorLocal()))
        p += separadorLocal();
    m_pasta->setText(p);
}

void FrmGerar::fecharMoldura()
{
    if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget()))
        moldura->close();
    else
        close();
}

void FrmGerar::BtnCancelClick()
{
    if (!m_execucao) {
        // Sem geração, "Cancelar" fecha a janela inteira: a moldura do MDI não fica vazia.
        fecharMoldura();
        return;
    }
    // Durante a geração o botão para: o comando em andamento no banco é cancelado e a janela
    // volta ao repouso quando a thread da geração termina (aoTerminar).
    m_execucao->parar();
    m_cancelar->setEnabled(false);
    m_rotuloGeral->setText(QStringLiteral("Parando a geração..."));
}

bool FrmGerar::perguntarCancelamento(bool fecharDepois)
{
    if (!m_execucao)
        return true;
    if (!m_execucao->paradaPedida() &&
        !interacao().pergunta(this, QStringLiteral("Atenção"), QStringLiteral("Deseja cancelar a geração em andamento?"), true))
        return false;
    // A geração terminou enquanto a pergunta estava aberta: o "Sim" tardio não vale mais (nem
    // para fechar a janela, que é o que o cancelar faz sem geração, nem para fechar a principal
    // no fim de uma geração que já acabou).
    if (!m_execucao)
        return false;
    if (fecharDepois)
        m_fecharAoTerminar = true;
    BtnCancelClick();
    return true;
}

bool FrmGerar::eventFilter(QObject* alvo, QEvent* e)
{
    // A descrição e o "Como Resolver" dividem a largura da grade, com o número da linha logo
    // depois: numa tela de 1024x600 o que importa fica à vista sem rolar para o lado (o grupo, a
    // data e a hora ficam à direita; a entrada inteira está no painel de baixo).
    if (alvo == m_grade->viewport() && e->type() == QEvent::Resize) {
        const int antes = m_grade->columnWidth(ModeloLog::Msg) + m_grade->columnWidth(ModeloLog::Arquivo) +
                          m_grade->columnWidth(ModeloLog::Registro);
        const int texto = std::clamp((m_grade->viewport()->width() - antes) / 2, 200, 480);
        m_grade->setColumnWidth(ModeloLog::Descricao, texto);
        m_grade->setColumnWidth(ModeloLog::Resolver, texto);
    }
    // A altura da lista muda com o número de colunas: fora do próprio evento de tamanho, para a
    // aba que rola acompanhar a altura nova.
    if (alvo == m_lista->viewport() && e->type() == QEvent::Resize && !m_ajustePendente) {
        m_ajustePendente = true;
        QTimer::singleShot(0, this, [this] {
            m_ajustePendente = false;
            ajustarColunasEscolha();
        });
    }
    return QWidget::eventFilter(alvo, e);
}

void FrmGerar::closeEvent(QCloseEvent* e)
{
    if (m_execucao) {
        // A janela não fecha no meio de uma geração: pergunta; no "Sim" a geração para e a janela
        // fecha quando ela terminar de parar.
        e->ignore();
        perguntarCancelamento(true);
        return;
    }
    QWidget::closeEvent(e);
}

void FrmGerar::BtnOkClick()
{
    if (m_execucao)
        return; // uma geração por vez
    m_dm.reabrirCliente();
    m_abas->setCurrentIndex(0);
    mostrarAbaLog(false);
    m_contaErros->setText(QStringLiteral("..."));
    m_errosIgnorados->setText(QStringLiteral("..."));
    m_modeloLog->definir({});
    m_memo->clear();
    {
        const QSignalBlocker b(m_filtroArquivo);
        m_filtroArquivo->clear();
        m_filtroArquivo->addItem(QStringLiteral("TODOS"));
        // O log de uma geração nova começa como foi registrado: sem ordem nem filtro da anterior.
        const QSignalBlocker bt(m_filtroTipo);
        m_filtroTipo->setCurrentIndex(2);
    }
    aplicarFiltroLog();
    m_filtro->sort(-1);
    m_grade->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // A grade volta ao começo: as colunas da mensagem à vista, não as da geração anterior.
    m_grade->horizontalScrollBar()->setValue(0);
    m_grade->scrollToTop();

    if (m_entidades->currentIndex() < 0) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Informacao, QStringLiteral("Selecione uma Entidade."));
        return;
    }
    if (m_pasta->text().trimmed().isEmpty() || !QFileInfo(m_pasta->text()).isDir()) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Aviso, QStringLiteral("Local onde o Arquivo será gerado Inexistente!"));
        BtnAbreClick();
        return;
    }
    const GruposEscolhidos grupos{m_grupos[0]->isChecked(), m_grupos[1]->isChecked(), m_grupos[2]->isChecked(), m_grupos[3]->isChecked()};
    if (arquivosEscolhidos(m_escolhaArquivos, grupos, m_dm.cliente().mexer.trimmed()).isEmpty()) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Aviso, MensagemNadaEscolhido);
        return;
    }
    gravarParametros();

    // Tudo o que a geração usa é copiado agora: mexer na escolha durante a geração não muda nada,
    // e a thread da geração não toca na conexão do módulo de dados.
    OpcoesGeracao opcoes;
    opcoes.empresa = m_entidades->currentData().toString();
    opcoes.mes = m_meses->currentText().left(2);
    opcoes.destino = m_pasta->text();
    opcoes.grupos = grupos;
    opcoes.ensaio = m_ensaio->isChecked();
    opcoes.exercicio = m_dm.cliente().mexer;
    opcoes.conexao = m_dm.Conexao().parametros();
    const EscolhaArquivos escolha(m_escolhaArquivos);
    // "Todas as entidades": as da lista, na ordem da lista, cada uma na sua subpasta.
    const bool lote = opcoes.empresa == QLatin1String("todas");
    OpcoesLote opcoesLote;
    if (lote) {
        for (int i = 0; i < m_entidades->count(); ++i) {
            const QString codigo = m_entidades->itemData(i).toString();
            if (codigo == QLatin1String("todas"))
                continue;
            const QString texto = m_entidades->itemText(i);
            opcoesLote.entidades.append({QString::number(codigo.toLongLong()), texto.mid(texto.indexOf(QStringLiteral(" - ")) + 3)});
        }
        opcoesLote.mes = opcoes.mes;
        opcoesLote.destino = opcoes.destino;
        opcoesLote.grupos = opcoes.grupos;
        opcoesLote.ensaio = opcoes.ensaio;
        opcoesLote.exercicio = opcoes.exercicio;
        opcoesLote.conexao = opcoes.conexao;
    }

    m_remessaLog.pasta = opcoes.destino;
    m_remessaLog.mes = QStringLiteral("%1-%2").arg(opcoes.mes, opcoes.exercicio->trimmed());
    m_remessaLog.entidade = lote ? QStringLiteral("todas") : m_entidades->currentText().left(3);
    m_remessaLog.texto = (lote ? QStringLiteral("Todas as entidades") : QStringLiteral("Entidade ") + m_entidades->currentText()) +
                         QStringLiteral(", mês de referência %1/%2").arg(opcoes.mes, opcoes.exercicio->trimmed());
    m_selecao->setEnabled(false);
    m_ok->setEnabled(false);
    m_cancelar->setEnabled(true);
    m_modeloArquivos->limpar();
    m_modeloArquivos->definirFundoAdvertencia(palette().button());
    m_arquivos->setRootIsDecorated(lote);
    m_linhaEntidade = QPersistentModelIndex();
    m_entidadeAtual.clear();
    m_contadoresEntidade = {};
    m_contadoresAnteriores = {};
    for (int c = 0; c < 6; ++c)
        m_arquivos->setColumnWidth(c, m_arquivos->header()->sectionSizeHint(c));
    m_sql->clear();
    m_contasFora->setVisible(false);
    m_arquivosFeitos = 0;
    m_arquivosPrevistos = arquivosPrevistos(escolha, opcoes.grupos, opcoes.exercicio->trimmed(), m_busca);
    if (lote)
        m_arquivosPrevistos *= int(opcoesLote.entidades.size());
    m_barraGeral->setRange(0, std::max(1, m_arquivosPrevistos));
    m_barraGeral->setValue(0);
    m_valorGeral = 0;
    m_rotuloGeral->setText(QStringLiteral("Arquivo 0 de %1").arg(m_arquivosPrevistos));
    m_painelGeral->setVisible(true);
    m_fecharAoTerminar = false;

    m_execucao = lote ? new ExecucaoGeracao(m_dm, escolha, std::move(opcoesLote), m_busca, this)
                      : new ExecucaoGeracao(m_dm, escolha, std::move(opcoes), m_busca, this);
    const auto fila = Qt::QueuedConnection;
    connect(m_execucao, &ExecucaoGeracao::iniciouEntidade, this, &FrmGerar::aoIniciarEntidade, fila);
    connect(m_execucao, &ExecucaoGeracao::terminouEntidade, this, &FrmGerar::aoTerminarEntidade, fila);
    connect(m_execucao, &ExecucaoGeracao::criouArquivo, this, &FrmGerar::aoCriarArquivo, fila);
    connect(m_execucao, &ExecucaoGeracao::leuRegistros, this, &FrmGerar::aoLerRegistros, fila);
    connect(m_execucao, &ExecucaoGeracao::fechouArquivo, this, &FrmGerar::aoFecharArquivo, fila);
    connect(m_execucao, &ExecucaoGeracao::registrouLog, this, &FrmGerar::aoRegistrarLog, fila);
    connect(m_execucao, &ExecucaoGeracao::executouSql, this, &FrmGerar::aoExecutarSql, fila);
    connect(m_execucao, &ExecucaoGeracao::terminada, this, [this] { protegido(this, [this] { aoTerminar(); }); }, fila);
    Q_EMIT geracaoIniciada();
    m_execucao->iniciar();
}

void FrmGerar::aoTerminar()
{
    if (!m_execucao)
        return;
    // A thread já terminou (o sinal é o último que ela manda): a execução sai de cena e a janela
    // volta ao repouso antes de qualquer caixa de mensagem.
    std::unique_ptr<ExecucaoGeracao> execucao(m_execucao);
    m_execucao = nullptr;
    const ResultadoGeracao r = execucao->resultado();
    const bool lote = execucao->ehLote();
    const ResultadoLote rl = execucao->resultadoLote();
    const std::exception_ptr erro = execucao->erro();
    execucao.reset();
    // "Deseja cancelar...?" ainda aberta: não se aplica mais, sai antes da caixa do desfecho.
    interacao().desistirPerguntas(this);

    if (m_barraAtual && m_linhaAtual.isValid())
        m_arquivos->setIndexWidget(celulaDaBarra(), nullptr);
    m_barraAtual = nullptr;
    m_linhaAtual = QPersistentModelIndex();
    m_selecao->setEnabled(true);
    m_ok->setEnabled(true);
    m_cancelar->setEnabled(true);
    m_relogioGeral->stop();
    m_barraGeral->setValue(m_valorGeral);
    m_rotuloGeral->setText(QStringLiteral("%1 de %2 arquivo(s)").arg(m_arquivosFeitos).arg(m_arquivosPrevistos));
    Q_EMIT geracaoTerminada();

    if (m_fecharAoTerminar) {
        // O contador pediu para fechar: a geração parou, a janela fecha sem mais perguntas.
        fecharMoldura();
        return;
    }
    mostrarContasSemLeiaute();
    // Parada ou erro: o log que a geração chegou a registrar fica à vista.
    const bool temLog = m_modeloLog->rowCount() > 0;
    if (erro) {
        mostrarAbaLog(temLog);
        std::rethrow_exception(erro); // o tratador único mostra em português
    }
    if (lote) {
        aoTerminarLote(rl);
        return;
    }
    switch (r.desfecho) {
    case Desfecho::Erros:
        mostrar(this, r.titulo, Icone::Erro, r.mensagem);
        mostrarAbaLog(true);
        m_abas->setCurrentWidget(m_abaLog);
        if (m_filtro->rowCount() > 0) {
            m_grade->selectRow(0);
            m_grade->setCurrentIndex(m_filtro->index(0, ModeloLog::Descricao));
        }
        break;
    case Desfecho::Advertencias:
        mostrar(this, r.titulo, Icone::Aviso, r.mensagem);
        mostrarAbaLog(true);
        break;
    case Desfecho::Sucesso:
        mostrar(this, r.titulo, Icone::Informacao, r.mensagem);
        mostrarAbaLog(true);
        break;
    case Desfecho::Cancelado:
        mostrarAbaLog(temLog);
        mostrar(this, r.titulo, Icone::Informacao, r.mensagem);
        break;
    case Desfecho::SemTrava:
        mostrar(this, r.titulo, Icone::Aviso, r.mensagem);
        mostrarAbaLog(true);
        break;
    }
}

} // namespace xanto::gui
