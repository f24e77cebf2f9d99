// Colunas da conta corrente de cada tipo: os trechos que o MOVCONDETALHE põe na lista do SELECT
// ("S") e no GROUP BY ("G") da consulta de cada conta, e os nomes dos atributos ("A"). Dados
// constantes, um conjunto de regras por estado do plano de contas; nenhuma consulta ao banco.
//
// Aqui estão o conjunto do Amazonas (o do TCE-AM) e o conjunto padrão dos estados sem regras
// próprias. Os estados que o tribunal de cada um adaptou de outro modo (MG, RO, MT, PA, PB, AC,
// PI, RR, PE, SP, BA, PR) servem a outros tribunais e a nenhum arquivo deste módulo: para eles a
// operação não responde nada, como para um tipo sem regra.
#include "pcasp/PCASP.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace xanto {
namespace {

struct RegraContaCorrente {
    QStringList nomes;     // forma "A"
    QString selecao;       // forma "S"
    QString agrupamento;   // forma "G"
    bool temAgrupamento = false;
};

struct Definicao {
    std::vector<int> tipos; // tipos com a mesma regra
    std::vector<const char*> nomes;
    const char* selecao;
    const char* agrupamento; // nullptr: o tipo não tem a forma "G"
};

// Os textos valem como estão, com os espaços das pontas: a consulta é montada colando-os.
const Definicao kConjuntoAM[] = {
    // Tipo 0.
    {{0},
     {"UG", "BALCO", "CODLO", "ISF"},
     " CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ",
     nullptr},
    // Tipo 1.
    {{1},
     {"UG", "CODLO", "FONCODIGO"},
     " CONDIA_TCE.UG, CONDIA_TCE.FONCODIGO ",
     " CONDIA_TCE.UG, CONDIA_TCE.FONCODIGO "},
    // Tipo 2.
    {{2},
     {"FONCODIGO", "BANCO", "AGENCIA", "CONTA"},
     "CONDIA_TCE.UG, CONDIA_TCE.FONCODIGO, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.CONTA ",
     "CONDIA_TCE.UG, CONDIA_TCE.FONCODIGO, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.CONTA "},
    // Tipo 3.
    {{3},
     {"BANCO", "AGENCIA", "CONTA"},
     " CONDIA_TCE.UG, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.CONTA ",
     " CONDIA_TCE.UG, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.CONTA "},
    // Tipo 4.
    {{4},
     {"CODLO", "CDCATEC"},
     " CONDIA_TCE.UG, CONDIA_TCE.CDCATEC ",
     " CONDIA_TCE.UG, CONDIA_TCE.CDCATEC "},
    // Tipo 5.
    {{5},
     {"CODRE"},
     "CONDIA_TCE.UG, CONDIA_TCE.CODRE ",
     "CONDIA_TCE.UG, CONDIA_TCE.CODRE "},
    // Tipo 6.
    {{6},
     {"UG", "BALCO", "CODLO", "FORN_TIPO", "FORN_IDENT", "CODIF"},
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, DESFOR.NOME AS DESFOR_NOME, CONDIA_TCE.CODIF ",
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, DESFOR.NOME, CONDIA_TCE.CODIF "},
    // Tipo 7.
    {{7},
     {"UG", "BALCO", "CODLO", "FORN_TIPO", "FORN_IDENT", "CODIF", "NUMLIC", "LICIT"},
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, DESFOR.NOME AS DESFOR_NOME, CONDIA_TCE.LICIT, CONDIA_TCE.NUMLIC, CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC, CONDIA_TCE.CODIF ",
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, DESFOR.NOME, CONDIA_TCE.LICIT, CONDIA_TCE.NUMLIC, CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC, CONDIA_TCE.CODIF "},
    // Tipos 8, 9.
    {{8, 9},
     {"UG", "BALCO", "CODLO", "FORN_TIPO", "FORN_IDENT", "CODIF", "DATA_XML"},
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, DESFOR.NOME AS DESFOR_NOME, CONDIA_TCE.DATA_XML ",
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, DESFOR.NOME, CONDIA_TCE.DATA_XML "},
    // Tipos 10, 11.
    {{10, 11},
     {"UG", "BALCO", "FORN_TIPO", "FORN_IDENT", "CODIF"},
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, DESFOR.NOME AS DESFOR_NOME ",
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, DESFOR.NOME "},
    // Tipo 12.
    {{12},
     {"UG", "BALCO", "FORN_TIPO", "FORN_IDENT", "CODLO", "NDOC"},
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, DESFOR.NOME AS DESFOR_NOME, CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC, CONDIA_TCE.CODIF ",
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, DESFOR.NOME, CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC, CONDIA_TCE.CODIF "},
    // Tipo 13.
    {{13},
     {"UG", "BALCO", "CONTRATO", "ANO_CONTRATO", "CONTRATO_TIPO", "CONTRATO_ADIT", "CONTRATO_ADIT_ANO", "CODIF"},
     " CONDIA_TCE.UG, CONDIA_TCE.CONTRATO, CONDIA_TCE.ANO_CONTRATO, CONDIA_TCE.CONTRATO_TIPO, CONDIA_TCE.CONTRATO_ADIT, CONDIA_TCE.CONTRATO_ADIT_ANO, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, DESFOR.NOME AS DESFOR_NOME ",
     " CONDIA_TCE.UG, CONDIA_TCE.CONTRATO, CONDIA_TCE.ANO_CONTRATO, CONDIA_TCE.CONTRATO_TIPO, CONDIA_TCE.CONTRATO_ADIT, CONDIA_TCE.CONTRATO_ADIT_ANO, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, DESFOR.NOME "},
    // Tipo 14.
    {{14},
     {"UG", "BALCO", "CONTRATO", "ANO_CONTRATO", "CONTRATO_TIPO", "CONTRATO_ADIT", "CONTRATO_ADIT_ANO"},
     " CONDIA_TCE.UG, CONDIA_TCE.CONTRATO, CONDIA_TCE.ANO_CONTRATO, CONDIA_TCE.CONTRATO_TIPO, CONDIA_TCE.CONTRATO_ADIT, CONDIA_TCE.CONTRATO_ADIT_ANO ",
     " CONDIA_TCE.UG, CONDIA_TCE.CONTRATO, CONDIA_TCE.ANO_CONTRATO, CONDIA_TCE.CONTRATO_TIPO, CONDIA_TCE.CONTRATO_ADIT, CONDIA_TCE.CONTRATO_ADIT_ANO "},
    // Tipos 15, 30.
    {{15, 30},
     {"UG", "BALCO", "CODRE"},
     " CONDIA_TCE.UG, CONDIA_TCE.CODRE, RECTAB.NOMRE AS RECTAB_NOME ",
     " CONDIA_TCE.UG, CONDIA_TCE.CODRE, RECTAB.NOMRE "},
    // Tipo 16.
    {{16},
     {"UG", "BALCO", "FORN_TIPO", "FORN_IDENT", "CODIF"},
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT, DESFOR.NOME AS DESFOR_NOME, CONDIA_TCE.CODIF ",
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT, DESFOR.NOME, CONDIA_TCE.CODIF "},
    // Tipo 17.
    {{17},
     {"UG", "BALCO", "CODLO", "FORN_TIPO", "FORN_IDENT", "CODIF", "FONCODIGO"},
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.CODIF, CONDIA_TCE.FONCODIGO",
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.CODIF, CONDIA_TCE.FONCODIGO"},
    // Tipo 18.
    {{18},
     {"UG", "BALCO", "FORN_TIPO", "FORN_IDENT", "CODIF"},
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.CODIF ",
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.CODIF "},
    // Tipo 19.
    {{19},
     {"UG", "BALCO", "CODLO", "FONCODIGO", "CDFUNCAO", "CDSUBFUNCAO", "CDCATEC", "ANO_DOC", "NDOC"},
     " CONDIA_TCE.UG, CONDIA_TCE.FONCODIGO, CONDIA_TCE.CDFUNCAO, CONDIA_TCE.CDSUBFUNCAO,  SUBSTRING(CONDIA_TCE.CDCATEC FROM 3 FOR 1) AS CATEC_GRUPO, CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC, CASE WHEN FICHA_DES >= 8000 AND FICHA_DES < 9000 THEN '2' ELSE '1' END AS TIPO_RECURSO ",
     " CONDIA_TCE.UG, CONDIA_TCE.FONCODIGO, CONDIA_TCE.CDFUNCAO, CONDIA_TCE.CDSUBFUNCAO, SUBSTRING(CONDIA_TCE.CDCATEC FROM 3 FOR 1), CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC, CASE WHEN FICHA_DES >= 8000 AND FICHA_DES < 9000 THEN '2' ELSE '1' END "},
    // Tipos 20, 21, 22, 23, 24, 25.
    {{20, 21, 22, 23, 24, 25},
     {"UG", "BALCO", "ANO_CONV", "NUMCONV", "FORN_TIPO", "FORN_IDENT"},
     " CONDIA_TCE.UG, CONDIA_TCE.ANO_CONV, CONDIA_TCE.NUMCONV, DESFOR.NOME AS DESFOR_NOME ",
     " CONDIA_TCE.UG, CONDIA_TCE.ANO_CONV, CONDIA_TCE.NUMCONV, DESFOR.NOME "},
    // Tipos 26, 27, 29.
    {{26, 27, 29},
     {"UG", "BALCO", "FORN_TIPO", "FORN_IDENT"},
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT, DESFOR.NOME AS DESFOR_NOME ",
     " CONDIA_TCE.UG, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT, DESFOR.NOME "},
    // Tipo 28.
    {{28},
     {"UG", "BALCO", "FORN_TIPO", "FORN_IDENT", "CODLO", "NDOC"},
     " CONDIA_TCE.UG, DESFOR.NOME AS DESFOR_NOME, CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC ",
     " CONDIA_TCE.UG, DESFOR.NOME, CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC "},
    // Tipos 31, 32.
    {{31, 32},
     {"UG", "BALCO", "CODRE"},
     " CONDIA_TCE.UG, RECTAB.NOMRE AS RECTAB_NOME ",
     " CONDIA_TCE.UG, RECTAB.NOMRE "},
    // Tipo 33.
    {{33},
     {"UG", "BALCO", "CODLO", "CDPROGRAMA", "CDPROJATIV", "CDACAO"},
     " CONDIA_TCE.UG, CONDIA_TCE.CDPROGRAMA, CONDIA_TCE.CDPROJATIV, CONDIA_TCE.CDACAO ",
     " CONDIA_TCE.UG, CONDIA_TCE.CDPROGRAMA, CONDIA_TCE.CDPROJATIV, CONDIA_TCE.CDACAO "},
};

QHash<int, RegraContaCorrente> montar(const Definicao* inicio, const Definicao* fim)
{
    QHash<int, RegraContaCorrente> regras;
    for (const Definicao* d = inicio; d != fim; ++d) {
        RegraContaCorrente r;
        for (const char* n : d->nomes)
            r.nomes.append(QString::fromLatin1(n));
        r.selecao = QString::fromLatin1(d->selecao);
        r.temAgrupamento = d->agrupamento != nullptr;
        if (r.temAgrupamento)
            r.agrupamento = QString::fromLatin1(d->agrupamento);
        for (int t : d->tipos)
            regras.insert(t, r);
    }
    return regras;
}

const QHash<int, RegraContaCorrente>& conjuntoAM()
{
    static const QHash<int, RegraContaCorrente> regras = montar(std::begin(kConjuntoAM), std::end(kConjuntoAM));
    return regras;
}

// Estados sem regras próprias: a conta corrente é o indicador financeiro/permanente da conta.
const RegraContaCorrente& regraPadrao()
{
    static const RegraContaCorrente r{
        {QStringLiteral("UG"), QStringLiteral("BALCO"), QStringLiteral("ISF")},
        QStringLiteral("CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF "),
        QStringLiteral("CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)"),
        true};
    return r;
}

// Estados do plano com conjunto próprio que este módulo não traz.
bool conjuntoDeOutroTribunal(const QString& uf)
{
    static const QSet<QString> estados{QStringLiteral("MG"), QStringLiteral("RO"), QStringLiteral("MT"), QStringLiteral("PA"),
                                       QStringLiteral("PB"), QStringLiteral("AC"), QStringLiteral("PI"), QStringLiteral("RR"),
                                       QStringLiteral("PE"), QStringLiteral("SP"), QStringLiteral("BA"), QStringLiteral("PR")};
    return estados.contains(uf);
}

QVariant responder(const RegraContaCorrente& r, const QString& tipo)
{
    if (tipo == QLatin1String("A"))
        return QVariant(r.nomes);
    if (tipo == QLatin1String("S"))
        return QVariant(r.selecao);
    if (tipo == QLatin1String("G") && r.temAgrupamento)
        return QVariant(r.agrupamento);
    return {};
}

} // namespace

QVariant TPCASP::getCampos_ContaCorrente(int ContaCorrente, const QString& tipo) const
{
    if (F_UF_PLANO == QLatin1String("AM")) {
        const auto& regras = conjuntoAM();
        const auto it = regras.constFind(ContaCorrente);
        return it == regras.constEnd() ? QVariant() : responder(it.value(), tipo);
    }
    if (conjuntoDeOutroTribunal(F_UF_PLANO))
        return {};
    return responder(regraPadrao(), tipo);
}

} // namespace xanto
