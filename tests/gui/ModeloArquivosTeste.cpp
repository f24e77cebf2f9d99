// A lista de arquivos de um lote: duas entidades, cada uma com os seus arquivos abaixo. O
// QAbstractItemModelTester confere a árvore a cada linha nova (um pai errado nas linhas de baixo
// não aparece nos textos, mas a vista se perde ao rolar, expandir e selecionar). E o fundo de cada
// desfecho, que os testes da janela só veem no arquivo com erros.
#include "app/gui/ModeloArquivos.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QBrush>

using namespace xanto;
using namespace xanto::gui;

namespace {

StatusArquivo fechado(const QString& caminho, EstadoArquivo estado, const QString& status)
{
    StatusArquivo s;
    s.caminho = caminho;
    s.estado = estado;
    s.status = status;
    s.linhas = 2;
    return s;
}

} // namespace

TEST(ModeloArquivos, LoteEmArvoreFundoDeCadaDesfechoECaminhoGravado)
{
    ModeloArquivos m;
    m.definirFundoAdvertencia(QBrush(Qt::gray));
    QAbstractItemModelTester testador(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);

    const QModelIndex e1 = m.iniciarEntidade({QStringLiteral("1"), QStringLiteral("Prefeitura")}, 0, 2, QStringLiteral("/r/entidade-001"));
    const QModelIndex a = m.criarArquivo(e1, QStringLiteral("empenho.rem"), QStringLiteral("EXECUÇÃO ORÇAMENTÁRIA"));
    m.fecharArquivo(a, fechado(QStringLiteral("/r/entidade-001/empenho.rem"), EstadoArquivo::Gerado, QString()));
    const QModelIndex advertencia = m.criarArquivo(e1, QStringLiteral("liquidacao.rem"), QString());
    m.fecharArquivo(advertencia, fechado(QStringLiteral("/r/entidade-001/liquidacao.rem"), EstadoArquivo::GeradoComAdvertencias,
                                         QStringLiteral("COM ADVERTÊNCIA!")));
    ResumoEntidade resumo;
    resumo.desfecho = QStringLiteral("erros");
    resumo.arquivos = 2;
    m.terminarEntidade(e1, resumo);
    const QModelIndex e2 = m.iniciarEntidade({QStringLiteral("2"), QStringLiteral("Câmara")}, 1, 2, QStringLiteral("/r/entidade-002"));
    m.criarArquivo(e2, QStringLiteral("empenho.rem"), QString());
    const QModelIndex parado = m.criarArquivo(e2, QStringLiteral("liquidacao.rem"), QString());
    m.fecharArquivo(parado, fechado(QStringLiteral("/r/entidade-002/liquidacao.rem.parcial"), EstadoArquivo::Parado,
                                    QStringLiteral("PARADO: INCOMPLETO, GRAVADO COMO .PARCIAL")));

    ASSERT_EQ(m.rowCount(), 2);
    ASSERT_EQ(m.rowCount(e2), 2);
    EXPECT_EQ(parado.parent(), e2);
    EXPECT_EQ(e1.data().toString(), QStringLiteral("Entidade 001 - PREFEITURA"));
    EXPECT_EQ(e1.siblingAtColumn(ModeloArquivos::Linhas).data().toString(), QStringLiteral("2 arq."));
    EXPECT_EQ(e1.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 230, 230));
    EXPECT_EQ(parado.siblingAtColumn(ModeloArquivos::Situacao).data().toString(), textoEstado(EstadoArquivo::Parado));
    // O arquivo com advertência e o parado no fundo dos botões; o gerado sem nada, no de sempre.
    for (const QModelIndex& i : {advertencia, parado})
        EXPECT_EQ(i.siblingAtColumn(ModeloArquivos::Status).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::gray))
            << i.data().toString().toStdString();
    EXPECT_FALSE(a.data(Qt::BackgroundRole).isValid());

    // O caminho gravado é o da entidade pedida, qualquer que seja a caixa do nome; o arquivo ainda
    // sem fechamento não tem caminho.
    EXPECT_EQ(m.caminho(QStringLiteral("EMPENHO.REM"), QStringLiteral("001")), QStringLiteral("/r/entidade-001/empenho.rem"));
    EXPECT_TRUE(m.caminho(QStringLiteral("EMPENHO.REM"), QStringLiteral("002")).isEmpty());
    EXPECT_EQ(m.caminho(QStringLiteral("liquidacao.rem"), QStringLiteral("002")), QStringLiteral("/r/entidade-002/liquidacao.rem.parcial"));
    EXPECT_TRUE(m.lote());
    EXPECT_EQ(m.pastaEntidade(parado.siblingAtColumn(ModeloArquivos::Status)), QStringLiteral("/r/entidade-002"));

    m.limpar();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_FALSE(m.lote());
}
