// xanto-medir-movcondetalhe: mede o MOVCONDETALHE numa instalação (usado por
// scripts/benchmark_movcondetalhe.sh).
//
//   consultas --pasta-programa DIR --entidade N --mes MM [--exemplos DIR]
//       Roda só as consultas do arquivo, lendo todas as linhas sem montar nada, nas duas formas:
//       Literal (valores colados, sem as condições de índice; a consulta de licitação a cada
//       linha do tipo 7) e Indexada (a do construtor). Mostra o tempo de banco de cada forma e
//       confere que as duas devolvem as mesmas linhas, na mesma ordem (resumo SHA-1).
//       Com --exemplos, grava uma consulta de conta de cada forma para ver o plano no isql.
//   gerar --pasta-programa DIR --entidade N --mes MM --destino DIR
//       Gera só o movcondetalhe.rem pelo motor, como a geração do contador o gera.
#include "config/Caminhos.h"
#include "db/ModuloDados.h"
#include "engine/Geracao.h"
#include "layouts/contabil/MOVCONDETALHE.h"
#include "pcasp/PCASP.h"
#include "util/Erros.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdio>

using namespace xanto;
using movcondetalhe::Forma;

namespace {

void escrever(const QString& t)
{
    std::fputs(qUtf8Printable(t + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

struct Medida {
    qint64 ms = 0;
    int contas = 0;
    int consultasConta = 0;
    int consultasLicitacao = 0;
    qint64 linhas = 0;
    QByteArray resumo;
};

// Cola os valores no lugar dos "?" (só para mostrar o plano no isql).
QString comValores(QString sql, const db::Parametros& parametros)
{
    for (const QVariant& v : parametros) {
        const qsizetype p = sql.indexOf(QLatin1Char('?'));
        if (p < 0)
            break;
        sql.replace(p, 1, literalSql(v.toString()));
    }
    return sql;
}

Medida medir(TDM& dm, const IPCASP& pcasp, const QString& empresa, const QString& MES, const QString& Mexer, Forma forma,
             const QString& exemplos)
{
    Medida m;
    QCryptographicHash resumo(QCryptographicHash::Sha1);
    QHash<QString, QString> licitacoes;
    bool exemploGravado = false;
    QElapsedTimer t;
    t.start();
    db::Cursor contas = dm.Conexao().consultar(movcondetalhe::consultaContas(MES, Mexer, forma));
    const int iEmpresa = contas.indice(u"EMPRESA");
    const int iBalco = contas.indice(u"BALCO");
    const int iCC = contas.indice(u"CC");
    while (contas.proximo()) {
        // O filtro da entidade que a geração aplica ao resultado.
        if (contas.texto(iEmpresa).compare(empresa, Qt::CaseInsensitive) != 0)
            continue;
        ++m.contas;
        const int tipo = movcondetalhe::tipoContaCorrente(contas.texto(iCC));
        if (tipo < 1 || tipo > 33)
            continue;
        const QString s = pcasp.getCampos_ContaCorrente(tipo, QStringLiteral("S")).toString();
        const QString g = pcasp.getCampos_ContaCorrente(tipo, QStringLiteral("G")).toString();
        if (s.isEmpty() || g.isEmpty())
            continue;
        const auto cmd = movcondetalhe::consultaConta(MES, Mexer, tipo, s, g, contas.texto(iEmpresa), contas.texto(iBalco), forma);
        if (!exemplos.isEmpty() && !exemploGravado && tipo == 6) {
            QFile f(exemplos + (forma == Forma::Literal ? QStringLiteral("/conta_literal.sql") : QStringLiteral("/conta_indexada.sql")));
            if (f.open(QIODevice::WriteOnly))
                f.write(comValores(cmd.sql, cmd.parametros).toUtf8() + ";\n");
            exemploGravado = true;
        }
        ++m.consultasConta;
        db::Cursor linhas = dm.Conexao().consultar(cmd.sql, cmd.parametros);
        const int iUG = linhas.indice(u"UG");
        const int iNumlic = linhas.indice(u"NUMLIC");
        while (linhas.proximo()) {
            ++m.linhas;
            for (int i = 0; i < linhas.colunas(); ++i) {
                resumo.addData(linhas.texto(i).toUtf8());
                resumo.addData(QByteArrayView("\x1f", 1));
            }
            if (tipo != 7 || linhas.texto(iNumlic).isEmpty())
                continue;
            // Modalidade da licitação: a forma literal consulta a cada linha; a indexada, uma
            // vez por licitação no arquivo, como o construtor.
            const QString chave = linhas.texto(iUG) + QChar(0x1F) + linhas.texto(iNumlic);
            QString modalidade;
            if (forma == Forma::Indexada && licitacoes.contains(chave)) {
                modalidade = licitacoes.value(chave);
            } else {
                const auto lic = movcondetalhe::consultaLicitacao(linhas.texto(iUG), linhas.texto(iNumlic), forma);
                ++m.consultasLicitacao;
                db::Cursor c = dm.Conexao().consultar(lic.sql, lic.parametros);
                modalidade = c.proximo() ? c.texto(0) : QStringLiteral("<nenhuma>");
                licitacoes.insert(chave, modalidade);
            }
            resumo.addData(modalidade.toUtf8());
        }
        resumo.addData(QByteArrayView("\x1e", 1));
    }
    m.ms = t.elapsed();
    m.resumo = resumo.result().toHex();
    return m;
}

class ObservadorContagem : public ObservadorGeracao {
public:
    void arquivoFechado(const StatusArquivo& s) override
    {
        linhas = s.linhas;
        status = s.status;
    }
    int linhas = 0;
    QString status;
};

int uso()
{
    std::fputs("Uso: xanto-medir-movcondetalhe consultas|gerar --pasta-programa DIR --entidade N --mes MM "
               "[--destino DIR] [--exemplos DIR]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return uso();
    const QString modo = args[1];
    QString pasta, empresa, mes, destino, exemplos;
    for (qsizetype i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--pasta-programa"))
            pasta = args[i + 1];
        else if (args[i] == QLatin1String("--entidade"))
            empresa = args[i + 1];
        else if (args[i] == QLatin1String("--mes"))
            mes = args[i + 1];
        else if (args[i] == QLatin1String("--destino"))
            destino = args[i + 1];
        else if (args[i] == QLatin1String("--exemplos"))
            exemplos = args[i + 1];
        else
            return uso();
    }
    if (pasta.isEmpty() || empresa.isEmpty() || mes.size() != 2)
        return uso();
    definirPastaPrograma(QFileInfo(pasta).absoluteFilePath());
    try {
        TDM dm;
        const QString Mexer = dm.cliente().mexer.trimmed();
        const QString MES = QLatin1Char('\'') + mes + QLatin1Char('\'');
        if (modo == QLatin1String("consultas")) {
            const auto pcasp = criarPCASP(dm);
            // Primeiro uma leitura do diário inteiro, para que as duas formas achem o arquivo
            // da base no cache do sistema.
            {
                db::Cursor c = dm.Conexao().consultar(QStringLiteral("SELECT COUNT(*), SUM(DEBIT) FROM CONDIA_TCE"));
                c.proximo();
                escrever(QStringLiteral("lançamentos no diário: %1").arg(c.texto(0)));
            }
            const Medida literal = medir(dm, *pcasp, empresa, MES, Mexer, Forma::Literal, exemplos);
            const Medida indexada = medir(dm, *pcasp, empresa, MES, Mexer, Forma::Indexada, exemplos);
            for (const auto& [nome, m] : {std::pair{QStringLiteral("literal"), literal}, std::pair{QStringLiteral("indexada"), indexada}})
                escrever(QStringLiteral("forma %1: %2 ms, %3 conta(s), %4 consulta(s) de conta, %5 de licitação, %6 linha(s), resumo %7")
                             .arg(nome)
                             .arg(m.ms)
                             .arg(m.contas)
                             .arg(m.consultasConta)
                             .arg(m.consultasLicitacao)
                             .arg(m.linhas)
                             .arg(QString::fromLatin1(m.resumo)));
            escrever(QStringLiteral("mesmas linhas nas duas formas: %1").arg(literal.resumo == indexada.resumo ? QStringLiteral("sim") : QStringLiteral("NÃO")));
            escrever(QStringLiteral("ganho no banco: %1 vezes").arg(double(literal.ms) / double(qMax<qint64>(1, indexada.ms)), 0, 'f', 1));
            return literal.resumo == indexada.resumo ? 0 : 1;
        }
        if (modo == QLatin1String("gerar")) {
            EscolhaArquivos escolha;
            escolha.PreencheEscolheArq({false, true, false, false}, true);
            ObservadorContagem obs;
            Geracao g(dm, escolha, obs);
            g.definirConstrutores([](const QString& nome) -> FuncaoConstrutor {
                return nome == QLatin1String("MOVCONDETALHE") ? construtorRegistrado(nome) : nullptr;
            });
            QElapsedTimer t;
            t.start();
            g.executar({empresa, mes, destino, {false, true, false, false}});
            const qint64 ms = t.elapsed();
            escrever(QStringLiteral("movcondetalhe.rem: %1 linha(s) em %2 ms (%3 linhas/s) %4")
                         .arg(obs.linhas)
                         .arg(ms)
                         .arg(qint64(obs.linhas * 1000.0 / qMax<qint64>(1, ms)))
                         .arg(obs.status));
            return 0;
        }
        return uso();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
