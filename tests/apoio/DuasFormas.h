#pragma once
// Os arquivos de uma geração com as consultas da geração e com as consultas como as regras do
// tribunal as escrevem (FormaConsultas::Literal): os mesmos bytes, entidade por entidade e mês a mês.
#include "apoio/Instalacao.h"
#include "engine/Consulta.h"

#include <gtest/gtest.h>

namespace xanto::teste {

class FormaGuardada {
public:
    explicit FormaGuardada(FormaConsultas f) : m_antes(formaConsultas()) { definirFormaConsultas(f); }
    ~FormaGuardada() { definirFormaConsultas(m_antes); }
    FormaGuardada(const FormaGuardada&) = delete;
    FormaGuardada& operator=(const FormaGuardada&) = delete;

private:
    FormaConsultas m_antes;
};

// Gera `construtor` nas duas formas para cada entidade e mês de `casos` e compara os bytes do
// arquivo. Devolve o total de linhas da forma da geração, para o teste conferir que a base não
// deixou tudo vazio.
inline int conferirDuasFormas(Instalacao& inst, const QString& construtor, const QList<QPair<QString, QString>>& casos)
{
    const QString arquivo = construtor.toLower() + QStringLiteral(".rem");
    int linhas = 0;
    for (const auto& [empresa, mes] : casos) {
        QByteArray literal;
        {
            FormaGuardada f(FormaConsultas::Literal);
            inst.gerar(empresa, mes, {construtor});
            literal = inst.bytes(arquivo);
        }
        FormaGuardada f(FormaConsultas::Otimizada);
        inst.gerar(empresa, mes, {construtor});
        const QByteArray otimizada = inst.bytes(arquivo);
        EXPECT_EQ(otimizada, literal) << arquivo.toStdString() << " entidade " << empresa.toStdString() << " mês " << mes.toStdString();
        linhas += otimizada.count("\r\n");
    }
    return linhas;
}

} // namespace xanto::teste
