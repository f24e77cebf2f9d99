// movcondetalhe.rem: a movimentação contábil do mês em detalhe. Para cada conta do plano do TCE
// que tem especificação de conta corrente, uma linha por unidade orçamentária e por valor da conta
// corrente (fonte de recursos, conta bancária, credor, contrato, convênio, receita...), com os
// débitos e os créditos do mês. O tipo de conta corrente da conta decide as colunas do diário que
// formam o detalhe (as regras do PCASP dão os trechos da consulta) e onde elas vão na linha.
// Aqui, a tabela de campos e a montagem das linhas, com o arquivo temporário que as põe na ordem
// do extrato; os leiautes de linha de cada tipo estão em MovconDetalheTipos.cpp, as consultas em
// MovconDetalheConsultas.cpp e a modalidade das licitações em ModalidadesLicitacao.cpp.
#include "layouts/contabil/MOVCONDETALHE.h"
#include "layouts/contabil/MovconDetalheInterno.h"

#include "db/ModuloDados.h"
#include "engine/Geracao.h"
#include "pcasp/PCASP.h"

#include <QDate>
#include <QHash>
#include <QDataStream>
#include <QTemporaryFile>
#include <QMutex>

#include <array>
#include <map>
#include <optional>

namespace xanto {
namespace {

// ---------------------------------------------------------------- leiaute

// Campos compostos, iguais em todos os tipos que os preenchem.
QString numeroContrato(const Consulta& q, const ContextoGeracao&)
{
    // O termo aditivo, quando há; senão o número do contrato sem o ano ("15/2016" vira "15").
    const QString aditivo = q.texto(u"CONTRATO_ADIT");
    if (!VazioAparado(aditivo))
        return aditivo;
    const QString contrato = q.texto(u"CONTRATO");
    const qsizetype barra = contrato.indexOf(QLatin1Char('/'));
    return barra >= 0 ? contrato.left(barra) : QString();
}

QString recursoAno(const Consulta& q, const ContextoGeracao&)
{
    return q.texto(u"TIPO_RECURSO") + QLatin1Char('.') + q.texto(u"ANO_DOC");
}

// As colunas que o trecho do tipo 19 devolve são CDFUNCAO e CDSUBFUNCAO (não há FUNCAO e
// SUBFUNCAO na consulta).
QString funcaoSubfuncao(const Consulta& q, const ContextoGeracao&)
{
    return q.texto(u"CDFUNCAO") + QLatin1Char('.') + q.texto(u"CDSUBFUNCAO");
}

// Tipo de pessoa do credor no leiaute, a partir do FORN_TIPO do diário (1 jurídica, 2 física).
// Mapa A (só o tipo 6): o que não é 1, 2 nem 3 conta como pessoa física.
QString tipoPessoaA(const QString& fornTipo)
{
    if (fornTipo == QLatin1String("1"))
        return QStringLiteral("2");
    if (fornTipo == QLatin1String("3"))
        return QStringLiteral("3");
    return QStringLiteral("1");
}
// Mapa B (os demais tipos): o que não é 1 nem 2 é "outros" (3).
QString tipoPessoaB(const QString& fornTipo)
{
    if (fornTipo == QLatin1String("1"))
        return QStringLiteral("2");
    if (fornTipo == QLatin1String("2"))
        return QStringLiteral("1");
    return QStringLiteral("3");
}

// 623 caracteres: uma parte comum de 119 e 31 posições de detalhe; cada tipo de conta corrente
// preenche algumas e as outras vão em branco (ver leiautesTipo). A fonte de cada posição é a
// coluna (ou a regra) com que os tipos que a preenchem a preenchem.
const Leiaute MOVCONDETALHE_REM{
    QStringLiteral("MOVCONDETALHE.REM"),
    {
        // Parte comum.
        {"TIPO_CONTA_CORRENTE", constante(""), "N", 2}, // tipo da conta (12 para o tipo 7 sem licitação)
        {"CODLO", coluna("CODLO"), "N", 6},             // unidade do lançamento, senão a padrão da entidade
        {"BALCO", coluna("BALCO"), "S", 18},
        {"BALCO_NOME", coluna("BALCO_NOME").semQuebras(), "S", 50},
        {"NIVEL", coluna("NIVEL"), "N", 2},
        {"BALCO_SUPERIOR", coluna("BALCO_SUPERIOR"), "S", 9},
        {"DEBITO", coluna("DEBITO"), "V", 16},
        {"CREDITO", coluna("CREDITO"), "V", 16},
        // Detalhe da conta corrente.
        {"FONCODIGO", coluna("FONCODIGO"), "N", 10},         // 1
        {"BANCO", coluna("BANCO"), "N", 4},                  // 2
        {"AGENCIA", coluna("AGENCIA"), "N", 6},              // 3
        {"CONTA", coluna("CONTA"), "S", 10},                 // 4
        {"CDCATEC", coluna("CDCATEC"), "N", 6},              // 5
        {"CODRE", coluna("CODRE"), "N", 8},                  // 6
        {"TIPO_PESSOA", regra([](const Consulta& q, const ContextoGeracao&) { return tipoPessoaB(q.texto(u"FORN_TIPO")); }), "N", 1}, // 7
        {"FORN_IDENT", coluna("FORN_IDENT"), "N", 14},       // 8 CPF ou CNPJ
        {"CODIF_OUTROS", coluna("CODIF"), "N", 15},          // 9 credor de tipo 3
        {"UNID_GESTORA", coluna("UNID_GESTORA"), "C", 1},    // 10
        {"DESFOR_NOME", coluna("DESFOR_NOME"), "C", 50},     // 11
        {"MODALIDADE", coluna("LICIT"), "N", 2},             // 12 modalidade do cadastro, ou LICIT
        {"DATA_XML", coluna("DATA_XML"), "D", 8},            // 13
        {"ANO_DOC", coluna("ANO_DOC"), "N", 4},              // 14
        {"NDOC", coluna("NDOC"), "C", 10},                   // 15
        {"CONTRATO", regra(numeroContrato), "S", 16},        // 16
        {"RESERVADO", constante(""), "S", 20},               // 17 sempre em branco
        {"CODRE_RECEITA", coluna("CODRE"), "C", 15},         // 18
        {"RECTAB_NOME", coluna("RECTAB_NOME"), "C", 50},     // 19
        {"CODIF", coluna("CODIF"), "C", 20},                 // 20
        {"RECURSO_ANO", regra(recursoAno), "C", 6},          // 21
        {"FUNCAO_SUBFUNCAO", regra(funcaoSubfuncao), "C", 6}, // 22
        {"CATEC_GRUPO", coluna("CATEC_GRUPO"), "C", 1},      // 23
        {"NUMCONV_A", coluna("NUMCONV"), "C", 20},           // 24 tipos 20 e 23
        {"NUMCONV_B", coluna("NUMCONV"), "C", 20},           // 25 tipos 21 e 24
        {"NUMCONV_C", coluna("NUMCONV"), "C", 20},           // 26 tipos 22 e 25
        {"RECTAB_NOME_30", coluna("RECTAB_NOME"), "C", 50},  // 27
        {"RECTAB_NOME_31", coluna("RECTAB_NOME"), "C", 50},  // 28
        {"RECTAB_NOME_32", coluna("RECTAB_NOME"), "C", 50},  // 29
        {"CDPROGRAMA", coluna("CDPROGRAMA"), "N", 4},        // 30
        {"CDPROJATIV", coluna("CDPROJATIV"), "N", 7},        // 31
    }};

const QString kEspacos(64, QLatin1Char(' ')); // a posição mais larga tem 50

// ---------------------------------------------------------------- contas sem leiaute

QMutex& travaSemLeiaute()
{
    static QMutex m;
    return m;
}
QList<ContaSemLeiaute>& semLeiaute()
{
    static QList<ContaSemLeiaute> l;
    return l;
}

} // namespace

QString ContaSemLeiaute::texto() const
{
    const QString detalhe = tipo < 0 ? QStringLiteral("especificação \"%1\" sem tipo de conta corrente").arg(cc)
                                     : QStringLiteral("tipo de conta corrente %1 sem leiaute").arg(tipo);
    return QStringLiteral("Entidade %1, conta %2 - %3: %4").arg(empresa, balco, titulo.trimmed(), detalhe);
}

QList<ContaSemLeiaute> contasSemLeiauteUltimaGeracao()
{
    QMutexLocker trava(&travaSemLeiaute());
    return semLeiaute();
}

namespace {

using namespace movcondetalhe;

// As colunas de uma consulta de detalhe que a linha lê, resolvidas uma vez por consulta.
struct Colunas {
    int ug = -1, codlo = -1, balco = -1, debito = -1, credito = -1;
    int fornTipo = -1, fornIdent = -1, codif = -1, numlic = -1, licit = -1;
    std::array<int, kPosicoes> posicao{};

    explicit Colunas(const Consulta& q)
    {
        ug = q.indice(u"UG");
        codlo = q.indice(u"CODLO");
        balco = q.indice(u"BALCO");
        debito = q.indice(u"DEBITO");
        credito = q.indice(u"CREDITO");
        fornTipo = q.indice(u"FORN_TIPO");
        fornIdent = q.indice(u"FORN_IDENT");
        codif = q.indice(u"CODIF");
        numlic = q.indice(u"NUMLIC");
        licit = q.indice(u"LICIT");
        for (int p = 0; p < kPosicoes; ++p) {
            const Fonte& f = MOVCONDETALHE_REM.campos[kCamposComuns + p].fonte;
            // Coluna que esta consulta não devolve: -1, lida como texto vazio.
            posicao[size_t(p)] = f.origem == Fonte::Origem::Coluna ? q.indice(f.texto) : -1;
        }
    }
};

// Uma conta do extrato das contas, guardado antes das linhas: o extrato tem uma linha por conta
// com movimento (centenas), não por lançamento.
struct ContaExtrato {
    QString empresa, balco, nome, cc, nivel, superior;
    int tipo = -1;
    QString selecao, agrupamento; // os trechos do tipo nas regras do PCASP; vazios sem leiaute
    bool repetida = false;        // a mesma entidade e conta já apareceu no extrato
    // Onde estão as linhas já montadas da conta no arquivo temporário (forma otimizada):
    // posição e quantidade de cada trecho, na ordem em que a consulta as devolveu.
    QList<std::pair<qint64, int>> trechos;
};

// O que a montagem de uma linha tem a registrar no log, guardado com a linha até ela ser gravada
// na ordem do arquivo: valores que passaram da largura (débito, crédito) e o CPF/CNPJ recusado.
// O número da linha no log só se sabe na gravação: as linhas vêm de várias consultas e são
// reordenadas pelo extrato.
struct Ocorrencias {
    QString estouro[2];
    QString cpfRecusado;
};

// Monta as linhas de uma geração do arquivo: por conta, uma linha por registro da consulta de
// detalhe, formatada uma vez e gravada em seguida.
class Detalhe {
public:
    Detalhe(Geracao& g, const IPCASP& pcasp) : m_g(g), m_pcasp(pcasp), m_licitacoes(g)
    {
        for (int i = 0; i < MOVCONDETALHE_REM.campos.size(); ++i)
            m_tipos[size_t(i)] = tipoCampo(MOVCONDETALHE_REM.campos[i].tipo);
        m_linha.reserve(MOVCONDETALHE_REM.tamanhoLinha() + 8);
    }

    ContaExtrato lerConta(const Consulta& contas) const
    {
        ContaExtrato c;
        c.empresa = contas.texto(u"EMPRESA");
        c.balco = contas.texto(u"BALCO");
        c.nome = contas.texto(u"BALCO_NOME");
        c.cc = contas.texto(u"CC");
        c.nivel = contas.texto(u"NIVEL");
        c.superior = contas.texto(u"BALCO_SUPERIOR");
        c.tipo = tipoContaCorrente(c.cc);
        if (c.tipo >= 1 && c.tipo <= kUltimoTipo) {
            c.selecao = m_pcasp.getCampos_ContaCorrente(c.tipo, QStringLiteral("S")).toString();
            c.agrupamento = m_pcasp.getCampos_ContaCorrente(c.tipo, QStringLiteral("G")).toString();
        }
        return c;
    }

    // As regras do tribunal: uma consulta por conta, com a conta e a entidade no texto.
    void contaLiteral(const ContaExtrato& c)
    {
        if (!temLeiaute(c))
            return;
        prepararParteConta(c);
        Consulta q(m_g.consultar(consultaConta(m_g.ctx.MES, m_g.ctx.Mexer, c.tipo, c.selecao, c.agrupamento, c.empresa, c.balco)), QString(),
                   &m_g.ctx.PararProgresso);
        // A conta tem movimento no mês (está no extrato das contas) e a consulta do seu tipo não
        // devolve nada: a especificação não bate com o tipo ("(01)" onde a consulta procura "(1)").
        if (!q.TemRegistro() && !m_g.ctx.PararProgresso.load())
            advertirConta(c, QStringLiteral("SEM MOVIMENTO NO DETALHAMENTO"));
        const Colunas col(q);
        while (!q.Eof()) {
            Ocorrencias o;
            montarLinha(q, col, c.tipo, o);
            gravar(o);
            q.proximo();
        }
    }

    // O extrato inteiro, com uma consulta por tipo de conta corrente e entidade que atende todas
    // as contas daquele tipo (em listas de até kContasPorConsulta): as mesmas linhas, com dezenas
    // de consultas em vez de centenas. As linhas saem da consulta agrupadas por conta, mas as
    // contas de tipos diferentes se alternam no extrato: cada consulta é lida até o fim, uma de
    // cada vez (o banco ordena uma só de cada vez), as linhas montadas vão para um arquivo
    // temporário e depois são copiadas para o arquivo na ordem do extrato.
    void gerarAgrupado(QList<ContaExtrato>& extrato)
    {
        // Tipo e entidade -> contas do extrato, na ordem do extrato.
        std::map<std::pair<int, QString>, QList<int>> porTipo;
        QHash<QString, int> conta; // entidade + conta (sem brancos à direita) -> índice no extrato
        for (int i = 0; i < extrato.size(); ++i) {
            ContaExtrato& c = extrato[i];
            const QString chave = c.empresa + QChar(0x1F) + semBrancosADireita(c.balco).toString();
            if (conta.contains(chave)) {
                c.repetida = true; // a consulta do tipo dá as linhas à primeira; esta consulta sozinha
                continue;
            }
            conta.insert(chave, i);
            if (!c.selecao.isEmpty() && !c.agrupamento.isEmpty())
                porTipo[{c.tipo, c.empresa}].append(i);
        }

        QTemporaryFile temporario;
        if (!temporario.open())
            throw Erro(QStringLiteral("Não foi possível criar o arquivo temporário do MOVCONDETALHE: %1").arg(temporario.errorString()));
        QDataStream saida(&temporario);
        qint64 lidas = 0;
        for (const auto& [tipoEntidade, contas] : porTipo) {
            for (qsizetype inicio = 0; inicio < contas.size() && !m_g.ctx.PararProgresso.load(); inicio += kContasPorConsulta) {
                QStringList balcos;
                for (qsizetype k = inicio; k < std::min<qsizetype>(inicio + kContasPorConsulta, contas.size()); ++k)
                    balcos.append(extrato[contas[k]].balco);
                const ContaExtrato& primeira = extrato[contas[inicio]];
                const Comando cmd = consultaContasDoTipo(m_g.ctx.MES, m_g.ctx.Mexer, primeira.tipo, primeira.selecao, primeira.agrupamento,
                                                         primeira.empresa, balcos);
                Consulta q(m_g.consultar(cmd.sql, cmd.parametros), QString(), &m_g.ctx.PararProgresso);
                const Colunas col(q);
                int atual = -1;
                while (!q.Eof()) {
                    const int dona = conta.value(q.texto(col.ug) + QChar(0x1F) + semBrancosADireita(q.texto(col.balco)).toString(), -1);
                    if (dona < 0)
                        throw Erro(QStringLiteral("MOVCONDETALHE: a consulta de detalhe devolveu a conta %1, que não está no extrato.")
                                       .arg(q.texto(col.balco)));
                    ContaExtrato& c = extrato[dona];
                    if (dona != atual) {
                        atual = dona;
                        prepararParteConta(c);
                        c.trechos.append({temporario.pos(), 0});
                    }
                    Ocorrencias o;
                    montarLinha(q, col, c.tipo, o);
                    saida << m_linha.toUtf8() << o.estouro[0] << o.estouro[1] << o.cpfRecusado;
                    ++c.trechos.last().second;
                    if (++lidas % 512 == 0)
                        m_g.progresso(lidas, -1);
                    q.proximo();
                }
            }
        }
        if (saida.status() != QDataStream::Ok)
            throw Erro(QStringLiteral("Não foi possível gravar o arquivo temporário do MOVCONDETALHE (disco cheio?)."));

        QDataStream entrada(&temporario);
        for (int i = 0; i < extrato.size() && !m_g.ctx.PararProgresso.load(); ++i) {
            const ContaExtrato& c = extrato[i];
            if (c.repetida) {
                contaLiteral(c);
            } else if (temLeiaute(c)) {
                int linhas = 0;
                for (const auto& [posicao, quantas] : c.trechos) {
                    temporario.seek(posicao);
                    entrada.resetStatus();
                    for (int k = 0; k < quantas; ++k) {
                        Ocorrencias o;
                        QByteArray texto;
                        entrada >> texto >> o.estouro[0] >> o.estouro[1] >> o.cpfRecusado;
                        if (entrada.status() != QDataStream::Ok)
                            throw Erro(QStringLiteral("Não foi possível ler o arquivo temporário do MOVCONDETALHE."));
                        m_linha = QString::fromUtf8(texto);
                        gravar(o);
                        ++linhas;
                    }
                }
                // A conta tem movimento no mês (está no extrato das contas) e a consulta do seu tipo
                // não devolveu nada: a especificação não bate com o tipo ("(01)" onde a consulta
                // procura "(1)").
                if (linhas == 0)
                    advertirConta(c, QStringLiteral("SEM MOVIMENTO NO DETALHAMENTO"));
            }
            m_g.progresso(i + 1, int(extrato.size()));
        }
    }

private:
    bool temLeiaute(const ContaExtrato& c)
    {
        if (!c.selecao.isEmpty() && !c.agrupamento.isEmpty())
            return true;
        // Sem leiaute (ou sem as colunas do tipo nas regras do estado): a conta fica de fora sem
        // parar a geração. O movimento dela está no MOVCONMENSAL e falta aqui: vai ao log como
        // advertência (o tipo 0, "sem conta corrente", é o caso comum e não vai).
        {
            QMutexLocker trava(&travaSemLeiaute());
            semLeiaute().append({c.empresa, c.balco, c.nome, c.cc, c.tipo});
        }
        if (c.tipo != 0)
            advertirConta(c, QStringLiteral("SEM LEIAUTE DE CONTA CORRENTE"));
        return false;
    }

    void prepararParteConta(const ContaExtrato& c)
    {
        // Nome, nível e conta superior são da conta: formatados uma vez para todas as linhas.
        m_parteConta.truncate(0);
        const auto& campos = MOVCONDETALHE_REM.campos;
        RetAcrescentar(m_parteConta, m_tipos[3], TiraEnter(c.nome), campos[3].largura);
        RetAcrescentar(m_parteConta, m_tipos[4], c.nivel, campos[4].largura);
        RetAcrescentar(m_parteConta, m_tipos[5], c.superior, campos[5].largura);
    }

    void advertirConta(const ContaExtrato& c, const QString& motivo)
    {
        m_g.ctx.Advertencia = true;
        m_g.Log(QStringLiteral("CONTA %1 (ESPECIFICAÇÃO \"%2\"): %3").arg(c.balco.trimmed(), c.cc.trimmed(), motivo),
                QStringLiteral("PLANO DE CONTAS DO TCE - confira a especificação da conta corrente da conta (o movimento dela não vai "
                               "para o MOVCONDETALHE)"),
                0); // a conta não tem linha no arquivo
    }

    std::optional<QString> valor(const Consulta& q, const Colunas& col, int posicao, Preenche p)
    {
        const auto outros = [&](bool mapaA) {
            const QString t = q.texto(col.fornTipo);
            return mapaA ? t == QLatin1String("3") : tipoPessoaB(t) == QLatin1String("3");
        };
        switch (p) {
        case Preenche::Vazio:
            return std::nullopt;
        case Preenche::Campo: {
            const Fonte& f = MOVCONDETALHE_REM.campos[kCamposComuns + posicao].fonte;
            if (f.origem == Fonte::Origem::Regra)
                return f.regra(q, m_g.ctx);
            if (f.origem == Fonte::Origem::Constante)
                return f.texto;
            return q.texto(col.posicao[size_t(posicao)]);
        }
        case Preenche::PessoaA:
            return tipoPessoaA(q.texto(col.fornTipo));
        case Preenche::PessoaB:
            return tipoPessoaB(q.texto(col.fornTipo));
        case Preenche::IdentSempre:
            return q.texto(col.fornIdent);
        case Preenche::IdentSalvoOutrosA:
            return outros(true) ? std::nullopt : std::optional<QString>(q.texto(col.fornIdent));
        case Preenche::IdentSalvoOutrosB:
            return outros(false) ? std::nullopt : std::optional<QString>(q.texto(col.fornIdent));
        case Preenche::IdentOuZerosB:
            return outros(false) ? QString() : q.texto(col.fornIdent);
        case Preenche::CodifOutrosA:
            return outros(true) ? std::optional<QString>(q.texto(col.codif)) : std::nullopt;
        case Preenche::CodifOutrosB:
            return outros(false) ? std::optional<QString>(q.texto(col.codif)) : std::nullopt;
        case Preenche::Modalidade:
            return m_licitacoes.modalidade(q.texto(col.ug), q.texto(col.numlic)).value_or(q.texto(col.licit));
        }
        return std::nullopt;
    }
    // Monta em m_linha a linha do registro, guardando o que vai ao log quando ela for gravada.
    void montarLinha(const Consulta& q, const Colunas& col, int tipo, Ocorrencias& o)
    {
        // O tipo 7 sem licitação vai como 12, com o leiaute do 12.
        const int tipoLinha = tipo == 7 && q.texto(col.numlic).isEmpty() ? 12 : tipo;
        const LeiauteTipo& leiaute = leiautesTipo()[size_t(tipoLinha)];
        const auto& campos = MOVCONDETALHE_REM.campos;

        m_linha.truncate(0);
        RetAcrescentar(m_linha, m_tipos[0], QString::number(tipoLinha), campos[0].largura);
        RetAcrescentar(m_linha, m_tipos[1], q.texto(col.codlo), campos[1].largura);
        RetAcrescentar(m_linha, m_tipos[2], q.texto(col.balco), campos[2].largura);
        m_linha.append(m_parteConta);
        for (const auto& [campo, coluna] : {std::pair{6, col.debito}, std::pair{7, col.credito}}) {
            const qsizetype inicio = m_linha.size();
            RetAcrescentar(m_linha, m_tipos[size_t(campo)], q.texto(coluna), campos[campo].largura);
            if (m_linha.size() - inicio > campos[campo].largura)
                o.estouro[campo - 6] = m_linha.mid(inicio);
        }
        for (int p = 0; p < kPosicoes; ++p) {
            const int largura = campos[kCamposComuns + p].largura;
            const std::optional<QString> v = valor(q, col, p, leiaute[size_t(p)]);
            if (v)
                RetAcrescentar(m_linha, m_tipos[size_t(kCamposComuns + p)], *v, largura);
            else
                m_linha.append(QStringView(kEspacos).left(largura));
        }

        if (confereDocumento(tipo)) {
            const QString ident = q.texto(col.fornIdent);
            if (!VazioAparado(ident) && q.texto(col.fornTipo) != QLatin1String("3") && !VALIDA_CPF_CNPJ(ident))
                o.cpfRecusado = ident;
        }
    }

    // Grava a linha de m_linha, com o que ela tem a registrar no log.
    void gravar(const Ocorrencias& o)
    {
        const auto& campos = MOVCONDETALHE_REM.campos;
        for (int i = 0; i < 2; ++i)
            if (!o.estouro[i].isEmpty())
                m_g.registrarEstouro(campos[6 + i], o.estouro[i]);
        if (!o.cpfRecusado.isEmpty())
            m_g.Log(QStringLiteral("CPF/CNPJ INVALIDO"), QStringLiteral("MÓDULO DIÁRIO RAZÃO - (CPF/CNPJ N.º ") + o.cpfRecusado + QLatin1Char(')'),
                    m_g.ctx.QtdLinha + 1); // a linha que vai ser gravada agora
        m_g.GravaLinha(m_linha);
    }

    Geracao& m_g;
    const IPCASP& m_pcasp;
    std::array<TipoCampo, kCamposComuns + kPosicoes> m_tipos{};
    QString m_parteConta;
    QString m_linha;
    ModalidadesLicitacao m_licitacoes;
};

} // namespace

XANTO_LEIAUTE(MOVCONDETALHE_REM)
XANTO_CONSTRUTOR(MOVCONDETALHE)

void MOVCONDETALHE(Geracao& g)
{
    {
        QMutexLocker trava(&travaSemLeiaute());
        semLeiaute().clear();
    }
    g.ctx.ArqREM = MOVCONDETALHE_REM.arquivo;
    if (!g.Cria_Arquivo())
        return;
    // As regras do estado e do exercício do cliente, criadas pelo módulo de dados na partida.
    const std::shared_ptr<IPCASP> pcasp = g.dm().PCASP_OBJ;
    if (!pcasp)
        throw Erro(QStringLiteral("Regras do PCASP não carregadas pelo módulo de dados."));
    Detalhe detalhe(g, *pcasp);
    const FormaConsultas forma = formaConsultas();
    Consulta& contas = g.SQL(consultaContas(g.ctx.MES, g.ctx.Mexer, forma), true);
    if (forma == FormaConsultas::Literal) {
        while (!contas.Eof()) {
            detalhe.contaLiteral(detalhe.lerConta(contas));
            g.Incrementa();
        }
    } else {
        // O extrato primeiro (uma linha por conta com movimento), depois as linhas de todas.
        QList<ContaExtrato> extrato;
        while (!contas.Eof()) {
            extrato.append(detalhe.lerConta(contas));
            contas.proximo();
        }
        detalhe.gerarAgrupado(extrato);
    }
    g.Fechar_Arquivo();
}

} // namespace xanto
