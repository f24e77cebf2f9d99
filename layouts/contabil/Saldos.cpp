#include "layouts/contabil/Saldos.h"

namespace xanto::saldos {

Leiaute leiaute(const QString& arquivo)
{
    // 59 caracteres.
    return Leiaute{arquivo,
                   {
                       {"UNIDADE", coluna("UNIDADE"), "N", 6}, // a do lançamento ou a padrão da entidade
                       {"ANO_CONTA", coluna("ANO_CONTA"), "N", 4},
                       {"BALCO", coluna("BALCO"), "S", 9},
                       {"TIPO", coluna("TIPO"), "N", 1},
                       {"DEBITO", coluna("DEBITO"), "V", 16},
                       {"CREDITO", coluna("CREDITO"), "V", 16},
                       {"REFERENCIA", regra([](const Consulta&, const ContextoGeracao& ctx) { return ctx.Mexer + ctx.mesNumero(); }),
                        "N", 6}, // 201503
                       {"ISF", coluna("ISF"), "S", 1},
                   }};
}

QString consulta(const Balancete& b, const ContextoGeracao& ctx)
{
    // Débitos e créditos somados cada um por si, só com os lançamentos do tipo do arquivo datados
    // no mês: nada é compensado nem trazido dos meses anteriores. UG vira EMPRESA para o filtro da
    // entidade. As colunas do arquivo, com as somas de débito e de crédito dadas:
    const auto colunas = [&b](const QString& debito, const QString& credito) {
        return QStringLiteral("SELECT A.UG AS \"EMPRESA\", COALESCE(A.CODLO,ENT.CODLO_TCE) AS UNIDADE,   "
                              "COALESCE(A.isf, B.identificador_sup_finan) AS ISF,   (SELECT MEXER FROM CADCLI) \"ANO_CONTA\",   "
                              "A.BALCO,   '") +
               b.tipo + QStringLiteral("' AS \"TIPO\",   SUM(") + debito + QStringLiteral(") AS \"DEBITO\",   SUM(") + credito +
               QStringLiteral(") AS \"CREDITO\" ");
    };
    if (formaConsultas() == FormaConsultas::Literal)
        return colunas(QStringLiteral("COALESCE(A.DEBIT,0)"), QStringLiteral("COALESCE(A.CREDI,0)")) +
               QStringLiteral("FROM CONDIA_TCE A LEFT JOIN CONPLA_TCE B ON B.BALCO = A.BALCO "
                              "LEFT JOIN TABEMPRESA ENT ON ENT.EMPRESA = A.UG WHERE   ") +
               b.condicaoIE + QStringLiteral("   AND EXTRACT(MONTH FROM A.DATAE) = ") + ctx.MES + b.textoAno + ctx.Mexer +
               QStringLiteral(" ") + QStringLiteral("GROUP BY 1, 2, 3, 4, 5 ") +
               QStringLiteral("  HAVING (SUM(COALESCE(A.DEBIT,0)) <> 0 OR SUM(COALESCE(A.CREDI,0)) <> 0) ");

    // A mesma soma em dois passos: primeiro os lançamentos do mês somados pelo que eles mesmos
    // têm (entidade, unidade, indicador e conta), sem junção, e só então o plano e a entidade
    // juntados a cada soma (milhares, não centenas de milhares de linhas) e as somas somadas de
    // novo pelas chaves do arquivo, que juntam a unidade vazia com a padrão da entidade e o
    // indicador vazio com o da conta. O mês também vai como intervalo de datas, para o índice do
    // diário por data (sem ele o Firebird percorre o exercício inteiro). Sem ORDER BY, as linhas
    // saem na ordem do GROUP BY de fora, o das mesmas chaves.
    QString condicao = b.condicaoIE;
    condicao.replace(QStringLiteral("A."), QStringLiteral("X."));
    return colunas(QStringLiteral("A.DEBITO"), QStringLiteral("A.CREDITO")) +
           QStringLiteral("FROM (SELECT X.UG, X.CODLO, X.isf, X.BALCO, SUM(COALESCE(X.DEBIT,0)) AS DEBITO, "
                          "SUM(COALESCE(X.CREDI,0)) AS CREDITO FROM CONDIA_TCE X WHERE ") +
           condicao + QStringLiteral(" AND EXTRACT(MONTH FROM X.DATAE) = ") + ctx.MES + QStringLiteral(" AND EXTRACT(YEAR FROM X.DATAE) = ") +
           ctx.Mexer + intervaloDoMes(QStringLiteral("X.DATAE"), ctx.MES, ctx.Mexer) +
           QStringLiteral(" GROUP BY X.UG, X.CODLO, X.isf, X.BALCO) A "
                          "LEFT JOIN CONPLA_TCE B ON B.BALCO = A.BALCO LEFT JOIN TABEMPRESA ENT ON ENT.EMPRESA = A.UG "
                          "GROUP BY 1, 2, 3, 4, 5 HAVING (SUM(A.DEBITO) <> 0 OR SUM(A.CREDITO) <> 0) ");
}

void gerar(Geracao& g, const Balancete& b)
{
    g.ctx.ArqREM = b.leiaute.arquivo;
    if (!g.Cria_Arquivo())
        return;
    Consulta& q = g.SQL(consulta(b, g.ctx), true);
    MontadorLinha linha(b.leiaute, q);
    const int colUnidade = q.indice(u"UNIDADE");
    while (!q.Eof()) {
        // Sem unidade a linha vai assim mesmo (000000); o log aponta onde corrigir.
        g.GravaLinha(linha);
        if (Empty(q.texto(colUnidade)))
            g.Log(QStringLiteral("CÓD. UNIDADE ORÇAMENTÁRIA VAZIO."),
                  QStringLiteral("VERIFIQUE A UNIDADE DO LANÇAMENTO CONTÁBIL OU INFORME UMA UNIDADE PADRÃO PARA A ENTIDADE QUE ESTÁ "
                                 "GERANDO O ARQUIVO."),
                  q.RecNo());
        g.Incrementa();
    }
    g.Fechar_Arquivo();
}

} // namespace xanto::saldos
