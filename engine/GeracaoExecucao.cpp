// Uma execução da geração: confere o pedido, toma a pasta, apaga os arquivos anteriores, chama os
// construtores na ordem, e termina com o desfecho (e a trava do diário, quando tudo saiu limpo).
#include "engine/Geracao.h"

#include "config/Caminhos.h"
#include "db/ModuloDados.h"
#include "engine/TravaPasta.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace xanto {

namespace {

// As gerações em andamento no processo, para o pedido de encerramento.
std::mutex& travaEmAndamento()
{
    static std::mutex m;
    return m;
}
QList<Geracao*>& geracoesEmAndamento()
{
    static QList<Geracao*> l;
    return l;
}

struct Executando {
    Geracao* g;
    std::atomic<bool>& f;
    Executando(Geracao* geracao, std::atomic<bool>& flag) : g(geracao), f(flag)
    {
        std::lock_guard<std::mutex> t(travaEmAndamento());
        geracoesEmAndamento().append(g);
    }
    ~Executando()
    {
        std::lock_guard<std::mutex> t(travaEmAndamento());
        geracoesEmAndamento().removeAll(g);
        // Uma parada pedida antes de começar vale para esta execução; a próxima começa sem ela.
        g->ctx.PararProgresso.store(false);
        f.store(false);
    }
};

} // namespace

QString normalizarEntidade(const QString& texto)
{
    static const QRegularExpression soDigitos(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = texto.trimmed();
    if (!soDigitos.match(t).hasMatch())
        return {};
    return QString::number(t.toLongLong());
}

QString normalizarMes(const QString& texto)
{
    static const QRegularExpression mes(QStringLiteral("^[0-9]{1,2}$"));
    const QString t = texto.trimmed();
    if (!mes.match(t).hasMatch())
        return {};
    const int m = t.toInt();
    if (m < 1 || m > 12)
        return {};
    return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

void Geracao::pararTodas()
{
    std::lock_guard<std::mutex> t(travaEmAndamento());
    for (Geracao* g : geracoesEmAndamento())
        g->parar();
}

bool Geracao::algumaEmAndamento()
{
    std::lock_guard<std::mutex> t(travaEmAndamento());
    return !geracoesEmAndamento().isEmpty();
}

ResultadoGeracao Geracao::executar(const OpcoesGeracao& opcoes)
{
    if (m_executando.exchange(true))
        throw Erro(QStringLiteral("Já existe uma geração de arquivos em andamento."));
    Executando guarda{this, m_executando};

    if (opcoes.exercicio) {
        ctx.Mexer = opcoes.exercicio->trimmed();
    } else {
        m_dm.reabrirCliente();
        ctx.Mexer = m_dm.cliente().mexer.trimmed();
    }
    ctx.ErroIgnorado = 0;
    ctx.QtdErros = 0;
    ctx.ErrosGeral = 0;
    ctx.TipoERRO.clear();
    m_log.iniciar(pastaPrograma());

    // O mês, o ano e a entidade entram no texto das consultas: só passam na forma certa.
    static const QRegularExpression ano(QStringLiteral("^[0-9]{4}$"));
    if (!ano.match(ctx.Mexer).hasMatch())
        throw Erro(QStringLiteral("Exercício inválido na ficha do cliente (MEXER): \"%1\"").arg(ctx.Mexer));
    const QString empresa = normalizarEntidade(opcoes.empresa);
    if (empresa.isEmpty())
        throw Erro(QStringLiteral("Selecione uma Entidade."));
    const QString mes = normalizarMes(opcoes.mes);
    if (mes.isEmpty())
        throw Erro(QStringLiteral("Mês de referência inválido: \"%1\" (informe de 01 a 12).").arg(opcoes.mes));
    if (opcoes.destino.trimmed().isEmpty() || !QFileInfo(opcoes.destino).isDir())
        throw Erro(QStringLiteral("Local onde o Arquivo será gerado Inexistente!"));

    const QStringList escolhidos = arquivosEscolhidos(m_escolha, opcoes.grupos, ctx.Mexer);
    if (escolhidos.isEmpty())
        throw Erro(MensagemNadaEscolhido);

    m_destino = opcoes.destino;
    m_ensaio = opcoes.ensaio;
    // Uma geração por pasta; a trava sai junto com esta execução.
    const TravaPasta travaPasta(m_destino);
    const QList<PassoGeracao> passos = sequenciaConstrutores(opcoes.grupos, ctx.Mexer);
    ctx.ErrosTabelas.clear();
    ctx.EMPRESA = empresa;
    ctx.MES = QLatin1Char('\'') + mes + QLatin1Char('\'');
    iniciarManifesto(opcoes, escolhidos);

    // Toda execução que chegou a tomar a pasta deixa a sua ficha, também a parada e a que falhou:
    // cada arquivo com a situação em que ficou.
    ResultadoGeracao r;
    try {
        r = executarPassos(opcoes, passos);
    } catch (const std::exception& e) {
        QStringList textos;
        for (const MensagemErro& m : traduzirErroGeracao(e).mensagens)
            textos.append(m.texto);
        gravarManifesto(QStringLiteral("falha"), textos.isEmpty() ? QString::fromUtf8(e.what()) : textos.join(QLatin1Char(' ')), QString());
        throw;
    }
    const QString problema = gravarManifesto(codigoDesfecho(int(r.desfecho)), r.mensagem, r.trava);
    // Sem a ficha a remessa não está completa (a conferência depende dela): a execução falha, com a
    // causa primeiro e o que a geração tinha concluído depois.
    if (!problema.isEmpty())
        throw Erro(problema + QChar(13) + QStringLiteral("A geração tinha terminado assim: ") + r.mensagem.simplified());
    return r;
}

ResultadoGeracao Geracao::executarPassos(const OpcoesGeracao& opcoes, const QList<PassoGeracao>& passos)
{
    struct Encerra {
        Geracao& g;
        ~Encerra() { g.encerrarConexao(); }
    } encerra{*this};
    try {
        abrirConexao(opcoes.conexao);
    } catch (...) {
        if (ctx.PararProgresso.load())
            return desfecho();
        throw;
    }
    // O nome da entidade na ficha vem do mesmo instantâneo que os arquivos. Sem ele a ficha sai
    // mesmo assim: um problema com a base aparece no primeiro arquivo, com a mensagem dele.
    try {
        db::Cursor cur = consultar(QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = ?"), {ctx.EMPRESA.toLongLong()});
        if (cur.proximo())
            m_manifesto.nomeEntidade = cur.texto(0).trimmed();
    } catch (...) {
        if (ctx.PararProgresso.load())
            return desfecho();
    }
    // Só com a base ao alcance: uma geração que nem começa não apaga os arquivos anteriores.
    limparArquivosAnteriores();

    for (const PassoGeracao& passo : passos) {
        ctx.TipoREM = passo.grupo;
        const FuncaoConstrutor f = m_busca ? m_busca(passo.construtor) : nullptr;
        if (!f)
            continue;
        try {
            f(*this);
        } catch (...) {
            const std::exception_ptr causa = std::current_exception();
            const int registro = m_consulta ? m_consulta->RecNo() : 0;
            QString mensagem;
            try {
                std::rethrow_exception(causa);
            } catch (const std::exception& e) {
                mensagem = QString::fromUtf8(e.what());
            } catch (...) {
                mensagem = QStringLiteral("erro desconhecido");
            }
            const QString arquivo = ctx.ArqREM;
            fecharAposErro();
            // Um comando cancelado pela parada, ou a conexão derrubada por ela, não é erro: a
            // geração termina como parada.
            if (ctx.PararProgresso.load() && !semResposta())
                return desfecho();
            try {
                m_log.salvar(juntar(pastaPrograma(), LogValidacao::NomeArquivo));
            } catch (...) {
            }
            if (semResposta())
                falhaSemResposta(arquivo, registro);
            throw ErroGeracao(arquivo, registro, causa, mensagem);
        }
    }
    return desfecho();
}

void Geracao::limparArquivosAnteriores()
{
    // Os arquivos escolhidos que sobraram de uma geração anterior (outro mês, talvez) saem antes
    // de tudo: o que a geração não alcançar, por parada ou erro, não fica parecendo atual.
    // A ficha da geração anterior sai junto: se esta cair no meio sem gravar a sua, a pasta fica
    // sem ficha, em vez de uma que descreve outros arquivos.
    const QString ficha = acharArquivo(m_destino, ManifestoRemessa::NomeArquivo);
    if (!ficha.isEmpty() && !QFile::remove(ficha))
        throw Erro(QStringLiteral("Não foi possível apagar o arquivo %1 da geração anterior. Feche o programa que o está "
                                  "usando e gere de novo.")
                       .arg(QDir::toNativeSeparators(ficha)));
    for (const QString& nome : m_manifesto.arquivosEscolhidos) {
        const QString caminho = juntar(m_destino, nome.toLower());
        for (const QString& c : {caminho, caminho + SufixoParcial})
            if (QFile::exists(c) && !QFile::remove(c))
                throw Erro(QStringLiteral("Não foi possível apagar o arquivo %1 da geração anterior. Feche o programa que o está "
                                          "usando e gere de novo.")
                               .arg(QDir::toNativeSeparators(c)));
    }
}

ResultadoGeracao Geracao::desfecho()
{
    m_log.salvar(juntar(pastaPrograma(), LogValidacao::NomeArquivo));
    ResultadoGeracao r;
    if (ctx.PararProgresso.load()) {
        // Geração parada: nem sucesso nem trava do diário.
        r.desfecho = Desfecho::Cancelado;
        r.titulo = QStringLiteral("Atenção");
        r.mensagem = QStringLiteral("Progresso Cancelado");
    } else if (ctx.ErrosGeral > 0) {
        r.desfecho = Desfecho::Erros;
        r.titulo = QStringLiteral("ERRO");
        r.mensagem = QStringLiteral("Existem Arquivos Gerados com Erro!");
    } else if (!m_log.vazio()) {
        r.desfecho = Desfecho::Advertencias;
        r.titulo = QStringLiteral("Advertências");
        r.mensagem = QStringLiteral("Concluido com Sucesso, porem, existem Arquivos Gerados com Advertências!");
    } else if (m_ensaio) {
        // Ensaio limpo: o diário fica como estava, e a mensagem diz por quê.
        r.desfecho = Desfecho::Sucesso;
        r.titulo = QStringLiteral("OK");
        r.mensagem = QStringLiteral("Arquivos Gerados com Sucesso!") + QChar(13) + MensagemEnsaio;
    } else {
        // A leitura acabou: a transação instantânea fecha antes da gravação da trava.
        m_consulta.reset();
        try {
            if (m_instantaneo)
                m_instantaneo->rollback();
        } catch (...) {
        }
        std::optional<QString> trava;
        try {
            if (m_conexao)
                trava = aplicarTravaDiario(*m_conexao, ctx.mesNumero(), ctx.EMPRESA, &ctx.PararProgresso);
        } catch (const std::exception& e) {
            if (semResposta())
                falhaSemResposta(QString(), 0);
            if (!ctx.PararProgresso.load()) {
                if (!db::erroDeBloqueio(e))
                    throw;
                // Os arquivos estão completos e limpos; só a trava ficou para depois.
                r.desfecho = Desfecho::SemTrava;
                r.titulo = QStringLiteral("Atenção");
                r.mensagem = QStringLiteral("Arquivos Gerados com Sucesso, mas a trava do diário não foi aplicada: a entidade %1 "
                                            "está sendo alterada por outro usuário (tabela de entidades). Gere de novo mais tarde "
                                            "para travar o diário.")
                                 .arg(ctx.EMPRESA.rightJustified(3, QLatin1Char('0')));
                return r;
            }
        }
        if (!trava) {
            // Parada pedida durante a espera da trava: o diário fica como estava.
            r.desfecho = Desfecho::Cancelado;
            r.titulo = QStringLiteral("Atenção");
            r.mensagem = QStringLiteral("Progresso Cancelado");
            return r;
        }
        r.desfecho = Desfecho::Sucesso;
        r.trava = *trava;
        r.titulo = QStringLiteral("OK");
        r.mensagem = QStringLiteral("Arquivos Gerados com Sucesso!") + QChar(13) + r.trava;
    }
    return r;
}

} // namespace xanto
