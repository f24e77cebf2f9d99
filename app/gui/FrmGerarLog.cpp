// O log de validação na tela: as entradas que a geração conta, os contadores, o filtro, o visor
// de campos e a impressão; e o SQL de cada arquivo.
#include "app/gui/FrmGerar.h"

#include "app/gui/FrmConferir.h"
#include "app/gui/RelLog.h"
#include "app/gui/VisorCampos.h"
#include "config/Caminhos.h"
#include "engine/Conferencia.h"
#include "engine/Leiaute.h"
#include "ui/Interacao.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

namespace xanto::gui {

// The tab is looked up by its page on every call, so this works wherever the log tab sits; hiding
// it keeps the page and its entries.
void FrmGerar::mostrarAbaLog(bool mostrar)
{
    m_abas->setTabVisible(m_abas->indexOf(m_abaLog), mostrar);
}

void FrmGerar::aoRegistrarLog(const QList<EntradaLog>& entradas, const ContadoresLog& c)
{
    // Each entry is stored with the entity that was current when it arrived, and its file label
    // joins the file filter only once.
    for (const EntradaLog& e : entradas) {
        m_modeloLog->acrescentar(e, m_entidadeAtual);
        const QString arquivo = ModeloLog::arquivoDaEntidade(m_entidadeAtual, e.ARQUIVO);
        if (m_filtroArquivo->findText(arquivo) < 0)
            m_filtroArquivo->addItem(arquivo);
    }
    // The counters received count from zero for the running entity, so they replace the stored
    // ones; aoIniciarEntidade folds them into m_contadoresAnteriores when the next entity starts.
    m_contadoresEntidade = c;
    // The footer shows the batch total: with 3 errors from earlier entities and 2 reported now, it
    // reads 5.
    ContadoresLog total = c;
    total.ErrosGeral += m_contadoresAnteriores.ErrosGeral;
    total.ErroIgnorado += m_contadoresAnteriores.ErroIgnorado;
    aoMostrarContadores(total);
}

void FrmGerar::aoMostrarContadores(const ContadoresLog& c)
{
    // A label changes only when its count is above zero, so a zero keeps the text already shown;
    // exactly 1 takes the singular wording.
    if (c.ErrosGeral > 0)
        m_contaErros->setText(QString::number(c.ErrosGeral) +
                              (c.ErrosGeral > 1 ? QStringLiteral(" Erros Encontrados.") : QStringLiteral(" Erro Encontrado.")));
    if (c.ErroIgnorado > 0)
        m_errosIgnorados->setText(QString::number(c.ErroIgnorado) + (c.ErroIgnorado > 1 ? QStringLiteral(" Erros Ignorados Duplicados.")
                                                                                          : QStringLiteral(" Erro Ignorados Duplicados.")));
}

void FrmGerar::aoExecutarSql(const QString& arquivo, const QString& sql)
{
    // Each file's SQL gets an uppercase header line, a blank line, then the statement and spaced
    // lines that separate it from the next file's block.
    m_sql->appendPlainText(QStringLiteral("--********** ") + arquivo.toUpper() + QStringLiteral(" **********"));
    m_sql->appendPlainText(QStringLiteral(" "));
    m_sql->appendPlainText(sql);
    m_sql->appendPlainText(QStringLiteral(" \n \n "));
}

VisorCampos* FrmGerar::abrirLogNoVisor()
{
    const QModelIndex atual = m_grade->currentIndex();
    if (!atual.isValid()) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Aviso, QStringLiteral("Selecione uma entrada do log."));
        return nullptr;
    }
    // The grid shows the filter's rows, so the index is mapped back to the model row that
    // entradas() and the label and entity lookups use.
    const int linha = m_filtro->mapToSource(atual).row();
    const EntradaLog& e = m_modeloLog->entradas()[linha];
    const QString rotulo = m_modeloLog->arquivo(linha);
    QString caminho = caminhoDoArquivo(e.ARQUIVO, m_modeloLog->entidade(linha));
    // If only the partial-suffixed file exists, the viewer opens that one.
    if (!QFileInfo::exists(caminho) && QFileInfo::exists(caminho + SufixoParcial))
        caminho += SufixoParcial;
    if (!QFileInfo::exists(caminho)) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Aviso,
                QStringLiteral("O arquivo %1 não está mais na pasta %2.").arg(e.ARQUIVO.toLower(), QDir::toNativeSeparators(QFileInfo(caminho).path())) +
                    QChar(13) + QStringLiteral("Gere a remessa de novo para ver a linha apontada pelo log."));
        return nullptr;
    }
    // Todas as entradas do log deste arquivo ficam destacadas no visor, com as do leiaute.
    const Leiaute* leiaute = leiautePorArquivo(e.ARQUIVO);
    // Returns the first layout field, in layout order, whose name follows "CAMPO " in the
    // description; with no layout or no match it is empty.
    const auto campoDe = [leiaute](const QString& descricao) {
        if (leiaute)
            for (const CampoLeiaute& c : leiaute->campos)
                if (descricao.contains(QStringLiteral("CAMPO ") + c.nome))
                    return c.nome;
        return QString();
    };
    // The viewer gets the layout check of the file plus every log entry with the same file label
    // and a record above zero; STATUS "ERRO" becomes an error and anything else a warning.
    QList<Achado> achados = conferirLeiaute(caminho);
    for (int i = 0; i < m_modeloLog->entradas().size(); ++i) {
        const EntradaLog& o = m_modeloLog->entradas()[i];
        if (o.REGISTRO > 0 && m_modeloLog->arquivo(i) == rotulo)
            achados.append({o.STATUS == QLatin1String("ERRO") ? Gravidade::Erro : Gravidade::Advertencia, Origem::Leiaute,
                            QFileInfo(caminho).fileName(), o.REGISTRO, campoDe(o.DESCRICAO), 0, {},
                            QStringLiteral("Log: ") + o.DESCRICAO + QStringLiteral(" - ") + o.RESOLVER});
    }
    // Entries with record 0 open the viewer at record 1.
    return abrirVisorCampos(this, caminho, std::max(1, e.REGISTRO), campoDe(e.DESCRICAO), achados);
}

void FrmGerar::aplicarFiltroLog()
{
    // The combo position picks the type: 0 errors, 1 warnings, 2 all, 3 none; any other index,
    // such as -1 on an empty combo, falls back to all.
    const FiltroLog::Tipo tipos[] = {FiltroLog::Tipo::Erros, FiltroLog::Tipo::Advertencias, FiltroLog::Tipo::Todos, FiltroLog::Tipo::Nenhum};
    const int i = m_filtroTipo->currentIndex();
    m_filtro->definirTipo(i >= 0 && i < 4 ? tipos[i] : FiltroLog::Tipo::Todos);
    m_filtro->definirArquivo(m_filtroArquivo->currentText());
}

void FrmGerar::imprimirLog()
{
    // Only what the current type and file filter leave visible is printed.
    const QList<EntradaLog> entradas = m_filtro->entradasVisiveis();
    if (entradas.isEmpty()) {
        mostrar(this, QStringLiteral("Atenção"), Icone::Informacao, QStringLiteral("Não há registros para Imprimir!!!"));
        return;
    }
    DadosRelatorio dados = dadosRelatorio(m_dm, entradas);
    // A remessa da geração que fez o log (não a da tela, que o contador pode ter mudado depois).
    dados.remessa = m_remessaLog.texto;
    // Without the generation's folder there is no PDF path, and the empty name goes to the preview
    // as is.
    const QString pdf = m_remessaLog.pasta.isEmpty()
                            ? QString()
                            : juntar(m_remessaLog.pasta, QStringLiteral("Log de Erros - %1 - %2.pdf").arg(m_remessaLog.entidade, m_remessaLog.mes));
    interacao().visualizarImpressao(this, QStringLiteral("Log de Erros"), [dados](QPrinter* p) { desenharRelLog(p, dados); }, pdf);
}

} // namespace xanto::gui
