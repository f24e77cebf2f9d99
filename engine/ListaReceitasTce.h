#pragma once
// Lista de receitas que o TCE-AM aceita (AM_RECEITAS_2015.XML, publicada com o sistema contábil
// na pasta das tabelas do TCE). Os arquivos de receita conferem com ela o código do tribunal de
// cada receita da suíte, e a tela de relacionamento a usa para escolher o código.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

namespace xanto {

// Uma rubrica da lista, com os campos do pacote.
struct ReceitaTce {
    QString RECEITA;      // código do tribunal, às vezes com separadores
    QString NOME;
    QString NIVEL;
    QString REC_SUPERIOR;
};

class ListaReceitasTce {
public:
    static inline const QString NomeArquivo = QStringLiteral("AM_RECEITAS_2015.XML");

    // A lista da pasta de tabelas do TCE (CaminhoDB "TD"), com o nome em qualquer grafia.
    static ListaReceitasTce carregar();
    // A lista do arquivo dado. Lança Erro com o caminho quando o arquivo falta, não pode ser
    // lido, não é um pacote de dados ou não tem o campo RECEITA.
    static ListaReceitasTce carregar(const QString& caminho);
    // Onde a lista fica: o arquivo achado na pasta "TD" ou, quando falta, o caminho esperado.
    static QString caminhoPadrao();

    // As rubricas em ordem de RECEITA.
    const QList<ReceitaTce>& receitas() const noexcept { return m_receitas; }
    qsizetype quantidade() const noexcept { return m_receitas.size(); }
    // A rubrica com os mesmos algarismos do código (pontos e outros separadores não contam, nem
    // no código nem na lista); nullptr quando não há, ou quando o código não tem algarismos.
    const ReceitaTce* procurar(QStringView codigo) const;
    bool contem(QStringView codigo) const { return procurar(codigo) != nullptr; }

    const QString& caminho() const noexcept { return m_caminho; }

private:
    QString m_caminho;
    QList<ReceitaTce> m_receitas;
    QHash<QString, qsizetype> m_porAlgarismos;
};

} // namespace xanto
