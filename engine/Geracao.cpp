#include "engine/Geracao.h"

#include "config/Caminhos.h"
#include "db/ModuloDados.h"
#include "db/Vigia.h"
#include "engine/TravaPasta.h"
#include "util/Relogio.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace xanto {

// ---------------------------------------------------------------- registro dos construtores

namespace {
QMutex& travaRegistro()
{
    static QMutex m;
    return m;
}
QHash<QString, FuncaoConstrutor>& registro()
{
    static QHash<QString, FuncaoConstrutor> r;
    return r;
}
} // namespace

bool registrarConstrutor(const QString& nome, FuncaoConstrutor funcao)
{
    QMutexLocker g(&travaRegistro());
    registro().insert(nome.toUpper(), funcao);
    return true;
}

FuncaoConstrutor construtorRegistrado(const QString& nome)
{
    QMutexLocker g(&travaRegistro());
    return registro().value(nome.toUpper(), nullptr);
}

QList<PassoGeracao> sequenciaConstrutores(const GruposEscolhidos& grupos, const QString& Mexer)
{
    QList<PassoGeracao> passos;
    auto acrescentar = [&](const QString& grupo, const QStringList& nomes) {
        for (const QString& n : nomes)
            passos.append({grupo, n});
    };
    if (grupos.orcamento)
        acrescentar(Grupo::Orcamento, {QStringLiteral("ACAOGOVERNO"), QStringLiteral("PROGRAMATRABALHO"), QStringLiteral("DOTACAO"),
                                       QStringLiteral("MOVDOTMENSAL"), QStringLiteral("PREVISAORECEITA")});
    if (grupos.contabil) {
        // A partir de 2016 o TCE-AM troca o plano de contas pela movimentação detalhada.
        const bool detalhe = Mexer.trimmed().toInt() > 2015;
        acrescentar(Grupo::Contabeis, {detalhe ? QStringLiteral("MOVCONDETALHE") : QStringLiteral("CONTAS"), QStringLiteral("MOVCONINICIAL"),
                                       QStringLiteral("MOVCONMENSAL"), QStringLiteral("MOVCONFINAL")});
    }
    if (grupos.execucao) {
        QStringList nomes{QStringLiteral("EMPENHO"),         QStringLiteral("ESTORNOEMPENHO"),          QStringLiteral("LIQUIDACAO"),
                          QStringLiteral("ANULACAOLIQUIDACAO"), QStringLiteral("PAGAMENTOMENSAL"), QStringLiteral("ANULACAOPAGAMENTOMENSAL"),
                          QStringLiteral("RETENCAOEMPENHO")};
        if (Mexer == QLatin1String("2014"))
            nomes.append(QStringLiteral("PAGAMENTORETENCAOEMPENHO"));
        nomes.append(QStringLiteral("RECEITALANCADA"));
        acrescentar(Grupo::Execucao, nomes);
    }
    if (grupos.juridico)
        acrescentar(Grupo::Juridicos,
                    {QStringLiteral("CONTRATO"), QStringLiteral("ITEMADESAOATA"), QStringLiteral("ADESAOATALICITACAO"),
                     QStringLiteral("LICITACAO"), QStringLiteral("ITEMLICITACAO"), QStringLiteral("LICITACAOHISTORICO"),
                     QStringLiteral("COTACAO"), QStringLiteral("LICITACAODISPENSA"), QStringLiteral("ITEMLICITACAODISPENSA"),
                     QStringLiteral("CERTIDAO"), QStringLiteral("PARTICIPANTELICITACAO"), QStringLiteral("CONTRATOEMPENHO"),
                     QStringLiteral("PUBLICACAO"), QStringLiteral("ADESAOATAEMPENHO"), QStringLiteral("LICITACAOEMPENHO"),
                     QStringLiteral("TRANSFERENCIAVOLUNTARIA"), QStringLiteral("CONVENENTETV"), QStringLiteral("CERTIDAOTV"),
                     QStringLiteral("TRANSFERENCIAVOLUNTARIAEMPENHO")});
    return passos;
}

QStringList arquivosEscolhidos(const EscolhaArquivos& escolha, const GruposEscolhidos& grupos, const QString& Mexer)
{
    QStringList nomes;
    for (const PassoGeracao& p : sequenciaConstrutores(grupos, Mexer)) {
        const QString nome = p.construtor + QStringLiteral(".REM");
        if (escolha.VerificaSeFazREM(nome))
            nomes.append(nome);
    }
    return nomes;
}

// ---------------------------------------------------------------- erros

ErroGeracao::ErroGeracao(QString arquivo, int registro, std::exception_ptr causa, const QString& mensagemCausa)
    : Erro(QStringLiteral("Erro ao gerar o arquivo %1 (registro %2): %3").arg(arquivo).arg(registro).arg(mensagemCausa)),
      m_arquivo(std::move(arquivo)), m_registro(registro), m_causa(std::move(causa))
{
}

Traducao traduzirErroGeracao(const std::exception& e)
{
    if (const auto* ini = dynamic_cast<const ErroInicializacao*>(&e)) {
        Traducao t;
        t.mensagens.append({ini->titulo(), MensagemErro::Icone::Erro, ini->mensagem()});
        t.encerrarPrograma = true;
        return t;
    }
    if (const auto* ger = dynamic_cast<const ErroGeracao*>(&e)) {
        Traducao t;
        try {
            std::rethrow_exception(ger->causa());
        } catch (const std::exception& causa) {
            t = traduzirExcecao(causa);
        } catch (...) {
            t = traduzirExcecaoAtual();
        }
        const QString onde = QStringLiteral("Arquivo %1, registro %2:").arg(ger->arquivo()).arg(ger->registro()) + QChar(13);
        if (t.mensagens.isEmpty())
            t.mensagens.append({QStringLiteral("Atenção"), MensagemErro::Icone::Erro, ger->mensagem()});
        else
            t.mensagens.first().texto.prepend(onde);
        return t;
    }
    return traduzirExcecao(e);
}

// ---------------------------------------------------------------- geração

Geracao::Geracao(TDM& dm, EscolhaArquivos& escolha, ObservadorGeracao& observador)
    : m_dm(dm), m_escolha(escolha), m_obs(observador), m_busca(&construtorRegistrado)
{
}

Geracao::~Geracao() = default;

bool Geracao::Cria_Arquivo()
{
    if (ctx.PararProgresso.load())
        return false;
    if (!m_escolha.VerificaSeFazREM(ctx.ArqREM))
        return false;
    ctx.Advertencia = false;
    ctx.QtdErros = 0;
    ctx.TemRegistro = false;
    ctx.ARQ = ctx.ArqREM.toLower();
    ctx.QtdLinha = 0;
    m_obs.arquivoCriado(ctx.ARQ, ctx.TipoREM);
    m_arquivo = std::make_unique<ArquivoREM>(juntar(m_destino, ctx.ARQ));
    return true;
}

Consulta& Geracao::SQL(const QString& T, bool FILTER)
{
    m_obs.sqlExecutado(ctx.ArqREM.toUpper(), T);
    m_consulta.reset();
    m_consulta.emplace(consultar(T), FILTER ? ctx.EMPRESA : QString(), &ctx.PararProgresso);
    if (m_consulta->TemRegistro())
        ctx.TemRegistro = true;
    m_obs.progresso(0, -1);
    return *m_consulta;
}

db::Cursor Geracao::consultar(const QString& sql, const db::Parametros& parametros)
{
    if (!m_instantaneo || !m_instantaneo->ativa())
        throw Erro(QStringLiteral("Consulta fora de uma geração em andamento."));
    return m_instantaneo->consultar(sql, parametros);
}

void Geracao::parar()
{
    ctx.PararProgresso.store(true);
    std::lock_guard<std::mutex> g(m_travaVigia);
    if (m_vigia)
        m_vigia->pedirParada();
}

void Geracao::abrirConexao(const std::optional<db::ParametrosConexao>& parametrosDados)
{
    // Mesma base, usuário e ajustes do módulo de dados, numa conexão só da geração (o motor
    // embutido aceita outra conexão do mesmo processo).
    // Sem conversão no servidor (NONE): cada coluna chega nos bytes dela, com o conjunto de
    // caracteres dela, e o texto é lido aqui. Um texto de coluna UTF8 que o Windows-1252 não tem
    // chega inteiro e vira "?" no arquivo, com aviso no log, em vez de parar a geração com erro de
    // conversão; e os bytes que o Windows-1252 não define, guardados numa coluna WIN1252 (texto
    // migrado de outra página), chegam como são, para o mesmo "?" com aviso. Numa conexão UTF8 o
    // servidor os trocaria por espaços, sem deixar rastro.
    db::ParametrosConexao parametros = parametrosDados ? *parametrosDados : m_dm.Conexao().parametros();
    parametros.charset = QStringLiteral("NONE");
    m_conexao = std::make_unique<db::Conexao>(parametros);
    // A consulta de cada conta, de cada licitação...: preparada uma vez, executada muitas.
    m_conexao->reaproveitarComandos(true);
    {
        std::lock_guard<std::mutex> g(m_travaVigia);
        m_vigia = std::make_unique<db::Vigia>(*m_conexao, m_conexao->parametros().esperaRedeSegundos);
        if (ctx.PararProgresso.load())
            m_vigia->pedirParada();
    }
    m_instantaneo.emplace(m_conexao->iniciarTransacao(db::Isolamento::Instantaneo, true));
}

void Geracao::encerrarConexao() noexcept
{
    m_consulta.reset();
    try {
        if (m_instantaneo)
            m_instantaneo->rollback(); // somente leitura: nada a confirmar
    } catch (...) {
    }
    m_instantaneo.reset();
    // O vigia sai de cena antes da conexão que ele vigia (ele guarda uma referência a ela).
    std::unique_ptr<db::Vigia> vigia;
    {
        std::lock_guard<std::mutex> g(m_travaVigia);
        vigia = std::move(m_vigia);
    }
    vigia.reset();
    m_conexao.reset();
}

bool Geracao::semResposta() const
{
    std::lock_guard<std::mutex> g(m_travaVigia);
    return m_vigia && m_vigia->semResposta();
}

void Geracao::falhaSemResposta(const QString& arquivo, int registro)
{
    const int segundos = m_conexao ? m_conexao->parametros().esperaRedeSegundos : 0;
    QString texto = QStringLiteral("O servidor do banco de dados ficou %1 segundos sem responder e a conexão foi encerrada. ").arg(segundos);
    if (arquivo.isEmpty()) {
        texto += QStringLiteral("Os arquivos foram gerados, mas o diário não foi travado. Confira a rede e o servidor e gere a remessa de novo.");
        throw ErroSemResposta(texto);
    }
    texto += QStringLiteral("Confira a rede e o servidor e gere a remessa de novo.");
    throw ErroGeracao(arquivo, registro, std::make_exception_ptr(ErroSemResposta(texto)), texto);
}

void Geracao::GravaLinha(QStringView Linha)
{
    if (ctx.PararProgresso.load() || !m_arquivo)
        return;
    const qsizetype semPagina = m_arquivo->gravar(Linha);
    if (semPagina >= 0)
        avisarCaractereSemPagina(Linha, semPagina);
    ++ctx.QtdLinha;
}

void Geracao::avisarCaractereSemPagina(QStringView linha, qsizetype pos)
{
    // A base pode guardar texto que o Windows-1252 não tem (uma coluna UTF8): o arquivo leva "?"
    // no lugar, e o log diz onde, para o contador corrigir o cadastro.
    QString campo = QStringLiteral("POSIÇÃO %1").arg(pos + 1);
    if (const Leiaute* l = leiautePorArquivo(ctx.ArqREM)) {
        int inicio = 0;
        for (const CampoLeiaute& c : l->campos) {
            if (pos < inicio + c.largura) {
                campo = c.nome;
                break;
            }
            inicio += c.largura;
        }
    }
    // O trecho vai ao log como foi para o arquivo: um controle (os bytes que o Windows-1252 não
    // define chegam como controles C1) aparece como o "?" gravado, não como um caractere invisível.
    QString trecho = linha.mid(qMax<qsizetype>(0, pos - 20), 41).toString().trimmed();
    for (QChar& c : trecho)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    ctx.Advertencia = true;
    Log(QStringLiteral("CARACTERE SEM CORRESPONDENTE NO WINDOWS-1252 NO CAMPO %1, GRAVADO COMO \"?\": %2").arg(campo, trecho),
        QStringLiteral("Troque o caractere no cadastro do sistema contábil por um que o TCE-AM aceite."), ctx.QtdLinha + 1);
}

void Geracao::GravaLinha(MontadorLinha& linha)
{
    const QString& texto = linha.montar(ctx);
    for (const MontadorLinha::Estouro& e : linha.estouros())
        registrarEstouro(linha.leiaute().campos[e.campo], e.texto);
    GravaLinha(texto);
}

void Geracao::registrarEstouro(const CampoLeiaute& campo, const QString& gravado)
{
    ctx.Advertencia = false;
    Log(QStringLiteral("O VALOR %1 DO CAMPO %2 TEM %3 POSIÇÕES E NÃO CABE NO CAMPO (%4 POSIÇÕES).")
            .arg(gravado.trimmed(), campo.nome)
            .arg(gravado.size())
            .arg(campo.largura),
        QStringLiteral("Confira esse valor no sistema contábil: o TCE-AM não aceita um valor desse tamanho nesse campo."),
        ctx.QtdLinha + 1);
}

void Geracao::Incrementa()
{
    if (!m_consulta)
        return;
    m_consulta->proximo();
    m_obs.progresso(m_consulta->RecNo(), -1);
}

void Geracao::progresso(int registro, int total)
{
    m_obs.progresso(registro, total);
}

void Geracao::Log(const QString& DESCRICAO, const QString& RESOLVER, int REGISTRO)
{
    const QString tipo = ctx.Advertencia ? QStringLiteral("ADVERTENCIA") : QStringLiteral("ERRO");
    ctx.TipoERRO = tipo;
    if (!ctx.ErrosTabelas.contains(ctx.ArqREM))
        ctx.ErrosTabelas.append(ctx.ArqREM);
    const QDateTime agora = Relogio::agora();
    const EntradaLog e{tipo, ctx.TipoREM, ctx.ArqREM, REGISTRO, DESCRICAO, RESOLVER, agora.date(), agora.time()};
    if (!m_log.registrar(e)) {
        ++ctx.ErroIgnorado;
        m_obs.repetidaIgnorada({ctx.ErrosGeral, ctx.ErroIgnorado, ctx.QtdErros});
    } else {
        if (tipo == QLatin1String("ERRO")) {
            ++ctx.ErrosGeral;
            ++ctx.QtdErros;
        }
        m_obs.entradaLog(m_log.entradas().constLast(), {ctx.ErrosGeral, ctx.ErroIgnorado, ctx.QtdErros});
    }
    ctx.Advertencia = false;
}

void Geracao::Fechar_Arquivo()
{
    fecharArquivo(false);
}

void Geracao::fecharArquivo(bool porErro)
{
    if (!m_arquivo)
        return;
    m_consulta.reset();
    const bool parado = ctx.PararProgresso.load();
    // Só um arquivo que chegou ao fim sem parada nem erro recebe o nome final; os outros ficam
    // como .rem.parcial, com as linhas que chegaram a ser gravadas.
    bool completo = false;
    if (!porErro && !parado) {
        m_arquivo->concluir(); // se o disco recusar, o erro sobe e o arquivo fecha como não gerado
        completo = true;
    } else {
        m_arquivo->fechar();
    }
    const QString caminho = completo ? m_arquivo->caminho() : m_arquivo->caminhoParcial();
    m_arquivo.reset();

    StatusArquivo s;
    s.arquivo = ctx.ARQ;
    s.grupo = ctx.TipoREM;
    s.caminho = caminho;
    s.linhas = Quantaslin(caminho);
    s.data = Relogio::hoje();
    const QFileInfo info(caminho);
    s.bytes = info.exists() ? info.size() : 0;
    s.tamanhoKb = info.exists() ? tamanhoKb(s.bytes) : 1;

    if (!completo) {
        // Depois de um pedido de parada, o erro é o do comando cancelado: o arquivo foi parado.
        s.estado = parado ? EstadoArquivo::Parado : EstadoArquivo::NaoGerado;
        s.status = s.estado == EstadoArquivo::Parado ? QStringLiteral("PARADO: INCOMPLETO, GRAVADO COMO .PARCIAL")
                                                     : QStringLiteral("NÃO GERADO: ERRO NA GERAÇÃO, GRAVADO COMO .PARCIAL");
    } else if (ctx.QtdErros > 0) {
        s.estado = EstadoArquivo::GeradoComErros;
        s.status = QString::number(ctx.QtdErros) + QStringLiteral(" REGISTROS COM ERROS!");
    } else if (ctx.TipoERRO == QLatin1String("ADVERTENCIA")) {
        s.estado = EstadoArquivo::GeradoComAdvertencias;
        s.status = QStringLiteral("COM ADVERTÊNCIA!");
    } else {
        s.estado = ctx.TemRegistro ? EstadoArquivo::Gerado : EstadoArquivo::SemRegistros;
    }
    s.icone = iconeEstado(s.estado);
    m_fechados.append(s);
    m_obs.arquivoFechado(s);
    ctx.QtdErros = 0;
    ctx.QtdLinha = 0;
}

void Geracao::gerarPorLeiaute(const Leiaute& leiaute, const QString& sql, bool filtro, const Verificacao& verificar)
{
    ctx.ArqREM = leiaute.arquivo;
    if (!Cria_Arquivo())
        return;
    Consulta& q = SQL(sql, filtro);
    MontadorLinha linha(leiaute, q);
    while (!q.Eof()) {
        if (verificar)
            verificar(*this, q);
        GravaLinha(linha);
        Incrementa();
    }
    Fechar_Arquivo();
}

void Geracao::fecharAposErro()
{
    // Um erro no meio do arquivo não o deixa aberto: fecha com o que já foi gravado, como parcial.
    try {
        fecharArquivo(true);
    } catch (...) {
        m_arquivo.reset();
        m_consulta.reset();
    }
}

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

} // namespace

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

    if (arquivosEscolhidos(m_escolha, opcoes.grupos, ctx.Mexer).isEmpty())
        throw Erro(MensagemNadaEscolhido);

    m_destino = opcoes.destino;
    m_ensaio = opcoes.ensaio;
    // Uma geração por pasta; a trava sai junto com esta execução.
    const TravaPasta travaPasta(m_destino);
    const QList<PassoGeracao> passos = sequenciaConstrutores(opcoes.grupos, ctx.Mexer);
    ctx.ErrosTabelas.clear();
    ctx.EMPRESA = empresa;
    ctx.MES = QLatin1Char('\'') + mes + QLatin1Char('\'');
    iniciarManifesto(opcoes, passos);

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
    limparArquivosAnteriores(passos);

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

void Geracao::limparArquivosAnteriores(const QList<PassoGeracao>& passos)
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
    for (const PassoGeracao& passo : passos) {
        const QString nome = passo.construtor + QStringLiteral(".REM");
        if (!m_escolha.VerificaSeFazREM(nome))
            continue;
        const QString caminho = juntar(m_destino, nome.toLower());
        for (const QString& c : {caminho, caminho + SufixoParcial})
            if (QFile::exists(c) && !QFile::remove(c))
                throw Erro(QStringLiteral("Não foi possível apagar o arquivo %1 da geração anterior. Feche o programa que o está "
                                          "usando e gere de novo.")
                               .arg(QDir::toNativeSeparators(c)));
    }
}

void Geracao::iniciarManifesto(const OpcoesGeracao& opcoes, const QList<PassoGeracao>& passos)
{
    m_fechados.clear();
    m_manifesto = ManifestoRemessa();
    m_manifesto.versaoPrograma = GetBuildInfo();
    m_manifesto.exercicio = ctx.Mexer;
    m_manifesto.entidade = ctx.EMPRESA.rightJustified(3, QLatin1Char('0'));
    m_manifesto.mes = ctx.mesNumero();
    // Usuário e senha ficam de fora. Na janela, a geração roda noutra thread com os parâmetros
    // copiados na partida: o módulo de dados não é tocado daqui.
    m_manifesto.banco = opcoes.conexao ? opcoes.conexao->banco : m_dm.Conexao().parametros().banco;
    m_manifesto.inicio = Relogio::agora();
    m_manifesto.ensaio = opcoes.ensaio;
    const bool marcados[] = {opcoes.grupos.orcamento, opcoes.grupos.contabil, opcoes.grupos.execucao, opcoes.grupos.juridico};
    const QString grupos[] = {Grupo::Orcamento, Grupo::Contabeis, Grupo::Execucao, Grupo::Juridicos};
    for (int i = 0; i < 4; ++i)
        if (marcados[i])
            m_manifesto.grupos.append(grupos[i]);
    for (const PassoGeracao& passo : passos) {
        const QString nome = passo.construtor + QStringLiteral(".REM");
        if (m_escolha.VerificaSeFazREM(nome))
            m_manifesto.arquivosEscolhidos.append(nome);
    }
}

QString Geracao::gravarManifesto(const QString& desfecho, const QString& mensagem, const QString& trava)
{
    m_manifesto.fim = Relogio::agora();
    m_manifesto.desfecho = desfecho;
    // As mensagens das caixas separam as linhas com CR; na ficha vão numa linha só.
    m_manifesto.mensagem = mensagem.simplified();
    m_manifesto.trava = trava.simplified();
    m_manifesto.arquivos.clear();
    for (const StatusArquivo& s : m_fechados) {
        ArquivoManifesto a;
        a.arquivo = s.arquivo;
        a.grupo = s.grupo;
        a.nomeEmDisco = QFileInfo(s.caminho).fileName();
        a.estado = s.estado;
        a.status = s.status;
        // Lido de novo do disco: a ficha diz o que ficou na pasta, byte por byte.
        const ResumoArquivo r = resumirArquivo(s.caminho, leiautePorArquivo(s.arquivo));
        a.linhas = r.lido ? r.linhas : s.linhas;
        a.bytes = r.lido ? r.bytes : s.bytes;
        a.sha256 = r.sha256;
        a.somas = r.somas;
        for (const EntradaLog& e : m_log.entradas()) {
            if (e.ARQUIVO.compare(s.arquivo, Qt::CaseInsensitive) != 0)
                continue;
            if (e.STATUS == QLatin1String("ERRO"))
                ++a.errosLog;
            else
                ++a.advertenciasLog;
        }
        m_manifesto.arquivos.append(a);
    }
    try {
        m_manifesto.gravar(m_destino);
    } catch (const Erro& e) {
        return e.mensagem();
    }
    return {};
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
