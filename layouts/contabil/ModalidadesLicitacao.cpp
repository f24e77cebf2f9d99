#include "layouts/contabil/MovconDetalheInterno.h"
#include "layouts/contabil/MOVCONDETALHE.h"

#include "engine/Geracao.h"

namespace xanto::movcondetalhe {

std::optional<QString> ModalidadesLicitacao::modalidade(const QString& ug, const QString& numlic)
{
    if (formaConsultas() == FormaConsultas::Literal) {
        // Uma consulta por licitação distinta do arquivo.
        const QString chave = ug + QChar(0x1F) + numlic;
        if (auto it = m_modalidades.constFind(chave); it != m_modalidades.constEnd())
            return it.value();
        std::optional<QString> m;
        db::Cursor cur = m_g.consultar(consultaLicitacao(ug, numlic));
        if (cur.proximo())
            m = cur.texto(0);
        cur.fechar();
        m_modalidades.insert(chave, m);
        return m;
    }
    // O cadastro de licitações da entidade lido uma vez por arquivo: o processo comparado como
    // o Firebird compara (brancos à direita não contam), valendo o primeiro encontrado.
    auto entidade = m_licitacoes.find(ug);
    if (entidade == m_licitacoes.end()) {
        QHash<QString, QString> porProcesso;
        const Comando cmd = consultaLicitacoes(ug);
        db::Cursor cur = m_g.consultar(cmd.sql, cmd.parametros);
        while (cur.proximo()) {
            if (cur.nulo(0))
                continue;
            const QString processo = semBrancosADireita(cur.texto(0)).toString();
            if (!porProcesso.contains(processo))
                porProcesso.insert(processo, cur.texto(1));
        }
        entidade = m_licitacoes.insert(ug, porProcesso);
    }
    const auto it = entidade->constFind(semBrancosADireita(numlic).toString());
    if (it == entidade->constEnd())
        return std::nullopt;
    return it.value();
}

} // namespace xanto::movcondetalhe
