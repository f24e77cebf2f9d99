// A conexão: os parâmetros com que ela se abre, o pedido de conexão com prazo a um servidor que
// pode não responder, a criação de uma base, o cancelamento vindo de outra thread e o fim dela.
#include "db/FirebirdInterno.h"

#include "db/Vigia.h"

#include <chrono>
#include <condition_variable>
#include <thread>

using namespace Firebird;

namespace xanto::db {

using interno::chamar;
using interno::chamarEm;
using interno::Cliente;

bool interno::conexaoUtf8(const ParametrosConexao& p)
{
    return p.charset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

void Conexao::Dados::fechar()
{
    if (preparados)
        preparados->esvaziar();
    if (leitura) {
        try {
            encerrarTransacaoLeitura();
        } catch (...) {
        }
    }
    // O detach também espera o servidor, e o vigia precisa poder derrubá-lo: a trava do
    // ponteiro não fica presa durante a espera, e uma referência a mais mantém o objeto vivo
    // para um cancelamento que chegue enquanto ele se desfaz.
    IAttachment* local = nullptr;
    {
        std::lock_guard<std::mutex> guarda(travaAtt);
        local = att;
        if (local)
            local->addRef();
    }
    if (!local)
        return;
    bool desfeita = false;
    try {
        chamarEm(&atividade, cli, [&](ThrowStatusWrapper& st) { local->detach(&st); });
        desfeita = true;
    } catch (...) {
    }
    {
        std::lock_guard<std::mutex> guarda(travaAtt);
        att = nullptr;
    }
    if (!desfeita)
        local->release(); // a referência da conexão, que o detach não levou
    local->release();     // a de cima
}

namespace {

IXpbBuilder* montarDpb(Cliente* cli, ThrowStatusWrapper& st, const ParametrosConexao& p, bool criar)
{
    IXpbBuilder* dpb = cli->util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    // O caminho da base vai em UTF-8 (pastas com acento) e a conexão diz isso ao Firebird.
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    if (!p.usuario.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, p.usuario.toUtf8().constData());
    if (!p.senha.isEmpty())
        dpb->insertString(&st, isc_dpb_password, p.senha.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, p.charset.toLatin1().constData());
    dpb->insertInt(&st, isc_dpb_sql_dialect, p.dialeto);
    if (criar) {
        dpb->insertString(&st, isc_dpb_set_db_charset, p.charset.toLatin1().constData());
        dpb->insertInt(&st, isc_dpb_set_db_sql_dialect, p.dialeto);
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
    }
    return dpb;
}

IAttachment* conectar(Cliente* cli, const ParametrosConexao& parametros)
{
    const QByteArray banco = parametros.banco.toUtf8();
    return chamar(cli, [&](ThrowStatusWrapper& st) {
        IXpbBuilder* dpb = montarDpb(cli, st, parametros, false);
        IAttachment* a = cli->provider->attachDatabase(&st, banco.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        ++interno::contadores().conexoes;
        return a;
    });
}

// O pedido de conexão a um servidor que não responde não tem conexão a cancelar: ele roda numa
// thread que pode ser abandonada. Quem pediu volta no tempo de espera de rede, ou na hora em que a
// parada é pedida; a thread abandonada desfaz sozinha a conexão se o servidor voltar a responder.
constexpr qint64 kCodigoCancelado = isc_cancelled;
constexpr qint64 kCodigoRede = isc_network_error;

struct PedidoConexao {
    std::mutex trava;
    std::condition_variable pronto;
    bool terminou = false;
    bool abandonado = false;
    IAttachment* att = nullptr;
    std::exception_ptr erro;
};

IAttachment* conectarComPrazo(Cliente* cli, const ParametrosConexao& parametros)
{
    auto pedido = std::make_shared<PedidoConexao>();
    esperaAbandonada(+1);
    std::thread([pedido, cli, parametros] {
        IAttachment* a = nullptr;
        std::exception_ptr erro;
        try {
            a = conectar(cli, parametros);
        } catch (...) {
            erro = std::current_exception();
        }
        std::unique_lock<std::mutex> g(pedido->trava);
        pedido->terminou = true;
        if (pedido->abandonado) {
            g.unlock();
            if (a) {
                try {
                    chamar(cli, [&](ThrowStatusWrapper& st) { a->detach(&st); });
                } catch (...) {
                    a->release();
                }
            }
        } else {
            pedido->att = a;
            pedido->erro = erro;
            g.unlock();
            pedido->pronto.notify_all();
        }
        esperaAbandonada(-1);
    }).detach();

    const qint64 limite = relogioMonotonicoMs() + qint64(parametros.esperaRedeSegundos) * 1000;
    std::unique_lock<std::mutex> g(pedido->trava);
    while (!pedido->terminou && !paradaGeralPedida() && relogioMonotonicoMs() < limite)
        pedido->pronto.wait_for(g, std::chrono::milliseconds(100));
    if (!pedido->terminou) {
        pedido->abandonado = true;
        if (paradaGeralPedida())
            throw ErroBanco(QStringLiteral("Conexão com o banco de dados interrompida: a parada foi pedida antes de o servidor responder."),
                            {kCodigoCancelado}, -901);
        throw ErroBanco(QStringLiteral("O servidor do banco de dados não respondeu em %1 segundos ao pedido de conexão (servidor "
                                       "parado ou rede sem resposta).")
                            .arg(parametros.esperaRedeSegundos),
                        {kCodigoRede}, -902);
    }
    if (pedido->erro)
        std::rethrow_exception(pedido->erro);
    return pedido->att;
}

} // namespace

Conexao::Conexao(const ParametrosConexao& parametros) : d(std::make_unique<Dados>())
{
    d->parametros = parametros;
    d->cli = interno::carregarCliente(parametros.bibliotecaCliente);
    if (!d->cli)
        interno::faltaDriver();
    if (paradaGeralPedida())
        throw ErroBanco(QStringLiteral("Conexão com o banco de dados interrompida: a parada foi pedida."), {kCodigoCancelado}, -901);
    d->att = caminhoRemoto(parametros.banco) && parametros.esperaRedeSegundos > 0 ? conectarComPrazo(d->cli, parametros)
                                                                                  : conectar(d->cli, parametros);
    registrarConexao(this);
}

bool servidorAtende(const ParametrosConexao& parametros)
{
    Cliente* cli = interno::carregarCliente(parametros.bibliotecaCliente);
    if (!cli)
        return false;
    try {
        IAttachment* a = conectar(cli, parametros);
        chamar(cli, [&](ThrowStatusWrapper& st) { a->detach(&st); });
        return true;
    } catch (...) {
        return false;
    }
}

std::unique_ptr<Conexao> Conexao::criarBanco(const ParametrosConexao& parametros)
{
    Cliente* cli = interno::carregarCliente(parametros.bibliotecaCliente);
    if (!cli)
        interno::faltaDriver();
    const QByteArray banco = parametros.banco.toUtf8();
    IAttachment* att = chamar(cli, [&](ThrowStatusWrapper& st) {
        IXpbBuilder* dpb = montarDpb(cli, st, parametros, true);
        IAttachment* a = cli->provider->createDatabase(&st, banco.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        return a;
    });
    // Desconecta e reconecta pelo caminho normal, com os mesmos parâmetros dos demais usos.
    chamar(cli, [&](ThrowStatusWrapper& st) { att->detach(&st); });
    return std::make_unique<Conexao>(parametros);
}

Conexao::~Conexao()
{
    // A conexão sai do vigia só depois do detach: até o fim ela pode ser derrubada.
    if (d)
        d->fechar();
    removerConexao(this);
}

bool Conexao::semResposta() const { return d && d->semResposta.load(); }
void Conexao::marcarSemResposta() { d->semResposta.store(true); }

const ParametrosConexao& Conexao::parametros() const { return d->parametros; }

void Conexao::reconectar(const ParametrosConexao& parametros)
{
    Conexao nova(parametros);
    std::swap(d, nova.d); // a antiga é desconectada quando "nova" sai de cena
}

Cursor Conexao::consultar(const QString& sql, const Parametros& parametros)
{
    return interno::abrirCursor(d->contexto(d->transacaoLeitura()), sql, parametros);
}

qint64 Conexao::executar(const QString& sql, const Parametros& parametros)
{
    ITransaction* tra = d->iniciar(true);
    try {
        const qint64 n = interno::executarEm(d->contexto(tra), sql, parametros);
        interno::encerrarTransacao(d->cli, tra, true, &d->atividade);
        return n;
    } catch (...) {
        try {
            interno::encerrarTransacao(d->cli, tra, false, &d->atividade);
        } catch (...) {
        }
        throw;
    }
}

void Conexao::reaproveitarComandos(bool ligar)
{
    if (ligar && !d->preparados) {
        d->preparados = std::make_shared<interno::CachePreparados>();
    } else if (!ligar && d->preparados) {
        d->preparados->esvaziar();
        d->preparados.reset();
    }
}

bool Conexao::remota() const { return caminhoRemoto(d->parametros.banco); }

void Conexao::cancelar(bool abortar)
{
    std::lock_guard<std::mutex> guarda(d->travaAtt);
    if (!d->att)
        return;
    // O motor embutido não tem lado cliente a derrubar: lá o cancelamento sempre chega.
    const int tipo = abortar && remota() ? fb_cancel_abort : fb_cancel_raise;
    IStatus* bruto = d->cli->master->getStatus();
    CheckStatusWrapper st(bruto);
    d->att->cancelOperation(&st, tipo); // "nada a cancelar" e afins: ignorados
    bruto->dispose();
}

qint64 Conexao::esperandoDesdeMs() const { return d->atividade.desde.load(); }
qint64 Conexao::respondeuEmMs() const { return d->atividade.respondeuEm.load(); }

bool caminhoRemoto(const QString& banco)
{
    const QString b = banco.trimmed();
    if (b.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive) || b.startsWith(QLatin1String("\\\\")))
        return true;
    // "C:\..." é uma letra de unidade; "servidor:caminho" tem mais de uma letra antes dos dois-pontos.
    const qsizetype doisPontos = b.indexOf(QLatin1Char(':'));
    return doisPontos > 1;
}

} // namespace xanto::db
