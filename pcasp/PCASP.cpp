/*
 * Implements the PCASP rules behind IPCASP for one state and fiscal year. The constructor reads
 * the client's PCASP flag from the exercise database, then decides whether revenue, expense and
 * chart of accounts use the state's own tables or the "SP" standard ones. Later lookups (filters,
 * carry-over account, auxiliary files) query with those chosen state codes and the year. Every
 * query goes through IPCASPDataAccess and comes back as a PacoteDados of text values, mostly read
 * through first-row helpers that give an empty string for a missing row or column. Whether PCASP
 * is in force is queried on first ask and cached, and a factory registered during static
 * initialisation builds the rules from the data module's client record.
 */
#include "pcasp/PCASP.h"

#include "db/ModuloDados.h"
#include "util/Erros.h"
#include "util/Win1252.h"

namespace xanto {

// ---------------------------------------------------------------- estados

const QStringList& UFStrings()
{
    // The order must match TPCASPUF, because StringToUF casts the index straight to the enum:
    // index 0 "AC" is ufAC and index 26 "TO" is ufTO. As a function-local static it is built once,
    // on the first call.
    static const QStringList siglas{
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"), QStringLiteral("CE"),
        QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"),
        QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"),
        QStringLiteral("RJ"), QStringLiteral("RN"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
        QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
    return siglas;
}

TPCASPUF StringToUF(const QString& value)
{
    // Uppercasing lets "sp" and "Sp" find "SP" at index 25 (ufSP). An unknown code gives -1 and
    // throws rather than being cast.
    const qsizetype i = UFStrings().indexOf(value.toUpper());
    if (i < 0)
        throw Erro(QStringLiteral("Estado \"%1\" desconhecido nas regras do PCASP.").arg(value));
    return static_cast<TPCASPUF>(i);
}

namespace {
// Every state starts with "00" and a few are overwritten: AL and TO get eight zeros; MT, PA and PR
// four; RO and RS six. getSubdesdobroLength reports these lengths, so it answers 8 for AL and 2
// for SP.
std::array<QString, QuantidadeUF> montarSubdesdobro()
{
    std::array<QString, QuantidadeUF> t;
    t.fill(QStringLiteral("00"));
    for (TPCASPUF uf : {TPCASPUF::ufAL, TPCASPUF::ufTO})
        t[size_t(indiceUF(uf))] = QStringLiteral("00000000");
    for (TPCASPUF uf : {TPCASPUF::ufMT, TPCASPUF::ufPA, TPCASPUF::ufPR})
        t[size_t(indiceUF(uf))] = QStringLiteral("0000");
    for (TPCASPUF uf : {TPCASPUF::ufRO, TPCASPUF::ufRS})
        t[size_t(indiceUF(uf))] = QStringLiteral("000000");
    return t;
}
} // namespace

const std::array<QString, QuantidadeUF> TPCASPSubdesdobroDespesa = montarSubdesdobro();

QString literalSql(const QString& valor)
{
    QString s = valor;
    // Doubling each quote keeps the value inside one SQL literal, so d'agua becomes 'd''agua'.
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// ---------------------------------------------------------------- acesso aos dados

namespace {

// O resultado inteiro, com o texto de cada valor como o cursor o entrega (nulo continua nulo).
PacoteDados paraPacote(db::Cursor& cur)
{
    // Every column is declared as "string" and every value is taken as the cursor's text, so
    // numbers and dates arrive as text while nulls stay std::nullopt.
    PacoteDados p;
    for (int i = 0; i < cur.colunas(); ++i) {
        QString nome = cur.nomeColuna(i);
        // Duas colunas de mesmo nome: a segunda ganha o sufixo, como nas tabelas em memória.
        for (int n = 1; p.temCampo(nome); ++n)
            nome = cur.nomeColuna(i) + QLatin1Char('_') + QString::number(n);
        p.adicionarCampo(nome, QStringLiteral("string"));
    }
    QList<PacoteDados::Valor> valores;
    while (cur.proximo()) {
        // The same list is cleared and refilled for each row, with one entry per column in column
        // order.
        valores.clear();
        for (int i = 0; i < cur.colunas(); ++i) {
            if (cur.nulo(i))
                valores.append(std::nullopt);
            else
                valores.append(cur.texto(i));
        }
        p.adicionarLinha(valores);
    }
    return p;
}

QString textoPrimeiraLinha(const PacoteDados& p, int coluna)
{
    // Only the first row is read. No rows, a column index past the end, or a null value all give
    // an empty string.
    if (p.vazio() || p.quantidadeCampos() <= coluna)
        return {};
    return p.valorNaColuna(0, coluna).value_or(QString());
}

QString textoPrimeiraLinha(const PacoteDados& p, QAnyStringView campo)
{
    // Gives an empty string when there are no rows or no field with that name, so callers treat a
    // missing table row like empty columns.
    if (p.vazio() || !p.temCampo(campo))
        return {};
    return p.texto(0, campo);
}

} // namespace

PacoteDados TPCASPDataZORP::getData(const QString& sql)
{
    // Conecta para a consulta e desconecta ao sair, também quando ela falha.
    db::Conexao conexao(m_dm.parametrosPCASP());
    db::Cursor cur = conexao.consultar(sql);
    // The whole result is moved into the package before the cursor closes, so callers never hold a
    // cursor.
    PacoteDados p = paraPacote(cur);
    cur.fechar();
    return p;
}

PacoteDados TPCASPDataZORP::getDataZORP(const QString& sql)
{
    // Uses the data module's existing exercise connection, which stays open. Only the cursor is
    // closed here.
    db::Cursor cur = m_dm.Conexao().consultar(sql);
    PacoteDados p = paraPacote(cur);
    cur.fechar();
    return p;
}

// ---------------------------------------------------------------- regras

TPCASP::TPCASP(const QString& estado, const QString& exercicio, std::shared_ptr<IPCASPDataAccess> dataAccess)
    : FDataAccess(std::move(dataAccess)), FExercicio(exercicio), FEstado(estado)
{
    // Fails before any query is made, so a rules object always has a data access.
    if (!FDataAccess)
        throw Erro(QStringLiteral("Regras do PCASP sem acesso aos dados."));
    // Marks the PCASP-in-use answer as not yet computed, so the first getEstadoUtilizaPcasp call
    // runs its query.
    FCunsultaUtilizaPcasp = true;
    const PacoteDados cliente = FDataAccess->getDataZORP(QStringLiteral("select pcasp from cadcli"));
    // Only the first row and column count. No row, or any value other than "S", leaves FPCASPAtivo
    // false.
    FPCASPAtivo = textoPrimeiraLinha(cliente, 0) == QLatin1String("S");
    // FEstado and FExercicio are already set by the initializer list. For RR, PI, PB and PE with a
    // non-numeric year, this call throws ErroConversao out of the constructor.
    _getEstadoPadrao();
}

int TPCASP::ano() const
{
    bool ok = false;
    // The text is trimmed, so " 2015 " gives 2015. An empty string or "20a5" throws, and the
    // message quotes the original text.
    const int a = FExercicio.trimmed().toInt(&ok);
    if (!ok)
        throw ErroConversao(QStringLiteral("'%1' não é um número válido").arg(FExercicio));
    return a;
}

void TPCASP::_getEstadoPadrao()
{
    const PacoteDados estados = FDataAccess->getData(
        QStringLiteral("select UTILIZA_RECEITA_PADRAO,UTILIZA_DESPESA_PADRAO,UTILIZA_PLANO_PADRAO from ESTADOS_PCASP where uf = ") +
        literalSql(FEstado));
    // The match is exact and case-sensitive, unlike StringToUF, so a lower-case FEstado never
    // matches here.
    const auto em = [this](std::initializer_list<const char*> siglas) {
        for (const char* s : siglas)
            if (FEstado == QLatin1String(s))
                return true;
        return false;
    };
    // All three flags come from the single row fetched above. When the state has no row, every
    // flag reads as not "S".
    const auto padrao = [&](const char* coluna) { return textoPrimeiraLinha(estados, QLatin1StringView(coluna)) == QLatin1String("S"); };
    const QString sp = QStringLiteral("SP");

    // Antes de 2014 esses estados ainda seguiam as tabelas padrão, qualquer que fosse o cadastro.
    // O ano só é lido para eles: um ano inválido não impede os outros estados.
    const bool receitaDespesaAntigas = em({"RR", "PI", "PB"}) && ano() < 2014;
    // Because || binds tighter than ?:, either reason selects "SP". For example, PI in 2013 uses
    // SP for both tables. PI in 2015 with revenue flag "S" and expense flag "N" gets SP for
    // revenue and PI for expense.
    F_UF_RECEITA = receitaDespesaAntigas || padrao("UTILIZA_RECEITA_PADRAO") ? sp : FEstado;
    F_UF_DESPESA = receitaDespesaAntigas || padrao("UTILIZA_DESPESA_PADRAO") ? sp : FEstado;

    // No plano de contas Pernambuco também.
    FUtilizaPlanoPadrao = (em({"RR", "PI", "PB", "PE"}) && ano() < 2014) || padrao("UTILIZA_PLANO_PADRAO");
    // getPlanoRP_Virada filters on this code, so it may read the SP chart instead of the state's
    // own.
    F_UF_PLANO = FUtilizaPlanoPadrao ? sp : FEstado;
}

bool TPCASP::getEstadoUtilizaPcasp()
{
    // The query runs at most once per object. Later calls return the stored answer even if
    // ESTADOS_PCASP changes.
    if (FCunsultaUtilizaPcasp) {
        FUtilizaPcasp = _getEstadoUtilizaPcasp();
        FCunsultaUtilizaPcasp = false;
    }
    return FUtilizaPcasp;
}

bool TPCASP::_getEstadoUtilizaPcasp()
{
    // O Pará adotou o PCASP em 2014 para quem já o tinha ativado na ficha, antes do tribunal.
    if (FExercicio == QLatin1String("2014") && FEstado == QLatin1String("PA") && FPCASPAtivo)
        return true;
    const PacoteDados r =
        FDataAccess->getData(QStringLiteral("select exerc_inicial from ESTADOS_PCASP where uf = ") + literalSql(FEstado));
    // Sem linha (ou sem exercício inicial) conta como em vigor: o texto vazio é sempre menor.
    return QString::compare(textoPrimeiraLinha(r, 0), FExercicio, Qt::CaseSensitive) <= 0;
}

bool TPCASP::getEstadoUtilizaSubdesdobro()
{
    // This may trigger the cached query. The listed states are exactly those whose
    // TPCASPSubdesdobroDespesa entry is longer than "00".
    if (!getEstadoUtilizaPcasp())
        return false;
    for (const char* s : {"PR", "TO", "RO", "MT", "AL", "RS", "PA"})
        if (FEstado == QLatin1String(s))
            return true;
    return false;
}

bool TPCASP::getNovoEmentarioReceita() const
{
    // The year 2018 and later use the new receipt classification. A non-numeric year throws
    // ErroConversao.
    return ano() >= 2018;
}

int TPCASP::GetNivelReceita() const
{
    const auto em = [this](std::initializer_list<const char*> siglas) {
        for (const char* s : siglas)
            if (FEstado == QLatin1String(s))
                return true;
        return false;
    };
    // The same state can change level with the year. For example, AC is 9 from 2018 on and 8
    // before; RS moves from 10 to 11; a state not listed, such as SP, gets 8 and earlier 7.
    if (getNovoEmentarioReceita()) {
        if (em({"RS", "MT", "TO", "RO", "PR", "AL"}))
            return 11;
        if (em({"AC", "PA"}))
            return 9;
        return 8;
    }
    if (em({"TO", "AL"}))
        return 11;
    if (em({"RO", "RS"}))
        return 10;
    if (em({"PR"}))
        return 9;
    if (em({"MT", "PA", "AC"}))
        return 8;
    return 7;
}

QString TPCASP::GetMascaraReceita() const
{
    const int nivel = GetNivelReceita();
    // Escaped dots are literal separators in the mask. Under the new scheme a level of 8 falls to
    // the default, which is the shortest mask, and level 7 only arises under the old scheme.
    if (getNovoEmentarioReceita()) {
        switch (nivel) {
        case 11: return QStringLiteral("0000\\.00\\.0\\.0\\.00\\.00\\.00\\.00;1;_");
        case 10: return QStringLiteral("0000\\.00\\.0\\.0\\.00\\.00\\.00;1;_");
        case 9: return QStringLiteral("0000\\.00\\.0\\.0\\.00\\.00;1;_");
        default: return QStringLiteral("0000\\.00\\.0\\.0\\.00;1;_");
        }
    }
    switch (nivel) {
    case 11: return QStringLiteral("0000\\.00\\.00\\.00\\.00\\.00\\.00\\.00;1;_");
    case 10: return QStringLiteral("0000\\.00\\.00\\.00\\.00\\.00\\.00;1;_");
    case 9: return QStringLiteral("0000\\.00\\.00\\.00\\.00\\.00;1;_");
    case 8: return QStringLiteral("0000\\.00\\.00\\.00\\.00;1;_");
    default: return QStringLiteral("0000\\.00\\.00\\.00;1;_");
    }
}

int TPCASP::getSubdesdobroLength(const QString& uf) const
{
    // The code is uppercased by StringToUF, so "al" gives 8. An unknown code throws instead of
    // indexing past the array.
    return int(TPCASPSubdesdobroDespesa[size_t(indiceUF(StringToUF(uf)))].size());
}

QString TPCASP::getPlanoRP_Virada(const QString& balco)
{
    // Pares do evento de inscrição dos restos a pagar do ano anterior: cada conta a débito é
    // seguida, na ordem de GRUPO, da sua contrapartida a crédito.
    const PacoteDados r = FDataAccess->getData(
        QStringLiteral("select GRUPO,CONTA,D_C from GRUPO where EVENTO='8.13-22' AND CONTA LIKE '2%' AND ANO=") +
        literalSql(QString::number(ano() - 1)) + QStringLiteral(" AND UF = ") + literalSql(F_UF_PLANO) + QStringLiteral(" ORDER BY GRUPO"));
    // Only the first row whose CONTA equals balco exactly is examined. The row after it is
    // returned whatever its D_C, for example rows (A, D) and (B, C) give B for A. Asking for B
    // gives an empty string, because its D_C is not "D".
    for (qsizetype i = 0; i < r.quantidadeLinhas(); ++i) {
        if (r.texto(i, u"CONTA") != balco)
            continue;
        if (r.texto(i, u"D_C") != QLatin1String("D"))
            return {};
        // Débito na última linha: não há contrapartida depois, fica a própria conta.
        return i + 1 < r.quantidadeLinhas() ? r.texto(i + 1, u"CONTA") : r.texto(i, u"CONTA");
    }
    return {};
}

QVariant TPCASP::getArqAux(const QString& Arquivo)
{
    const PacoteDados r =
        FDataAccess->getData(QStringLiteral("select codigo,dados from arq_aux where nomearq = ") + literalSql(Arquivo.toUpper()));
    // Only DADOS from the first row is used. No row, no such column, or a null value all return an
    // invalid QVariant.
    if (r.vazio() || !r.temCampo(u"DADOS"))
        return {};
    const PacoteDados::Valor v = r.valor(0, u"DADOS");
    if (!v)
        return {};
    // O conteúdo chega como texto Windows-1252, que volta byte a byte ao que está guardado.
    return QVariant(Win1252::codificar(*v));
}

namespace {
QString trocarMarcaConta(QString filtro)
{
    // Every occurrence of the marker is replaced with the column name BALCO, and an empty filter
    // stays empty.
    return filtro.replace(QStringLiteral("/*CONTA*/"), QStringLiteral("BALCO"));
}
} // namespace

std::shared_ptr<IPCASPDespesaResult> TPCASP::getFiltroDespesa(const QString& catec)
{
    // A chave usa o subdesdobramento do próprio estado, mesmo quando a tabela é de outro.
    const QString chave = TCatec(catec).ToString(StringToUF(FEstado));
    // The row is chosen by the key, by F_UF_DESPESA (which may be "SP") and by the year as text.
    // When no row matches, all four results are empty strings.
    const PacoteDados r = FDataAccess->getData(QStringLiteral("select * from TABCATEC where CATEC = ") + literalSql(chave) +
                                               QStringLiteral(" and uf = ") + literalSql(F_UF_DESPESA) + QStringLiteral(" and ano = ") +
                                               literalSql(FExercicio) + QLatin1Char(' '));
    auto resultado = std::make_shared<TPCASPDespesaResult>();
    resultado->setFiltroDebito(trocarMarcaConta(textoPrimeiraLinha(r, u"EMPENHO_DEBITO")));
    resultado->setFiltroCredito(trocarMarcaConta(textoPrimeiraLinha(r, u"EMPENHO_CREDITO")));
    resultado->setContaDebito(textoPrimeiraLinha(r, u"CONTA_VARIACAO"));
    resultado->setContaCredito(textoPrimeiraLinha(r, u"CONTA_COMPETEN"));
    return resultado;
}

std::shared_ptr<IPCASPReceitaResult> TPCASP::getFiltroReceita(const QString& codre)
{
    QString chave = TCodre(codre).ToString(StringToUF(FEstado));
    // The key is formatted with the state's own layout and its dots are removed, so 1112.04.31 is
    // queried as 11120431.
    chave.remove(QLatin1Char('.'));
    const PacoteDados r = FDataAccess->getData(QStringLiteral("select * from tabreceita where codre = ") + literalSql(chave) +
                                               QStringLiteral(" and uf = ") + literalSql(F_UF_RECEITA) + QStringLiteral(" and ano = ") +
                                               literalSql(FExercicio) + QLatin1Char(' '));
    auto resultado = std::make_shared<TPCASPReceitaResult>();
    resultado->setFiltroBALCO_PATRIM_V(trocarMarcaConta(textoPrimeiraLinha(r, u"FILTRO_VARIACAO")));
    resultado->setFiltroBALCO_PATRIM_C(trocarMarcaConta(textoPrimeiraLinha(r, u"FILTRO_COMPETEN")));
    resultado->setContaBALCO_PATRIM_V(textoPrimeiraLinha(r, u"CONTA_VARIACAO"));
    resultado->setContaBALCO_PATRIM_C(textoPrimeiraLinha(r, u"CONTA_COMPETEN"));
    return resultado;
}

// ---------------------------------------------------------------- módulo de dados

std::shared_ptr<IPCASP> criarPCASP(TDM& dm)
{
    // Trimming matters because em() and the quoted SQL values compare the exact text, so a
    // trailing space in the client record would miss every state.
    return std::make_shared<TPCASP>(dm.cliente().est.trimmed(), dm.cliente().mexer.trimmed(), std::make_shared<TPCASPDataZORP>(dm));
}

namespace {
// O módulo de dados cria as regras na partida, para o estado e o exercício da ficha do cliente.
[[maybe_unused]] const bool fabricaRegistrada = (registrarFabricaPCASP(&criarPCASP), true);
} // namespace

} // namespace xanto
