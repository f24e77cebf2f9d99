#include "db/ModuloDados.h"

#include "config/Ajustes.h"
#include "config/Caminhos.h"
#include "config/TrataErros.h"
#include "util/Erros.h"
#include "util/Funcoes.h"
#include "util/Relogio.h"

#include <QDate>
#include <QDir>

namespace xanto {
namespace {

const QString kPcasp = QStringLiteral("TCE_PCASP.FDB");

bool temServidor(const ArquivoIni& zorp)
{
    return !zorp.valor(QStringLiteral("ZORP"), QStringLiteral("Servidor")).trimmed().isEmpty();
}

// Numa instalação local o arquivo é procurado sem distinção de maiúsculas (a pasta pode ter vindo
// de um Windows); com servidor o caminho é o que o servidor enxerga e vai como está.
QString caminhoBanco(const ArquivoIni& zorp, const QString& pasta, const QString& arquivo)
{
    if (!temServidor(zorp)) {
        const QString achado = acharArquivo(pasta, arquivo);
        if (!achado.isEmpty())
            return QDir::toNativeSeparators(achado);
    }
    return pasta + arquivo;
}

db::ParametrosConexao parametrosBase(const ArquivoIni& zorp)
{
    const AjustesConexao a = ajustesConexao(zorp);
    db::ParametrosConexao p;
    p.usuario = a.usuario;
    p.senha = a.senha;
    p.esperaBloqueioSegundos = a.esperaBloqueioSegundos;
    p.esperaRedeSegundos = a.esperaRedeSegundos;
    p.charset = QStringLiteral("WIN1252");
    p.dialeto = 3;
    return p;
}

QString dll(const ArquivoIni& zorp)
{
    return zorp.valor(QStringLiteral("ZORP"), QStringLiteral("DLL")).trimmed();
}

ErroInicializacao faltaPlanoDeContas()
{
    return ErroInicializacao(QStringLiteral("Erro na Base de Dados"),
                             QStringLiteral("Base de Dados com o plano de contas TCE/AM não encontrada ") + kPcasp +
                                 QStringLiteral("!!! O Sistema será finalizado."));
}

QDate lerDataCurta(const QString& texto)
{
    const QString s = texto.trimmed().section(QLatin1Char(' '), 0, 0);
    const QDate d = QDate::fromString(s, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        throw ErroConversao(QStringLiteral("'%1' não é uma data válida").arg(texto));
    return d;
}

} // namespace

bool StatusConexao(const QString& Caminho, const QString& Tipo)
{
    try {
        const ArquivoIni zorp = lerZorpIni();
        QString tipo = Tipo;
        const qsizetype p = tipo.indexOf(QLatin1Char('D'));
        if (p >= 0)
            tipo[p] = QLatin1Char('B');
        db::ParametrosConexao par = parametrosBase(zorp);
        par.bibliotecaCliente = dll(zorp);
        par.banco = caminhoBanco(zorp, CaminhoDB(tipo), Caminho);
        db::Conexao sonda(par);
        return true;
    } catch (...) {
        return false;
    }
}

db::ParametrosConexao parametrosExercicio(const ArquivoIni& zorp)
{
    db::ParametrosConexao p = parametrosBase(zorp);
    p.bibliotecaCliente = dll(zorp);
    const QString ano = zorp.valor(QStringLiteral("ZORP"), QStringLiteral("Ano")).trimmed();
    p.banco = caminhoBanco(zorp, CaminhoDB(QStringLiteral("B"), zorp, separadorLocal()),
                           QStringLiteral("ZORP") + ano + QStringLiteral(".FDB"));
    return p;
}

db::ParametrosConexao parametrosExercicio()
{
    return parametrosExercicio(lerZorpIni());
}

db::ParametrosConexao parametrosPCASP(const ArquivoIni& zorp)
{
    db::ParametrosConexao p = parametrosBase(zorp);
    // O plano de contas usa sempre a biblioteca cliente padrão, qualquer que seja a chave DLL.
    p.bibliotecaCliente.clear();
    p.banco = caminhoBanco(zorp, CaminhoDB(QStringLiteral("TB"), zorp, separadorLocal()), kPcasp);
    return p;
}

db::ParametrosConexao parametrosPCASP()
{
    return parametrosPCASP(lerZorpIni());
}

namespace {

FabricaPCASP& fabricaPCASP()
{
    static FabricaPCASP fabrica = nullptr;
    return fabrica;
}

} // namespace

void registrarFabricaPCASP(FabricaPCASP fabrica)
{
    fabricaPCASP() = fabrica;
}

TDM::TDM()
{
    // Lido uma vez: a conferência, a pasta de trabalho e as duas conexões saem do mesmo arquivo.
    const QString nome = QStringLiteral("ZORP.INI");
    const QString caminho = acharArquivo(camIniUsuario(nome, false), nome);
    const ArquivoIni zorp = ArquivoIni::ler(caminho);
    conferirZorpIni(zorp, caminho);

    // Pasta de trabalho do módulo ao lado dos dados do sistema (criada num nível só).
    QString dirServidor = zorp.valor(QStringLiteral("ZORP"), QStringLiteral("Diretorio_Servidor")).trimmed();
#ifdef Q_OS_WIN
    if (dirServidor.isEmpty())
        dirServidor = QStringLiteral("C:\\ZORP_8\\");
#endif
    if (!dirServidor.isEmpty()) {
        VarLocalServidor = comSeparador(dirServidor) + QStringLiteral("XANTO2014") + separadorLocal();
        VarLocalArquivos = VarLocalServidor;
        QDir pasta(VarLocalServidor);
        if (!pasta.exists())
            QDir().mkdir(VarLocalServidor);
    }

    // A biblioteca cliente ausente para aqui com a caixa do driver (o construtor da conexão lança).
    m_conexao = std::make_unique<db::Conexao>(parametrosExercicio(zorp));
    reabrirCliente();

    if (!StatusConexao(kPcasp, QStringLiteral("TD")))
        throw faltaPlanoDeContas();
    m_pcasp = xanto::parametrosPCASP(zorp);

    if (const FabricaPCASP fabrica = fabricaPCASP())
        PCASP_OBJ = fabrica(*this);
}

TDM::~TDM() = default;

void TDM::reconectar()
{
    m_conexao->reconectar(parametrosExercicio());
}

void TDM::reabrirCliente()
{
    auto cur = m_conexao->consultar(QStringLiteral("select * from cadcli"));
    m_cliente = {};
    if (cur.proximo()) {
        m_cliente.mexer = cur.texto(u"MEXER");
        m_cliente.est = cur.texto(u"EST");
        m_cliente.clnt1 = cur.texto(u"CLNT1");
        m_cliente.endere = cur.texto(u"ENDERE");
        m_cliente.cgc = cur.texto(u"CGC");
    }
}

bool TDM::ExecutaSQL(const QString& S)
{
    try {
        m_conexao->executar(S);
        return true;
    } catch (...) {
        return false;
    }
}

QString TDM::TravaDiario(const QString& Mes, const QString& COD)
{
    return aplicarTravaDiario(*m_conexao, Mes, COD).value_or(QString());
}

std::optional<QString> aplicarTravaDiario(db::Conexao& conexao, const QString& Mes, const QString& COD, const std::atomic<bool>* parar)
{
    bool ok = false;
    const int mesRef = Mes.trimmed().toInt(&ok);
    if (!ok)
        throw ErroConversao(QStringLiteral("'%1' não é um número válido").arg(Mes));
    if (parar && parar->load())
        return std::nullopt;
    // O código da entidade vai ligado como parâmetro, nunca colado no comando.
    db::Transacao t = conexao.iniciarTransacao();
    QString trava;
    {
        auto cur = t.consultar(QStringLiteral("SELECT TRAVA FROM TABEMPRESA WHERE EMPRESA = ?"), {COD.trimmed()});
        if (cur.proximo())
            trava = cur.texto(u"TRAVA").trimmed();
    }
    if (trava.isEmpty()) {
        // Sem data de trava: o último dia do mês corrente.
        const QDate hoje = Relogio::hoje();
        const QString mes = QStringLiteral("%1").arg(hoje.month(), 2, 10, QLatin1Char('0'));
        const QString ano = QString::number(hoje.year());
        trava = PegaDia(mes, ano) + QLatin1Char('/') + mes + QLatin1Char('/') + ano;
    }
    const QDate data = lerDataCurta(trava);
    // Só o mês é comparado, não o ano: o sistema contábil conta com esse comportamento.
    if (data.month() >= mesRef)
        return QString();
    const QString dataTexto = data.toString(QStringLiteral("dd/MM/yyyy"));
    QString comPontos = dataTexto;
    comPontos.replace(QLatin1Char('/'), QLatin1Char('.'));
    if (parar && parar->load())
        return std::nullopt;
    t.executar(QStringLiteral("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?"), {comPontos, COD.trimmed()});
    if (parar && parar->load()) {
        t.rollback();
        return std::nullopt;
    }
    t.commit();
    return QStringLiteral("Contabilidade travada até o dia ") + dataTexto + QStringLiteral("!!!");
}

} // namespace xanto
