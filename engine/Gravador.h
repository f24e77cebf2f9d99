#pragma once
// Escrita de um arquivo REM: Windows-1252, CR LF depois de cada linha, cada linha enviada ao
// disco assim que escrita (uma geração parada ou com erro deixa tudo o que já foi gravado).
#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace xanto {

class ArquivoREM {
public:
    // Apaga o arquivo existente e cria um vazio; Erro de entrada/saída com o caminho se não der.
    explicit ArquivoREM(const QString& caminho);
    void gravar(QStringView linha);
    void fechar();
    const QString& caminho() const { return m_caminho; }

private:
    QString m_caminho;
    QFile m_arquivo;
    QByteArray m_buffer;
};

// Linhas do arquivo como a lista de arquivos mostra: n linhas terminadas por quebra contam n;
// arquivo vazio, ou cuja única linha é vazia, conta 0.
int Quantaslin(const QString& NomeDoArquivo);
// Tamanho em Kb arredondado ao inteiro mais próximo, meio para o par (1536 e 2560 bytes dão 2).
qint64 tamanhoKb(qint64 bytes);

} // namespace xanto
