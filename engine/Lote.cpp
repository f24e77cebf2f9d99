/*
 * Runs one generation per entity of a batch, each into its own subfolder, and writes a JSON
 * summary of the whole batch into the destination. The request text is first checked and matched
 * against the entity table. executar walks the chosen entities in order and calls gerarEntidade
 * for each one. Once a stop is requested or the server is out of reach, the remaining entities
 * become rows that were not started. gerarEntidade reads the manifest and log of the single
 * Geracao right after each run, so the entities run strictly one after another. Exit codes from
 * the entities are combined by severity into the batch code.
 */
#include "engine/Lote.h"

#include "config/Caminhos.h"
#include "engine/TravaPasta.h"
#include "util/Funcoes.h"
#include "util/GravacaoInteira.h"
#include "util/Relogio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace xanto {

// ---------------------------------------------------------------- as entidades do pedido

QList<EntidadeLote> entidadesCadastradas(db::Conexao& conexao)
{
    QList<EntidadeLote> l;
    auto cur = conexao.consultar(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA"));
    // Codes pass through a number, so "001" becomes "1". A code that is not numeric becomes "0".
    while (cur.proximo())
        l.append({QString::number(cur.texto(0).trimmed().toLongLong()), cur.texto(1).trimmed()});
    return l;
}

namespace {

bool ehTodas(const QString& pedido)
{
    // Only the word todas means every entity, in any case and with surrounding spaces.
    return pedido.trimmed().compare(QLatin1String("todas"), Qt::CaseInsensitive) == 0;
}

QStringList partes(const QString& pedido)
{
    QStringList l;
    // Empty parts are kept, so "1,,3" fails the digit check instead of silently losing an entry.
    for (const QString& p : pedido.split(QLatin1Char(','), Qt::KeepEmptyParts))
        l.append(p.trimmed());
    return l;
}

} // namespace

bool pedidoDeLote(const QString& pedido)
{
    // A single code is not a batch: "7" gives false, while "7,8", "7," and "todas" give true.
    return ehTodas(pedido) || partes(pedido).size() > 1;
}

void conferirFormaEntidades(const QString& pedido)
{
    if (pedido.trimmed().isEmpty())
        throw Erro(QStringLiteral("Informe a entidade (--entidade)."));
    if (ehTodas(pedido))
        return;
    // O código vira nome de pasta e entra nas consultas: só algarismos, como na tabela.
    static const QRegularExpression soDigitos(QStringLiteral("^[0-9]{1,9}$"));
    // Between 1 and 9 digits and nothing else: signs, dots, slashes and spaces inside a part are
    // rejected.
    for (const QString& p : partes(pedido))
        if (!soDigitos.match(p).hasMatch())
            throw Erro(QStringLiteral("Entidade inválida: \"%1\" (informe o código numérico, como 1 ou 001, uma lista como 1,3,7 "
                                      "ou todas).")
                           .arg(p));
}

QList<EntidadeLote> escolherEntidades(const QString& pedido, const QList<EntidadeLote>& cadastradas)
{
    conferirFormaEntidades(pedido);
    if (ehTodas(pedido)) {
        if (cadastradas.isEmpty())
            throw Erro(QStringLiteral("A tabela de entidades (TABEMPRESA) está vazia: não há entidade para gerar."));
        return cadastradas;
    }
    QList<EntidadeLote> escolhidas;
    QStringList desconhecidas;
    for (const QString& p : partes(pedido)) {
        // Normalized like the table codes, so "001" and "1" both look for "1".
        const QString codigo = QString::number(p.toLongLong());
        const auto achada = std::find_if(cadastradas.begin(), cadastradas.end(), [&](const EntidadeLote& e) { return e.codigo == codigo; });
        if (achada == cadastradas.end()) {
            // Unknown codes keep their typed form for the message and are listed once each.
            if (!desconhecidas.contains(p))
                desconhecidas.append(p);
            continue;
        }
        // Repeats such as "1,001" yield one entity, in the order first seen.
        if (std::none_of(escolhidas.begin(), escolhidas.end(), [&](const EntidadeLote& e) { return e.codigo == codigo; }))
            escolhidas.append(*achada);
    }
    // All unknown codes are reported together, before any generation starts.
    if (desconhecidas.size() == 1)
        throw Erro(QStringLiteral("Entidade %1 não encontrada na tabela de entidades (TABEMPRESA).").arg(desconhecidas.first()));
    if (!desconhecidas.isEmpty())
        throw Erro(QStringLiteral("Entidades %1 não encontradas na tabela de entidades (TABEMPRESA).").arg(desconhecidas.join(QStringLiteral(", "))));
    if (escolhidas.isEmpty())
        throw Erro(QStringLiteral("Selecione uma Entidade."));
    return escolhidas;
}

QString pastaEntidade(const QString& codigo)
{
    // Padded to at least three digits: "7" gives "entidade-007", and "1234" gives "entidade-1234".
    return QStringLiteral("entidade-") + codigo.rightJustified(3, QLatin1Char('0'));
}

int codigoSaida(Desfecho d)
{
    switch (d) {
    // A success with or without warnings exits with 0.
    case Desfecho::Sucesso:
    case Desfecho::Advertencias:
        return 0;
    case Desfecho::Erros:
        return 1;
    case Desfecho::Cancelado:
        return 3;
    case Desfecho::SemTrava:
        return 4;
    }
    // A value outside the listed cases falls through to 2, the same code as a failed entity.
    return 2;
}

int codigoMaisGrave(int a, int b)
{
    // A entidade que não saiu pesa mais que a trava que faltou, que pesa mais que os erros.
    const auto peso = [](int c) {
        switch (c) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 1:
            return 1;
        default:
            return 0;
        }
    };
    return peso(a) >= peso(b) ? a : b;
}

// ---------------------------------------------------------------- o resumo

QString ResultadoLote::tabela() const
{
    // Maps each row's stored desfecho string to display text. Any other string, "falha" included,
    // shows as not generated.
    const auto textoDesfecho = [](const QString& d) {
        if (d == QLatin1String("sucesso"))
            return QStringLiteral("Sucesso");
        if (d == QLatin1String("advertencias"))
            return QStringLiteral("Advertências");
        if (d == QLatin1String("erros"))
            return QStringLiteral("Com erros");
        if (d == QLatin1String("cancelado"))
            return QStringLiteral("Parada");
        if (d == QLatin1String("sem_trava"))
            return QStringLiteral("Sem trava");
        if (d == QLatin1String("nao_iniciada"))
            return QStringLiteral("Não iniciada");
        return QStringLiteral("Não gerada (falha)");
    };
    // Lock states map the same way. "nao" and any unknown value show as no.
    const auto textoTrava = [](const QString& t) {
        if (t == QLatin1String("aplicada"))
            return QStringLiteral("travado");
        if (t == QLatin1String("sem_alteracao"))
            return QStringLiteral("já travado");
        if (t == QLatin1String("falhou"))
            return QStringLiteral("falhou");
        if (t == QLatin1String("ensaio"))
            return QStringLiteral("ensaio");
        return QStringLiteral("não");
    };
    QStringList linhas;
    // A negative field width left-aligns and a positive one right-aligns, so the header and every
    // row share the same columns.
    linhas.append(QStringLiteral("%1 %2 %3 %4 %5  %6")
                      .arg(QStringLiteral("Entidade"), -10)
                      .arg(QStringLiteral("Desfecho"), -20)
                      .arg(QStringLiteral("Arquivos"), 8)
                      .arg(QStringLiteral("Erros"), 6)
                      .arg(QStringLiteral("Advert."), 7)
                      .arg(QStringLiteral("Trava")));
    for (const ResumoEntidade& e : entidades)
        linhas.append(QStringLiteral("%1 %2 %3 %4 %5  %6")
                          .arg(e.entidade.codigoTela(), -10)
                          .arg(textoDesfecho(e.desfecho), -20)
                          .arg(e.arquivos, 8)
                          .arg(e.erros, 6)
                          .arg(e.advertencias, 7)
                          .arg(textoTrava(e.trava)));
    return linhas.join(QLatin1Char('\n'));
}

QJsonObject ResultadoLote::paraJson() const
{
    QJsonArray lista;
    for (const ResumoEntidade& e : entidades)
        lista.append(QJsonObject{
            {QStringLiteral("codigo"), e.entidade.codigoTela()},
            {QStringLiteral("nome"), e.entidade.nome},
            {QStringLiteral("pasta"), e.pasta},
            {QStringLiteral("desfecho"), e.desfecho},
            {QStringLiteral("mensagem"), e.mensagem},
            {QStringLiteral("arquivos"), e.arquivos},
            {QStringLiteral("erros"), e.erros},
            {QStringLiteral("advertencias"), e.advertencias},
            {QStringLiteral("trava"), e.trava},
            {QStringLiteral("mensagemTrava"), e.mensagemTrava},
            {QStringLiteral("codigoSaida"), e.codigoSaida},
        });
    // An invalid time is written as empty text.
    const auto instante = [](const QDateTime& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); };
    return QJsonObject{
        {QStringLiteral("formato"), 1},
        {QStringLiteral("programa"), QJsonObject{{QStringLiteral("nome"), QStringLiteral("Xanto")}, {QStringLiteral("versao"), GetBuildInfo()}}},
        {QStringLiteral("exercicio"), exercicio},
        {QStringLiteral("mes"), mes},
        {QStringLiteral("ensaio"), ensaio},
        {QStringLiteral("parado"), parado},
        {QStringLiteral("inicio"), instante(inicio)},
        {QStringLiteral("fim"), instante(fim)},
        {QStringLiteral("codigoSaida"), codigoSaida},
        {QStringLiteral("entidades"), lista},
    };
}

// ---------------------------------------------------------------- o lote

Lote::Lote(TDM& dm, EscolhaArquivos& escolha, ObservadorLote& observador) : m_obs(observador), m_geracao(dm, escolha, observador) {}

void Lote::parar()
{
    // Under the same mutex as the reset at the end of executar, both flags change together. A stop
    // lands either wholly before that reset or wholly after it.
    std::lock_guard<std::mutex> g(m_trava);
    m_parar.store(true);
    m_geracao.parar();
}

ResultadoLote Lote::executar(const OpcoesLote& opcoes)
{
    // A parada pedida antes de começar vale para este lote; o próximo começa sem ela.
    struct Rearma {
        Lote& l;
        // Runs on every exit from executar, normal or thrown, and clears both stop flags so the
        // next batch starts without a stop.
        ~Rearma()
        {
            std::lock_guard<std::mutex> g(l.m_trava);
            l.m_parar.store(false);
            l.m_geracao.ctx.PararProgresso.store(false);
        }
    } rearma{*this};

    if (opcoes.entidades.isEmpty())
        throw Erro(QStringLiteral("Selecione uma Entidade."));
    // A blank destination, or one that is not a folder, is rejected before the folder lock is
    // taken or anything is deleted.
    if (opcoes.destino.trimmed().isEmpty() || !QFileInfo(opcoes.destino).isDir())
        throw Erro(QStringLiteral("Local onde o Arquivo será gerado Inexistente!"));
    // O lote toma a pasta de destino inteira (o RESUMO.json é dela); cada geração toma a sua.
    const TravaPasta travaPasta(opcoes.destino);
    // O resumo de um lote anterior sai antes de tudo: se este cair no meio, a pasta fica sem
    // resumo em vez de um que descreve outro mês.
    const QString anterior = acharArquivo(opcoes.destino, ResultadoLote::NomeResumo);
    if (!anterior.isEmpty() && !QFile::remove(anterior))
        throw Erro(QStringLiteral("Não foi possível apagar o arquivo %1 do lote anterior. Feche o programa que o está usando e gere "
                                  "de novo.")
                       .arg(QDir::toNativeSeparators(anterior)));

    ResultadoLote r;
    r.ensaio = opcoes.ensaio;
    // The month is normalized to two digits: " 3 " gives "03", and text that is not a number gives
    // "00".
    r.mes = QStringLiteral("%1").arg(opcoes.mes.trimmed().toInt(), 2, 10, QLatin1Char('0'));
    // Empty when not given. It is then filled from the manifest after the entities run.
    r.exercicio = opcoes.exercicio.value_or(QString()).trimmed();
    r.inicio = Relogio::agora();
    QString causaServidorFora; // mensagem da entidade que encontrou o servidor fora de alcance
    for (int i = 0; i < opcoes.entidades.size(); ++i) {
        const EntidadeLote& entidade = opcoes.entidades[i];
        // As entidades que não chegam a começar ficam no resumo, sem pasta nem arquivos.
        const auto naoIniciada = [&](const QString& mensagem, int codigo) {
            ResumoEntidade n;
            n.entidade = entidade;
            n.desfecho = QStringLiteral("nao_iniciada");
            n.mensagem = mensagem;
            n.trava = QStringLiteral("nao");
            n.codigoSaida = codigo;
            r.entidades.append(n);
        };
        // After one entity found the server out of reach, the rest are recorded with code 2
        // instead of contacting the server again. A stop request takes over and gives code 3.
        if (!causaServidorFora.isEmpty() && !m_parar.load()) {
            naoIniciada(QStringLiteral("Não gerada: o servidor do banco de dados ficou fora de alcance numa entidade anterior (%1)")
                            .arg(causaServidorFora),
                        2);
            continue;
        }
        if (m_parar.load()) {
            naoIniciada(QStringLiteral("Não gerada: o lote foi parado antes desta entidade."), 3);
            continue;
        }
        bool fora = false;
        r.entidades.append(gerarEntidade(opcoes, entidade, i, &fora));
        // Only a failure sets the flag, so the first such entity's message becomes the cause
        // quoted for every entity after it.
        if (fora)
            causaServidorFora = r.entidades.last().mensagem;
        // Fills the exercise from the manifest of the first entity that leaves it non-empty; later
        // entities do not change it.
        if (r.exercicio.isEmpty())
            r.exercicio = m_geracao.manifesto().exercicio;
    }
    // The batch counts as stopped when a stop was requested or any entity ended cancelled.
    r.parado = m_parar.load() || std::any_of(r.entidades.begin(), r.entidades.end(), [](const ResumoEntidade& e) {
                   return e.desfecho == QLatin1String("cancelado");
               });
    int codigo = 0;
    // Rows with code 3 stay out of the severity fold, and a stopped batch ends with 3 whatever the
    // other rows hold.
    for (const ResumoEntidade& e : r.entidades)
        if (e.codigoSaida != 3)
            codigo = codigoMaisGrave(codigo, e.codigoSaida);
    r.codigoSaida = r.parado ? 3 : codigo;
    r.fim = Relogio::agora();

    const QString caminho = juntar(opcoes.destino, ResultadoLote::NomeResumo);
    // gravarInteiro returns empty text on success and the reason on failure.
    const QString motivo = gravarInteiro(caminho, QJsonDocument(r.paraJson()).toJson(QJsonDocument::Indented));
    if (motivo.isEmpty())
        return r;
    // As remessas das entidades estão nas pastas delas; só o resumo faltou, e o contador fica sabendo.
    r.problemaResumo = QStringLiteral("Não foi possível gravar o resumo do lote %1: %2.").arg(QDir::toNativeSeparators(caminho), motivo);
    if (!r.parado)
        r.codigoSaida = 2; // o lote sem o seu resumo não terminou bem, ainda que as entidades sim
    return r;
}

namespace {

const std::exception* causaDe(const std::exception& e, std::exception_ptr& guarda)
{
    // Goes down one level. For an ErroGeracao, the stored cause is rethrown to reach its
    // std::exception. A cause of another kind, or any other error, yields e itself.
    if (const auto* g = dynamic_cast<const ErroGeracao*>(&e)) {
        // The exception_ptr is stored in the caller's guarda, so the exception object and the
        // returned pointer outlive the catch block.
        guarda = g->causa();
        try {
            std::rethrow_exception(guarda);
        } catch (const std::exception& causa) {
            return &causa;
        } catch (...) {
        }
    }
    return &e;
}

} // namespace

bool silencioDoServidor(const std::exception& e)
{
    std::exception_ptr guarda;
    // True only when the cause is ErroSemResposta.
    return dynamic_cast<const ErroSemResposta*>(causaDe(e, guarda)) != nullptr;
}

bool servidorFora(const std::exception& e)
{
    std::exception_ptr guarda;
    const std::exception* causa = causaDe(e, guarda);
    // Broader than silencioDoServidor: network errors recognized by db::erroDeRede also count.
    return dynamic_cast<const ErroSemResposta*>(causa) || db::erroDeRede(*causa);
}

ResumoEntidade Lote::gerarEntidade(const OpcoesLote& opcoes, const EntidadeLote& entidade, int indice, bool* servidorForaDeAlcance)
{
    ResumoEntidade s;
    s.entidade = entidade;
    s.pasta = pastaEntidade(entidade.codigo);
    const QString pasta = juntar(opcoes.destino, s.pasta);
    // The observer is told before any check, so an entity with a rejected code also appears as
    // started.
    m_obs.entidadeIniciada(entidade, indice, int(opcoes.entidades.size()), pasta);

    ResultadoGeracao rg;
    std::exception_ptr erro;
    // O código vira nome de pasta: da tabela ou do contador, só algarismos (nunca "..", barra, sinal).
    static const QRegularExpression soDigitos(QStringLiteral("^[0-9]{1,9}$"));
    if (!soDigitos.match(entidade.codigo).hasMatch()) {
        s.pasta.clear();
        erro = std::make_exception_ptr(Erro(QStringLiteral("Código de entidade inválido na tabela de entidades (TABEMPRESA): \"%1\". "
                                                           "Corrija o cadastro da entidade no sistema contábil.")
                                                .arg(entidade.codigo)));
    } else if (!QFileInfo(pasta).isDir() && !QDir(opcoes.destino).mkdir(s.pasta)) {
        // An existing folder is reused. Only a failed creation is an error.
        erro = std::make_exception_ptr(Erro(QStringLiteral("Não foi possível criar a pasta %1 para os arquivos da entidade %2.")
                                                .arg(QDir::toNativeSeparators(pasta), entidade.codigoTela())));
    } else {
        // The generation gets the batch options with this entity's code and folder.
        OpcoesGeracao og;
        og.empresa = entidade.codigo;
        og.mes = opcoes.mes;
        og.destino = pasta;
        og.grupos = opcoes.grupos;
        og.ensaio = opcoes.ensaio;
        og.exercicio = opcoes.exercicio;
        og.conexao = opcoes.conexao;
        try {
            // Every exception is captured, not only Erro, so one entity's failure never ends the
            // batch.
            rg = m_geracao.executar(og);
        } catch (...) {
            erro = std::current_exception();
        }
    }

    // A ficha e o log em memória só são desta entidade quando a geração chegou a começar por ela.
    const ManifestoRemessa& ficha = m_geracao.manifesto();
    // (As entidades de um lote não se repetem: a ficha com o código dela é desta geração.)
    const bool comecou = ficha.entidade == entidade.codigoTela() && ficha.fim.isValid();
    // iniciarManifesto resets the manifest and leaves fim invalid until gravarManifesto sets it. A
    // run that stopped before writing its manifest therefore counts as not started here.
    if (comecou) {
        s.arquivos = int(ficha.arquivos.size());
        for (const ArquivoManifesto& a : ficha.arquivos) {
            // Totals add up the per-file counts that gravarManifesto took from the log.
            s.erros += a.errosLog;
            s.advertencias += a.advertenciasLog;
        }
        // O LOG_ERROS.XML da pasta do programa é o da última entidade; cada pasta leva o seu.
        try {
            // A failed save is kept only when no earlier error exists, so the generation's own
            // error keeps priority.
            m_geracao.log().salvar(juntar(pasta, LogValidacao::NomeArquivo));
        } catch (const Erro& e) {
            // Sem o log na pasta a remessa da entidade não está completa.
            if (!erro)
                erro = std::current_exception();
        }
    }

    if (erro) {
        QStringList textos;
        bool silencio = false, fora = false;
        try {
            std::rethrow_exception(erro);
        } catch (const std::exception& e) {
            // The translated messages become the entity's text. When there are none, the raw
            // what() is used.
            for (const MensagemErro& m : traduzirErroGeracao(e).mensagens)
                textos.append(m.texto);
            if (textos.isEmpty())
                textos.append(QString::fromUtf8(e.what()));
            silencio = silencioDoServidor(e);
            fora = servidorFora(e);
        } catch (...) {
            textos.append(QStringLiteral("erro desconhecido"));
        }
        // O Ctrl+C que cancela o comando no banco não é falha da entidade: é a parada. Mas o
        // servidor que já tinha parado de responder é a causa, ainda que o Ctrl+C venha depois.
        if (m_parar.load() && !silencio) {
            // A cancelled entity never touches the out-of-reach flag, so a stop never makes the
            // remaining entities report a server failure.
            s.desfecho = QStringLiteral("cancelado");
            s.mensagem = QStringLiteral("Progresso Cancelado");
            s.codigoSaida = 3;
        } else {
            s.desfecho = QStringLiteral("falha");
            s.mensagem = textos.join(QLatin1Char(' ')).simplified();
            s.codigoSaida = 2;
            if (servidorForaDeAlcance)
                *servidorForaDeAlcance = fora;
        }
        // An entity that ended in an exception never reports a lock.
        s.trava = QStringLiteral("nao");
    } else {
        s.desfecho = codigoDesfecho(int(rg.desfecho));
        s.mensagem = rg.mensagem.simplified();
        s.codigoSaida = codigoSaida(rg.desfecho);
        s.mensagemTrava = rg.trava.simplified();
        // Only Sucesso can report a lock. In a dry run it reads "ensaio". Otherwise an empty trava
        // message means the lock was already in place, and a non-empty one means it was applied.
        if (rg.desfecho == Desfecho::SemTrava)
            s.trava = QStringLiteral("falhou");
        else if (rg.desfecho != Desfecho::Sucesso)
            s.trava = QStringLiteral("nao");
        else if (opcoes.ensaio)
            s.trava = QStringLiteral("ensaio");
        else
            s.trava = rg.trava.isEmpty() ? QStringLiteral("sem_alteracao") : QStringLiteral("aplicada");
    }
    // The observer gets the summary, the raw result and any captured error, which is null when the
    // generation returned normally.
    m_obs.entidadeTerminada(s, rg, erro);
    return s;
}

} // namespace xanto
