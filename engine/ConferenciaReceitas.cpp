#include "engine/ConferenciaReceitas.h"

#include "db/ModuloDados.h"
#include "engine/ListaReceitasTce.h"

namespace xanto {
namespace {

QString descricaoVazio(const QString& codre)
{
    return QStringLiteral("CÓDIGO DE RECEITA TCE NÃO PODE SER VAZIO. (RECEITA ZORP N° ") + codre + QLatin1Char(')');
}

QString descricaoInvalido(const QString& codre)
{
    return QStringLiteral("CÓDIGO DE RECEITA INVÁLIDO PARA O TCE. (RECEITA ZORP N° ") + codre + QLatin1Char(')');
}

} // namespace

bool prepararArquivoReceita(Geracao& g, const QString& arquivo, const ConsultaConferencia& conferencia)
{
    g.ctx.ArqREM = arquivo;
    if (!g.Cria_Arquivo())
        return false;
    const ListaReceitasTce lista = ListaReceitasTce::carregar();

    // A conferência não passa pelo filtro da entidade: o código do TCE fica no cadastro de
    // receitas, que todas as entidades da base compartilham.
    bool semCodigo = false;
    {
        db::Cursor q = g.consultar(conferencia(ConferenciaReceita::CodigoVazio));
        for (int registro = 1; q.proximo(); ++registro) {
            g.Log(descricaoVazio(q.texto(1)), ConferenciaReceita::Resolver, registro);
            semCodigo = true;
        }
    }
    // Código preenchido que o tribunal não conhece: erro da receita, mas as linhas seguem (o
    // código está lá e o contador o corrige no relacionamento). Conferido mesmo quando uma
    // receita sem código já bloqueou o arquivo, para que o log traga tudo de uma vez.
    {
        db::Cursor q = g.consultar(conferencia(ConferenciaReceita::CodigoPreenchido));
        for (int registro = 1; q.proximo(); ++registro)
            if (!lista.contem(q.texto(0)))
                g.Log(descricaoInvalido(q.texto(1)), ConferenciaReceita::Resolver, registro);
    }
    if (semCodigo) {
        g.Fechar_Arquivo();
        return false;
    }
    return true;
}

void gravarArquivoReceita(Geracao& g, const Leiaute& leiaute, const QString& sql)
{
    Consulta& q = g.SQL(sql, true);
    MontadorLinha linha(leiaute, q);
    while (!q.Eof()) {
        g.GravaLinha(linha);
        g.Incrementa();
    }
    g.Fechar_Arquivo();
}

} // namespace xanto
