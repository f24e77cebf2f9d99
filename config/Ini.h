#pragma once
// Arquivo INI com as regras do Windows (GetPrivateProfileString/WritePrivateProfileString),
// que é como o sistema contábil lê e grava o ZORP.INI: seções e chaves sem distinção de
// maiúsculas, barra invertida como caractere comum (os caminhos de rede vêm assim), texto em
// Windows-1252. O QSettings não serve: trata "\" como escape e reescreve o arquivo inteiro.
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace xanto {

class ArquivoIni {
public:
    ArquivoIni() = default;

    // Arquivo ausente ou ilegível dá um INI vazio: cada leitura cai no seu padrão.
    static ArquivoIni ler(const QString& caminho);
    // Conteúdo bruto em Windows-1252, fim de linha CR LF ou LF.
    static ArquivoIni deBytes(QByteArrayView bytes);

    // Primeira chave da primeira seção com esses nomes; o valor vem sem os espaços das pontas
    // (e sem um par de aspas que o envolva, como faz o Windows). O padrão só vale quando a
    // chave não existe: uma chave presente e vazia dá texto vazio.
    QString valor(const QString& secao, const QString& chave, const QString& padrao = {}) const;
    bool contem(const QString& secao, const QString& chave) const;
    // Nomes das chaves da seção, como estão escritos, na ordem do arquivo.
    QStringList chaves(const QString& secao) const;

    // Troca o valor no lugar, mantendo as demais linhas, a ordem e os comentários; chave nova
    // vai para o fim da sua seção, seção nova para o fim do arquivo. Quebras de linha do valor
    // viram espaços, para não criar linhas que o arquivo não tinha.
    void gravar(const QString& secao, const QString& chave, const QString& valor);
    // Grava em Windows-1252 com CR LF, substituindo o arquivo só quando tudo foi escrito.
    bool salvar(const QString& caminho) const;

    QByteArray bytes() const;
    bool vazio() const { return m_linhas.isEmpty(); }

private:
    QStringList m_linhas;
    bool m_utf8 = false; // lido como UTF-8: gravado de volta em UTF-8
};

} // namespace xanto
