// As rotas da API JSON (as do README, "Xanto na rede"). Toda rota que nomeia uma geração, uma
// entidade ou um arquivo confere antes as entidades da pessoa e a forma de cada parte do caminho.
#include "Remessa.h"
#include "Servidor.h"

#include "config/Caminhos.h"
#include "db/ModuloDados.h"
#include "engine/Conferencia.h"
#include "engine/EscolhaArquivos.h"
#include "engine/Geracao.h"
#include "engine/LogValidacao.h"
#include "engine/Manifesto.h"
#include "util/Erros.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace xanto::web {

namespace {

// Um arquivo que só existe para uma resposta: apagado quando a resposta acaba de ser enviada.
class ArquivoDaResposta : public QFile {
public:
    using QFile::QFile;
    // Deleting the object is what erases the file: the handle is closed first, then the path given
    // at construction is removed. This is why the ZIP branch only needs to delete the object,
    // whether the ZIP failed or the response has finished.
    ~ArquivoDaResposta() override
    {
        close();
        remove();
    }
};

// The shared 404 for ids, generations, entities, files and sub-routes that don't resolve, so these
// cases all look the same to the caller.
Resposta naoEncontrado()
{
    return Resposta::erro(404, QStringLiteral("Não encontrado."));
}

// The shared 403. The callers that deny a specific entity or generation write an "acesso_negado"
// audit entry before returning it.
Resposta semDireito()
{
    return Resposta::erro(403, QStringLiteral("Você não tem acesso a esta entidade."));
}

// Reduces a full generation state to the listed keys, with each entity reduced to its "tela"
// value. A key missing from the state gives an undefined value, and QJsonObject::insert drops
// undefined values, so the key is left out of the summary rather than sent as null.
QJsonObject resumoLista(const QJsonObject& e)
{
    QJsonArray entidades;
    for (const QJsonValue v : e.value(QStringLiteral("entidades")).toArray())
        entidades.append(v.toObject().value(QStringLiteral("tela")));
    QJsonObject o;
    for (const char* chave : {"id", "usuario", "exercicio", "mes", "lote", "ensaio", "inicio", "fim", "estado", "trava"})
        o.insert(QLatin1String(chave), e.value(QLatin1String(chave)));
    o.insert(QStringLiteral("entidades"), entidades);
    return o;
}

// Os arquivos que a escolha pode marcar no exercício, grupo a grupo e na ordem da geração
// (a virada de 2015 troca CONTAS por MOVCONDETALHE): {"arquivo","grupo","habilitada"}.
QJsonArray arquivosDoExercicio(int exercicio)
{
    // One EscolhaArquivos, filled once, answers VerificaSeFazREM for every step of all four
    // groups.
    EscolhaArquivos escolha;
    escolha.PreencheEscolheArq({}, true);
    QJsonArray lista;
    // Each pair sets only one of the four flags (orcamento, contabil, execucao, juridico, in that
    // order), so each call to sequenciaConstrutores returns that group's steps alone, and every
    // entry is tagged with the group that produced it.
    const QList<QPair<QString, GruposEscolhidos>> grupos = {{QStringLiteral("orcamento"), {true, false, false, false}},
                                                            {QStringLiteral("contabil"), {false, true, false, false}},
                                                            {QStringLiteral("execucao"), {false, false, true, false}},
                                                            {QStringLiteral("juridico"), {false, false, false, true}}};
    // A file is "habilitada" only when its constructor is registered and the choice accepts its
    // ".REM" name. Either check failing still lists the file, but as disabled.
    for (const auto& [nome, so] : grupos)
        for (const PassoGeracao& p : sequenciaConstrutores(so, QString::number(exercicio)))
            lista.append(QJsonObject{{QStringLiteral("arquivo"), p.construtor},
                                     {QStringLiteral("grupo"), nome},
                                     {QStringLiteral("habilitada"), construtorRegistrado(p.construtor) != nullptr &&
                                                                        escolha.VerificaSeFazREM(p.construtor + QStringLiteral(".REM"))}});
    return lista;
}

} // namespace

Resposta Servidor::api(const Pedido& p)
{
    // The first five characters of the path are dropped before splitting. For example, a path such
    // as "/api/geracoes/ID/log" leaves "geracoes/ID/log", which splits into three parts.
    // partes.value() returns an empty string for a missing index, so short paths never go out of
    // range.
    const QStringList partes = p.caminho.mid(5).split(QLatin1Char('/'));
    // Logging in is the only route that is answered before the session cookie is checked.
    if (partes.value(0) == QLatin1String("sessao") && partes.size() == 1 && p.metodo == "POST")
        return login(p);

    Sessao* sessao = nullptr;
    QByteArray ficha;
    // Fills sessao and ficha from the cookie. Both are used further down: sessao for the CSRF
    // check and the GET reply, ficha to close the session on DELETE.
    const auto conta = contaDaSessao(p.cabecalho("cookie"), &sessao, &ficha);
    if (!conta)
        return Resposta::erro(401, QStringLiteral("Sessão expirada ou inexistente: entre de novo."));
    // Tudo o que muda algo leva a ficha CSRF da sessão no cabeçalho.
    if (p.metodo != "GET" && p.metodo != "HEAD" && !Sessoes::csrfConfere(*sessao, p.cabecalho("x-csrf-token")))
        return Resposta::erro(403, QStringLiteral("Pedido recusado: falta a ficha CSRF da sessão (X-CSRF-Token)."));

    // GET hands the page its CSRF token, which later non-GET requests must echo. Other methods on
    // "sessao" fall through to the final unknown-route 404.
    if (partes.value(0) == QLatin1String("sessao") && partes.size() == 1) {
        if (p.metodo == "GET")
            return Resposta::json(QJsonObject{{QStringLiteral("usuario"), conta->nome}, {QStringLiteral("csrf"), QString::fromLatin1(sessao->csrf)}});
        if (p.metodo == "DELETE") {
            m_sessoes.fechar(ficha);
            m_auditoria.registrar(conta->nome, p.endereco, QStringLiteral("logout"));
            Resposta r;
            r.status = 204;
            // An empty value with Max-Age=0 makes the browser drop the session cookie.
            r.cabecalhos.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("xanto_sessao=; Max-Age=0; HttpOnly; SameSite=Strict; Path=/")));
            return r;
        }
    }
    if (partes.value(0) == QLatin1String("entidades") && partes.size() == 1 && p.metodo == "GET")
        return entidades(*conta);
    // The list (GET) and the start (POST) take no id. Anything with a second part is routed by id,
    // and the remaining parts become the sub-route.
    if (partes.value(0) == QLatin1String("geracoes")) {
        if (partes.size() == 1 && p.metodo == "POST")
            return iniciarGeracao(p, *conta);
        if (partes.size() == 1 && p.metodo == "GET") {
            // Only generations that podeVer allows this account to see are listed, each in the
            // reduced summary form.
            QJsonArray lista;
            for (const QJsonObject& e : m_geracoes.todas())
                if (podeVer(*conta, e))
                    lista.append(resumoLista(e));
            return Resposta::json(lista);
        }
        if (partes.size() >= 2)
            return geracao(p, *conta, partes[1], partes.mid(2));
    }
    // The message echoes the method and path so the caller can see which combination was not
    // recognised.
    return Resposta::erro(404, QStringLiteral("Rota desconhecida: %1 %2").arg(QString::fromLatin1(p.metodo), p.caminho));
}

Resposta Servidor::entidades(const Conta& c)
{
    QJsonArray exercicios;
    // Each configured exercise is answered independently. A failure to read one exercise's entity
    // table is reported in that exercise's "erro" field, together with an empty entity list and
    // its file list, instead of failing the whole response.
    for (auto it = m_config.exercicios.constBegin(); it != m_config.exercicios.constEnd(); ++it) {
        QJsonObject ex{{QStringLiteral("exercicio"), it.key()}, {QStringLiteral("padrao"), it.key() == m_config.exercicioPadrao}};
        QJsonArray lista;
        try {
            // The second argument is true only while no generation is active. The same rule is
            // used for every m_bases call in this file except the final modulo call, which passes
            // false.
            for (const EntidadeLote& e : m_bases.entidades(it.key(), !m_geracoes.algumaAtiva()))
                if (c.pode(e.codigo))
                    lista.append(QJsonObject{{QStringLiteral("codigo"), e.codigo}, {QStringLiteral("tela"), e.codigoTela()}, {QStringLiteral("nome"), e.nome}});
        } catch (const Erro& e) {
            ex.insert(QStringLiteral("erro"), e.mensagem());
        }
        ex.insert(QStringLiteral("entidades"), lista);
        ex.insert(QStringLiteral("arquivos"), arquivosDoExercicio(it.key()));
        exercicios.append(ex);
    }
    return Resposta::json(QJsonObject{{QStringLiteral("exercicios"), exercicios},
                                      {QStringLiteral("grupos"), QJsonArray{QStringLiteral("orcamento"), QStringLiteral("contabil"),
                                                                           QStringLiteral("execucao"), QStringLiteral("juridico")}}});
}

Resposta Servidor::iniciarGeracao(const Pedido& p, const Conta& c)
{
    QJsonParseError erroJson{};
    const QJsonDocument doc = QJsonDocument::fromJson(p.corpo, &erroJson);
    if (erroJson.error != QJsonParseError::NoError || !doc.isObject())
        return Resposta::erro(400, QStringLiteral("Pedido inválido: JSON esperado."));
    const QJsonObject o = doc.object();
    PedidoGeracao g;
    g.usuario = c.nome;
    g.endereco = p.endereco;
    // A missing "exercicio" falls back to the configured default. A string such as "2016" converts
    // through QVariant to 2016, while a non-numeric value becomes 0 and is then rejected unless 0
    // happens to be configured.
    g.exercicio = o.contains(QStringLiteral("exercicio")) ? o.value(QStringLiteral("exercicio")).toVariant().toInt() : m_config.exercicioPadrao;
    if (!m_config.exercicios.contains(g.exercicio))
        return Resposta::erro(400, QStringLiteral("Exercício não configurado no serviço: %1").arg(o.value(QStringLiteral("exercicio")).toVariant().toString()));
    const QJsonValue mes = o.value(QStringLiteral("mes"));
    // The month may come as a JSON number (3 becomes "3") or as a string. Both go through
    // normalizarMes, and an empty result means invalid.
    g.mes = normalizarMes(mes.isDouble() ? QString::number(mes.toInt()) : mes.toString());
    if (g.mes.isEmpty())
        return Resposta::erro(400, QStringLiteral("Mês de referência inválido (informe de 01 a 12)."));
    g.ensaio = o.value(QStringLiteral("ensaio")).toBool(false);
    // Groups are replaced only when the key is present; otherwise the PedidoGeracao default
    // stands. A present but empty array clears every flag and is rejected below.
    if (o.contains(QStringLiteral("grupos"))) {
        g.grupos = {false, false, false, false};
        for (const QJsonValue v : o.value(QStringLiteral("grupos")).toArray()) {
            const QString n = v.toString();
            if (!marcarGrupo(g.grupos, n))
                return Resposta::erro(400, QStringLiteral("Grupo desconhecido: \"%1\" (use orcamento, contabil, execucao, juridico).").arg(n));
        }
        if (!g.grupos.algum())
            return Resposta::erro(400, QStringLiteral("Escolha ao menos um grupo."));
    }
    // ".REM" is removed after upper-casing, so "empenho.rem" becomes "EMPENHO" and matches. Names
    // with slashes, dots or more than 64 characters fail the pattern and reject the whole request.
    static const QRegularExpression nomeArquivo(QStringLiteral("^[A-Z0-9_]{1,64}$"));
    for (const QJsonValue v : o.value(QStringLiteral("arquivos")).toArray()) {
        const QString n = v.toString().toUpper().remove(QStringLiteral(".REM"));
        if (!nomeArquivo.match(n).hasMatch())
            return Resposta::erro(400, QStringLiteral("Arquivo inválido: \"%1\".").arg(v.toString()));
        g.arquivos.append(n);
    }

    // As entidades: a forma, os direitos da pessoa e a tabela de entidades do exercício.
    const QJsonValue ent = o.value(QStringLiteral("entidade"));
    QStringList pedidas;
    bool todas = false;
    // "entidade" may be "todas" (any case, trimmed), a single string or number (1 becomes "1"), or
    // an array of either. Any other JSON type leaves the list empty, which is rejected next.
    if (ent.isString() && ent.toString().trimmed().compare(QLatin1String("todas"), Qt::CaseInsensitive) == 0)
        todas = true;
    else if (ent.isString() || ent.isDouble())
        pedidas.append(ent.isDouble() ? QString::number(ent.toInt()) : ent.toString().trimmed());
    else if (ent.isArray())
        for (const QJsonValue v : ent.toArray())
            pedidas.append(v.isDouble() ? QString::number(v.toInt()) : v.toString().trimmed());
    if (!todas && pedidas.isEmpty())
        return Resposta::erro(400, QStringLiteral("Informe a entidade."));
    // Each code is normalised in place, and the account's rights are checked before the entity
    // table is read. The first code that is not allowed is audited and ends the request with 403.
    for (QString& e : pedidas) {
        const QString codigo = normalizarEntidade(e);
        if (codigo.isEmpty())
            return Resposta::erro(400, QStringLiteral("Código de entidade inválido: \"%1\".").arg(e));
        e = codigo;
        if (!c.pode(e)) {
            m_auditoria.registrar(c.nome, p.endereco, QStringLiteral("acesso_negado"), {{QStringLiteral("entidade"), e}});
            return semDireito();
        }
    }
    QList<EntidadeLote> cadastradas;
    try {
        // A failure to read the exercise's entity table is reported as 503.
        cadastradas = m_bases.entidades(g.exercicio, !m_geracoes.algumaAtiva());
    } catch (const Erro& e) {
        return Resposta::erro(503, e.mensagem());
    }
    // "todas" expands to every registered entity this account may use. If none are allowed, the
    // request ends with 403.
    if (todas) {
        for (const EntidadeLote& e : cadastradas)
            if (c.pode(e.codigo))
                pedidas.append(e.codigo);
        if (pedidas.isEmpty())
            return semDireito();
    }
    // Duplicates are removed after normalisation and expansion, and the codes are then joined with
    // commas for escolherEntidades. Any error that function raises becomes a 400.
    pedidas.removeDuplicates();
    try {
        g.entidades = escolherEntidades(pedidas.join(QLatin1Char(',')), cadastradas);
    } catch (const Erro& e) {
        return Resposta::erro(400, e.mensagem());
    }
    // "todas" marks a batch even when it resolves to a single entity.
    g.lote = todas || g.entidades.size() > 1;

    // Another execution that conflicts with this request makes it fail with 409, naming that
    // execution's user and id.
    if (const Execucao* outra = m_geracoes.conflito(g)) {
        const QString quem = outra->pedido().usuario;
        return Resposta::erro(409, QStringLiteral("Esta entidade e mês já estão sendo gerados por %1.").arg(quem),
                              {{QStringLiteral("usuario"), quem}, {QStringLiteral("id"), outra->pedido().id}});
    }
    QStringList avisos;
    try {
        // The data module and the preparation run before the id and folder are created, so a
        // failure here (503) leaves nothing behind on disk.
        m_bases.modulo(g.exercicio, !m_geracoes.algumaAtiva());
        avisos = m_bases.prepararGeracao(g.exercicio);
    } catch (const Erro& e) {
        return Resposta::erro(503, e.mensagem());
    }
    // The start time is stored in UTC. The folder comes from m_geracoes and must be creatable, or
    // the request ends with 500.
    g.id = Geracoes::novoId();
    g.inicio = QDateTime::currentDateTimeUtc();
    g.pasta = m_geracoes.pastaNova(g);
    if (!QDir().mkpath(g.pasta))
        return Resposta::erro(500, QStringLiteral("A pasta da geração não pôde ser criada na pasta de dados."));
    TDM& dm = m_bases.modulo(g.exercicio, false);
    auto execucao = std::make_unique<Execucao>(g, dm, dm.Conexao().parametros());
    QJsonArray codigos;
    for (const EntidadeLote& e : g.entidades)
        codigos.append(e.codigoTela());
    // The start is audited with the screen codes, period, groups and trial flag before the
    // execution is handed over.
    m_auditoria.registrar(c.nome, p.endereco, QStringLiteral("geracao_iniciada"),
                          {{QStringLiteral("geracao"), g.id},
                           {QStringLiteral("entidades"), codigos.toVariantList()},
                           {QStringLiteral("exercicio"), g.exercicio},
                           {QStringLiteral("mes"), g.mes},
                           {QStringLiteral("grupos"), gruposJson(g.grupos).toVariantList()},
                           {QStringLiteral("ensaio"), g.ensaio}});
    // Ownership of the execution passes to m_geracoes. The reply is 202 with the new id and any
    // warnings from prepararGeracao.
    m_geracoes.adicionar(std::move(execucao));
    return Resposta::json(QJsonObject{{QStringLiteral("id"), g.id}, {QStringLiteral("avisos"), QJsonArray::fromStringList(avisos)}}, 202);
}

Resposta Servidor::geracao(const Pedido& p, const Conta& c, const QString& id, const QStringList& resto)
{
    // A malformed id and an unknown id both give the same 404.
    if (!Geracoes::idValido(id))
        return naoEncontrado();
    const auto estado = m_geracoes.estado(id);
    if (!estado)
        return naoEncontrado();
    if (!podeVer(c, *estado)) {
        m_auditoria.registrar(c.nome, p.endereco, QStringLiteral("acesso_negado"), {{QStringLiteral("geracao"), id}});
        return semDireito();
    }
    const QString pastaGeracao = m_geracoes.pasta(id);
    const QString entidade = p.consulta.queryItemValue(QStringLiteral("entidade"));
    // The entity folder is resolved lazily, so routes that don't need an entity (the state, the
    // ZIP, the summary) never require ?entidade.
    auto pastaDaEntidade = [&]() { return pastaEntidade(*estado, pastaGeracao, entidade); };

    if (resto.isEmpty()) {
        if (p.metodo == "GET")
            return Resposta::json(*estado);
        // Cancelling needs an execution that is still active and not finished. The reply carries
        // the state read right after parar().
        if (p.metodo == "DELETE") {
            Execucao* e = m_geracoes.ativa(id);
            if (!e || e->terminada())
                return Resposta::erro(409, QStringLiteral("Esta geração já terminou."));
            m_auditoria.registrar(c.nome, p.endereco, QStringLiteral("geracao_cancelada"), {{QStringLiteral("geracao"), id}});
            e->parar();
            return Resposta::json(QJsonObject{{QStringLiteral("estado"), e->estado().value(QStringLiteral("estado"))}}, 202);
        }
        return Resposta::erro(405, QStringLiteral("Método não permitido."));
    }
    // Every sub-route below is read-only.
    if (p.metodo != "GET")
        return Resposta::erro(405, QStringLiteral("Método não permitido."));
    const QString r0 = resto.first();
    // The ZIP is refused while the generation is still running. Its temporary name uses the first
    // 16 characters of Sessoes::ficha() inside the data folder.
    if (resto.size() == 1 && r0 == QLatin1String("remessa.zip")) {
        if (m_geracoes.ativa(id))
            return Resposta::erro(409, QStringLiteral("A geração ainda está em andamento."));
        // O ZIP vai para um arquivo só desta resposta, apagado quando ela termina.
        const QString caminho = QDir(m_config.pastaDados).filePath(QStringLiteral("zip-%1.tmp").arg(QString::fromLatin1(Sessoes::ficha().left(16))));
        const QString problema = gravarZip(pastaGeracao, caminho);
        auto* zip = new ArquivoDaResposta(caminho);
        // On failure the object is deleted right away, and its destructor removes whatever
        // gravarZip left at the path.
        if (!problema.isEmpty() || !zip->open(QIODevice::ReadOnly)) {
            delete zip;
            return Resposta::erro(500, problema.isEmpty() ? QStringLiteral("O ZIP não pôde ser lido.") : problema);
        }
        m_auditoria.registrar(c.nome, p.endereco, QStringLiteral("download"), {{QStringLiteral("geracao"), id}, {QStringLiteral("arquivo"), QStringLiteral("remessa.zip")}});
        Resposta r;
        r.tipo = "application/zip";
        // The response takes ownership of the file, so the temporary ZIP disappears along with the
        // response.
        r.arquivo = zip; // apagado quando a resposta termina
        r.baixarComo = QStringLiteral("remessa-%1.zip").arg(id);
        return r;
    }
    // The summary exists only for batch generations; for a single entity this route returns 404.
    if (resto.size() == 1 && r0 == QLatin1String("resumo")) {
        if (!estado->value(QStringLiteral("lote")).toBool())
            return naoEncontrado();
        return baixar(p, c, id, juntar(pastaGeracao, ResultadoLote::NomeResumo), QString(), "application/json");
    }
    // Daqui em diante, tudo é de uma entidade da geração.
    const QString pasta = pastaDaEntidade();
    // With no ?entidade the reply is 400 with a hint; an entity that is not part of this
    // generation gives 404.
    if (pasta.isEmpty())
        return Resposta::erro(entidade.isEmpty() ? 400 : 404,
                              entidade.isEmpty() ? QStringLiteral("Informe a entidade (?entidade=001) desta geração de várias entidades.")
                                                 : QStringLiteral("Entidade não encontrada nesta geração."));
    if (resto.size() == 1 && r0 == QLatin1String("manifesto"))
        return baixar(p, c, id, juntar(pasta, ManifestoRemessa::NomeArquivo), QString(), "application/json");
    if (resto.size() == 1 && r0 == QLatin1String("log.xml"))
        return baixar(p, c, id, juntar(pasta, LogValidacao::NomeArquivo), LogValidacao::NomeArquivo, "application/xml");
    if (resto.size() == 1 && r0 == QLatin1String("log")) {
        QJsonArray lista;
        const QString caminho = juntar(pasta, LogValidacao::NomeArquivo);
        if (QFileInfo::exists(caminho)) {
            try {
                for (const EntradaLog& e : LogValidacao::carregar(caminho))
                    lista.append(entradaLogJson(e));
            } catch (const Erro& e) {
                return Resposta::erro(500, e.mensagem());
            }
        }
        return Resposta::json(lista);
    }
    if (resto.size() == 1 && r0 == QLatin1String("conferencia"))
        return conferencia(p, c, *estado, pasta);
    // "arquivos/NOME" downloads the file itself, and "arquivos/NOME/linhas" returns a page of its
    // lines. NOME must pass nomeRemValido and name an existing file in the entity folder.
    if (r0 == QLatin1String("arquivos") && resto.size() >= 2 && resto.size() <= 3) {
        const QString nome = resto[1];
        if (!nomeRemValido(nome) || !QFileInfo(juntar(pasta, nome)).isFile())
            return naoEncontrado();
        if (resto.size() == 2)
            return baixar(p, c, id, juntar(pasta, nome), nome, "text/plain; charset=windows-1252");
        if (resto[2] != QLatin1String("linhas"))
            return naoEncontrado();
        const int inicio = std::max(0, p.consulta.queryItemValue(QStringLiteral("inicio")).toInt());
        int quantidade = p.consulta.queryItemValue(QStringLiteral("quantidade")).toInt();
        if (quantidade <= 0)
            quantidade = 200;
        return Resposta::json(linhasArquivo(pasta, nome, inicio, std::min(quantidade, 1000)));
    }
    return naoEncontrado();
}

// Any file that cannot be opened gives 404. Only downloads given a name are audited and offered
// under that name, so the manifest and the summary go out unaudited and without one.
Resposta Servidor::baixar(const Pedido& p, const Conta& c, const QString& id, const QString& caminho, const QString& nome, const QByteArray& tipo)
{
    auto* f = new QFile(caminho);
    if (!f->open(QIODevice::ReadOnly)) {
        delete f;
        return naoEncontrado();
    }
    if (!nome.isEmpty())
        m_auditoria.registrar(c.nome, p.endereco, QStringLiteral("download"), {{QStringLiteral("geracao"), id}, {QStringLiteral("arquivo"), nome}});
    Resposta r;
    r.tipo = tipo;
    r.arquivo = f;
    r.baixarComo = nome;
    return r;
}

// The check is refused while the generation is still running, just like the ZIP.
Resposta Servidor::conferencia(const Pedido& p, const Conta& c, const QJsonObject& estado, const QString& pasta)
{
    if (m_geracoes.ativa(estado.value(QStringLiteral("id")).toString()))
        return Resposta::erro(409, QStringLiteral("A geração ainda está em andamento."));
    // A entidade conferida: a pedida, ou a única da geração.
    QString codigo = p.consulta.queryItemValue(QStringLiteral("entidade"));
    // Without ?entidade the first entity of the generation is used. toLongLong then normalises the
    // code, so "001" becomes "1", and non-numeric text becomes "0".
    if (codigo.isEmpty())
        codigo = estado.value(QStringLiteral("entidades")).toArray().first().toObject().value(QStringLiteral("codigo")).toString();
    codigo = QString::number(codigo.toLongLong());
    OpcoesConferencia o;
    o.pasta = pasta;
    const QString anteriorId = p.consulta.queryItemValue(QStringLiteral("anterior"));
    // An explicit previous generation must be valid, visible to this account, and contain the same
    // entity; otherwise the request fails with 404, 403 or 400.
    if (!anteriorId.isEmpty()) {
        const auto anterior = Geracoes::idValido(anteriorId) ? m_geracoes.estado(anteriorId) : std::nullopt;
        if (!anterior)
            return naoEncontrado();
        if (!podeVer(c, *anterior))
            return semDireito();
        o.anterior = pastaEntidade(*anterior, m_geracoes.pasta(anteriorId), codigo);
        if (o.anterior.isEmpty())
            return Resposta::erro(400, QStringLiteral("A geração anterior não tem esta entidade."));
    } else {
        // A última geração terminada do mês anterior, no mesmo exercício, com esta entidade.
        const int mes = estado.value(QStringLiteral("mes")).toString().toInt();
        // The previous month is formatted with two digits, so month 3 gives "02". For January, mes
        // <= 1 skips every candidate, and the comparison is left without a previous folder.
        const QString anterior = QStringLiteral("%1").arg(mes - 1, 2, 10, QLatin1Char('0'));
        for (const QJsonObject& e : m_geracoes.todas()) {
            const QString est = e.value(QStringLiteral("estado")).toString();
            // Candidates from other months or exercises are skipped, as are failed, cancelled,
            // running or queued ones and those this account cannot see. The first remaining
            // candidate in todas() order that has this entity wins.
            if (mes <= 1 || e.value(QStringLiteral("mes")).toString() != anterior ||
                e.value(QStringLiteral("exercicio")) != estado.value(QStringLiteral("exercicio")) || est == QLatin1String("falha") ||
                est == QLatin1String("cancelado") || est == QLatin1String("andamento") || est == QLatin1String("fila") || !podeVer(c, e))
                continue;
            const QString pastaAnterior =
                pastaEntidade(e, m_geracoes.pasta(e.value(QStringLiteral("id")).toString()), codigo);
            if (!pastaAnterior.isEmpty()) {
                o.anterior = pastaAnterior;
                break;
            }
        }
    }
    // When no previous folder was found, o.anterior stays empty and conferirRemessa receives only
    // the current folder.
    const ResultadoConferencia r = conferirRemessa(o);
    QJsonObject j = conferenciaJson(r);
    // Os caminhos do servidor não vão à página.
    j.remove(QStringLiteral("pasta"));
    // The comparison object has its own server path, which is removed the same way as the
    // top-level one.
    if (j.contains(QStringLiteral("comparacao"))) {
        QJsonObject comp = j.value(QStringLiteral("comparacao")).toObject();
        comp.remove(QStringLiteral("pasta"));
        j.insert(QStringLiteral("comparacao"), comp);
    }
    return Resposta::json(j);
}

} // namespace xanto::web
