/*
 * Converts between the [ZORP] section of an ArquivoIni and a DadosConexao, and checks that the
 * bases that section points to can be used. lerDadosConexao parses the keys into fields.
 * aplicarDadosConexao writes them back, choosing folder separators for whichever machine opens
 * each folder. testarConexao builds connection parameters from the same ini through
 * parametrosExercicio, parametrosPCASP and CaminhoDB. It opens the fiscal-year base first and
 * stops if that fails; only then does it try the chart-of-accounts base and look for the auxiliary
 * XML file, adding one line per check to achados.
 */
#include "db/ConfiguracaoConexao.h"

#include "config/Caminhos.h"
#include "config/FalhaAbertura.h"
#include "config/TrataErros.h"
#include "db/ModuloDados.h"
#include "util/Erros.h"

#include <QDir>
#include <QFileInfo>

namespace xanto {
namespace {

// Every key read or written in this file lives in this section.
const QString kSecao = QStringLiteral("ZORP");
// The test reports the auxiliary tables as found only when this file is present in the TD folder.
const QString kAuxiliar = QStringLiteral("AM_RECEITAS_2015.xml");

// Pasta terminada no separador do sistema que a enxerga: o sistema contábil junta os nomes
// direto ao valor da chave.
QString comFinal(QString pasta, QChar separador)
{
    pasta = pasta.trimmed();
    // An empty folder stays empty so no lone separator is written, and a trailing slash of either
    // kind is kept: "C:\BASES" with '\\' becomes "C:\BASES\", while "/dados/" is unchanged.
    if (!pasta.isEmpty() && !pasta.endsWith(u'/') && !pasta.endsWith(u'\\'))
        pasta += separador;
    return pasta;
}

} // namespace

DadosConexao lerDadosConexao(const ArquivoIni& zorp)
{
    DadosConexao d;
    const QString servidor = zorp.valor(kSecao, QStringLiteral("Servidor")).trimmed();
    d.servidor = !servidor.isEmpty();
    if (d.servidor) {
        // "Servidor" holds host/port: "srv/3050" gives host "srv" and port 3050, and with no slash
        // the whole value is the host.
        const qsizetype barra = servidor.indexOf(u'/');
        d.host = barra < 0 ? servidor : servidor.left(barra);
        bool ok = false;
        const int porta = barra < 0 ? 0 : servidor.mid(barra + 1).toInt(&ok);
        // A missing, non-numeric or non-positive port keeps the 3050 default of DadosConexao.
        if (ok && porta > 0)
            d.porta = porta;
    }
    // Any value other than LINUX, compared case-insensitively, means a Windows server; an empty
    // value does too.
    d.servidorLinux = zorp.valor(kSecao, QStringLiteral("SO_Servidor")).trimmed().compare(u"LINUX", Qt::CaseInsensitive) == 0;
    d.pastaBases = zorp.valor(kSecao, QStringLiteral("Caminho_Base_Dados")).trimmed();
    // Without a server pastaDados stays empty.
    if (d.servidor)
        d.pastaDados = zorp.valor(kSecao, QStringLiteral("Diretorio_Servidor")).trimmed();
    // A missing or non-numeric year becomes 0.
    d.ano = zorp.valor(kSecao, QStringLiteral("Ano")).trimmed().toInt();
    return d;
}

void aplicarDadosConexao(const DadosConexao& d, ArquivoIni& zorp)
{
    const QChar local = separadorLocal();
    // The bases folder ends in the separator of whoever opens it: '/' for a Linux server, '\\' for
    // a Windows server, or the local one when this machine opens it.
    const QChar doServidor = d.servidor ? (d.servidorLinux ? QChar(u'/') : QChar(u'\\')) : local;
    const QString bases = comFinal(d.pastaBases, doServidor);
    zorp.gravar(kSecao, QStringLiteral("Ano"), QString::number(d.ano));
    zorp.gravar(kSecao, QStringLiteral("Servidor"),
                d.servidor ? d.host.trimmed() + u'/' + QString::number(d.porta) : QString());
    zorp.gravar(kSecao, QStringLiteral("SO_Servidor"),
                d.servidor && d.servidorLinux ? QStringLiteral("LINUX") : QStringLiteral("WINDOWS"));
    zorp.gravar(kSecao, QStringLiteral("Caminho_Base_Dados"), bases);
    // With a server this is the folder as seen from this machine, so it takes the local separator;
    // without one it repeats the bases folder.
    zorp.gravar(kSecao, QStringLiteral("Diretorio_Servidor"), d.servidor ? comFinal(d.pastaDados, local) : bases);
    // These two keys are only created when absent, so values already in the file survive.
    if (!zorp.contem(kSecao, QStringLiteral("DLL")))
        zorp.gravar(kSecao, QStringLiteral("DLL"), QString());
    if (!zorp.contem(kSecao, QStringLiteral("TERMINAL_SERVICES")))
        zorp.gravar(kSecao, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N"));
}

ResultadoTesteConexao testarConexao(const ArquivoIni& zorp)
{
    ResultadoTesteConexao r;
    try {
        // Failures building parameters fall to the outer catch, which leaves ok false and records
        // the exception text.
        const db::ParametrosConexao exercicio = parametrosExercicio(zorp);
        const QString banco = QDir::toNativeSeparators(exercicio.banco);
        try {
            db::Conexao c(exercicio);
            // Only the first cadcli row is read; an empty table still counts as opened and is
            // reported as having no client record.
            auto cur = c.consultar(QStringLiteral("select * from cadcli"));
            QString cliente, exercicioLido;
            if (cur.proximo()) {
                cliente = cur.texto(u"CLNT1").trimmed();
                exercicioLido = cur.texto(u"MEXER").trimmed();
            }
            cur.fechar();
            r.ok = true;
            r.achados << QStringLiteral("Base do exercício aberta: %1 (%2, exercício %3).")
                             .arg(banco, cliente.isEmpty() ? QStringLiteral("sem ficha do cliente") : cliente, exercicioLido);
        } catch (const ErroInicializacao& e) {
            // Initialization errors report only the first CR-separated line of their message and
            // end the test.
            r.achados << e.mensagem().section(QChar(13), 0, 0);
            return r;
        } catch (const std::exception& e) {
            // Other failures go through traduzirFalhaAbertura with the native path; when it yields
            // no message, the raw what() text is shown.
            const Traducao t = traduzirFalhaAbertura(e, banco);
            r.achados << (t.mensagens.isEmpty() ? QString::fromUtf8(e.what()) : t.mensagens.first().texto.section(QChar(13), 0, 0));
            r.detalhes = t.mensagens.isEmpty() ? QString() : t.mensagens.first().detalhes;
            return r;
        }

        // This point is reached only after the fiscal-year base opened, so ok is already true and
        // the later checks can only clear it.
        const db::ParametrosConexao pcasp = parametrosPCASP(zorp);
        try {
            // Opening the connection is the whole check; nothing is queried.
            db::Conexao c(pcasp);
            r.achados << QStringLiteral("Plano de contas do TCE aberto: %1.").arg(QDir::toNativeSeparators(pcasp.banco));
        } catch (const std::exception& e) {
            r.ok = false;
            r.achados << QStringLiteral("Plano de contas do TCE não abre: %1.").arg(QDir::toNativeSeparators(pcasp.banco));
            // Only database errors put their Firebird text into detalhes.
            if (const auto* b = dynamic_cast<const ErroBanco*>(&e))
                r.detalhes = b->mensagem();
        }

        // The TD folder is built with the local separator because the file search runs on this
        // machine.
        const QString tabdef = CaminhoDB(QStringLiteral("TD"), zorp, separadorLocal());
        if (!acharArquivo(tabdef, kAuxiliar).isEmpty()) {
            r.achados << QStringLiteral("Tabelas auxiliares do TCE (TABDEF): %1 encontrado em %2.").arg(kAuxiliar, QDir::toNativeSeparators(tabdef));
        } else {
            r.ok = false;
            r.achados << QStringLiteral("Tabelas auxiliares do TCE (TABDEF): falta %1 em %2.").arg(kAuxiliar, QDir::toNativeSeparators(tabdef));
        }
    } catch (const std::exception& e) {
        r.ok = false;
        r.achados << QString::fromUtf8(e.what());
    }
    return r;
}

} // namespace xanto
