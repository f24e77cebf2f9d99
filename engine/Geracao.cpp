// O que os construtores dos arquivos REM chamam durante a geração: criar o arquivo, consultar,
// gravar cada linha (com os avisos de campo estourado e de caractere sem página), registrar no
// log e fechar o arquivo com a sua situação.
#include "engine/Geracao.h"

#include "config/Caminhos.h"
#include "db/Vigia.h"
#include "util/Relogio.h"

#include <QFileInfo>

namespace xanto {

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

} // namespace xanto
