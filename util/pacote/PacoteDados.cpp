// A tabela em memória de um pacote de dados: campos, linhas e valores, com o corte na largura dos
// campos de texto.
#include "util/pacote/PacoteDados.h"
#include "util/pacote/PacoteInterno.h"

#include "util/Erros.h"

namespace xanto {

using namespace pacote;

// Linear search in list order with names compared ignoring case; the first match wins and no match
// gives an empty QString.
QString CampoPacote::atributo(QAnyStringView nomeAtributo) const
{
    for (const auto& [nome, valor] : atributos)
        if (QAnyStringView::compare(nome, nomeAtributo, Qt::CaseInsensitive) == 0)
            return valor;
    return {};
}

const CampoPacote& PacoteDados::campo(qsizetype coluna) const
{
    // The only bounds check on columns; valorNaColuna and definirNaColuna call it before indexing
    // the row.
    if (coluna < 0 || coluna >= m_campos.size())
        throw Erro(QStringLiteral("Coluna %1 fora do pacote (%2 campos)")
                       .arg(QString::number(coluna), QString::number(m_campos.size())));
    return m_campos[coluna];
}

const CampoPacote& PacoteDados::campo(QAnyStringView nome) const
{
    return m_campos[colunaOuErro(nome)];
}

qsizetype PacoteDados::indiceCampo(QAnyStringView nome) const noexcept
{
    // Names compare ignoring case, so "Valor" and "VALOR" find the same field; absence gives -1,
    // which colunaOuErro turns into an Erro.
    for (qsizetype i = 0; i < m_campos.size(); ++i)
        if (QAnyStringView::compare(m_campos[i].nome, nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype PacoteDados::colunaOuErro(QAnyStringView nome) const
{
    const qsizetype coluna = indiceCampo(nome);
    if (coluna < 0)
        throw Erro(QStringLiteral("Campo não encontrado no pacote: %1").arg(nome.toString()));
    return coluna;
}

void PacoteDados::conferirLinha(qsizetype linha) const
{
    if (linha < 0 || linha >= m_linhas.size())
        throw Erro(QStringLiteral("Linha %1 fora do pacote (%2 linhas)")
                       .arg(QString::number(linha), QString::number(m_linhas.size())));
}

qsizetype PacoteDados::adicionarCampo(const CampoPacote& novo)
{
    // After the name and duplicate checks, every existing row gets a null value at the new column,
    // keeping each row as long as the field list.
    if (!nomeXmlValido(novo.nome))
        throw Erro(QStringLiteral("Nome de campo inválido: \"%1\"").arg(novo.nome));
    if (temCampo(novo.nome))
        throw Erro(QStringLiteral("Campo repetido no pacote: %1").arg(novo.nome));
    m_campos.append(novo);
    for (auto& linha : m_linhas)
        linha.append(std::nullopt);
    return m_campos.size() - 1;
}

qsizetype PacoteDados::adicionarCampo(const QString& nome, const QString& tipo, int largura)
{
    return adicionarCampo(CampoPacote{nome, tipo, largura, {}});
}

qsizetype PacoteDados::adicionarLinha()
{
    // The new row holds one std::nullopt per current field.
    m_linhas.append(QList<Valor>(m_campos.size()));
    return m_linhas.size() - 1;
}

qsizetype PacoteDados::adicionarLinha(const QList<Valor>& valores)
{
    // Fewer values than fields is allowed, the rest staying null; each value goes through
    // definirNaColuna so string widths are enforced.
    if (valores.size() > m_campos.size())
        throw Erro(QStringLiteral("Linha com %1 valores para %2 campos")
                       .arg(QString::number(valores.size()), QString::number(m_campos.size())));
    const qsizetype linha = adicionarLinha();
    for (qsizetype i = 0; i < valores.size(); ++i)
        definirNaColuna(linha, i, valores[i]);
    return linha;
}

void PacoteDados::removerLinha(qsizetype linha)
{
    conferirLinha(linha);
    m_linhas.removeAt(linha);
}

PacoteDados::Valor PacoteDados::valor(qsizetype linha, QAnyStringView nome) const
{
    return valorNaColuna(linha, colunaOuErro(nome));
}

PacoteDados::Valor PacoteDados::valorNaColuna(qsizetype linha, qsizetype coluna) const
{
    conferirLinha(linha);
    // Called only for its column bounds check; the returned reference is discarded.
    campo(coluna);
    return m_linhas[linha][coluna];
}

void PacoteDados::definir(qsizetype linha, QAnyStringView nome, Valor novo)
{
    definirNaColuna(linha, colunaOuErro(nome), std::move(novo));
}

void PacoteDados::definirNaColuna(qsizetype linha, qsizetype coluna, Valor novo)
{
    conferirLinha(linha);
    const CampoPacote& c = campo(coluna);
    // Only fields whose tipo is "string" in any case, with a positive largura, are cut; null
    // values and other types are stored as given.
    if (novo && c.largura > 0 && novo->size() > c.largura && c.tipo.compare(u"string", Qt::CaseInsensitive) == 0) {
        qsizetype corte = c.largura;
        // With largura 5 and a surrogate pair at positions 4 and 5, cutting at 5 would leave a
        // lone high surrogate, so the cut moves back to 4.
        if (novo->at(corte - 1).isHighSurrogate()) // não parte um caractere fora do plano básico ao meio
            --corte;
        novo->truncate(corte);
    }
    m_linhas[linha][coluna] = std::move(novo);
}

} // namespace xanto
