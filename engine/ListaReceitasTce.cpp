/*
 * Loads the court's list of revenue codes from a data package and answers lookups by the digits of
 * a code. carregar reads the package and requires a RECEITA column. It copies each row into a
 * ReceitaTce, with absent columns as empty text, sorts the rows by RECEITA and then indexes every
 * row by its digits-only key. procurar reduces the query the same way and returns a pointer into
 * the list it owns.
 */
#include "engine/ListaReceitasTce.h"

#include "config/Caminhos.h"
#include "config/TrataErros.h"
#include "util/Erros.h"
#include "util/pacote/PacoteDados.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace xanto {
namespace {

// Só os algarismos 0-9: o tribunal publica os códigos ora com pontos, ora sem, e a tela de
// relacionamento grava só os algarismos.
QString algarismos(QStringView codigo)
{
    QString r;
    r.reserve(codigo.size());
    for (QChar c : codigo)
        if (c >= u'0' && c <= u'9')
            r.append(c);
    return r;
}

} // namespace

QString ListaReceitasTce::caminhoPadrao()
{
    const QString pasta = CaminhoDB(QStringLiteral("TD"));
    const QString achado = acharArquivo(pasta, NomeArquivo);
    // When no file of any spelling is found, the expected path is still returned, so carregar can
    // name it in its error.
    return achado.isEmpty() ? juntar(pasta, NomeArquivo) : achado;
}

ListaReceitasTce ListaReceitasTce::carregar()
{
    return carregar(caminhoPadrao());
}

ListaReceitasTce ListaReceitasTce::carregar(const QString& caminho)
{
    const QString nativo = QDir::toNativeSeparators(caminho);
    // Checked before reading, so a missing file gets its own message with the native path.
    if (!QFileInfo::exists(caminho))
        throw Erro(QStringLiteral("Lista de receitas do TCE não encontrada: %1").arg(nativo));

    PacoteDados pacote;
    try {
        pacote = PacoteDados::ler(caminho);
    } catch (const Erro& e) {
        throw Erro(QStringLiteral("Não foi possível carregar a lista de receitas do TCE. %1").arg(e.mensagem()));
    }
    if (!pacote.temCampo(u"RECEITA"))
        throw Erro(QStringLiteral("A lista de receitas do TCE não tem o campo RECEITA: %1").arg(nativo));

    ListaReceitasTce lista;
    lista.m_caminho = caminho;
    const qsizetype cRec = pacote.indiceCampo(u"RECEITA");
    const qsizetype cNome = pacote.indiceCampo(u"NOME");
    const qsizetype cNivel = pacote.indiceCampo(u"NIVEL");
    const qsizetype cSup = pacote.indiceCampo(u"REC_SUPERIOR");
    auto texto = [&](qsizetype linha, qsizetype coluna) {
        // A missing optional column (index -1) and a null cell both become empty text.
        return coluna < 0 ? QString() : pacote.valorNaColuna(linha, coluna).value_or(QString());
    };
    lista.m_receitas.reserve(pacote.quantidadeLinhas());
    for (qsizetype i = 0; i < pacote.quantidadeLinhas(); ++i)
        lista.m_receitas.append({texto(i, cRec), texto(i, cNome), texto(i, cNivel), texto(i, cSup)});

    // A ordem de RECEITA, como a tela mostra; entre códigos de mesmos algarismos vale o primeiro.
    std::stable_sort(lista.m_receitas.begin(), lista.m_receitas.end(),
                     [](const ReceitaTce& a, const ReceitaTce& b) { return a.RECEITA < b.RECEITA; });
    // The sort is stable and the first key wins, so "1.1" and "11" both resolve to "1.1", which
    // sorts first because '.' comes before '1'.
    for (qsizetype i = 0; i < lista.m_receitas.size(); ++i) {
        const QString chave = algarismos(lista.m_receitas[i].RECEITA);
        // A code with no digits gets no key: the row is listed but procurar never finds it.
        if (!chave.isEmpty() && !lista.m_porAlgarismos.contains(chave))
            lista.m_porAlgarismos.insert(chave, i);
    }
    return lista;
}

const ReceitaTce* ListaReceitasTce::procurar(QStringView codigo) const
{
    const QString chave = algarismos(codigo);
    // A query without digits finds nothing, even when the list has such rows.
    if (chave.isEmpty())
        return nullptr;
    const auto it = m_porAlgarismos.constFind(chave);
    return it == m_porAlgarismos.cend() ? nullptr : &m_receitas[*it];
}

} // namespace xanto
