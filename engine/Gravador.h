#pragma once
// Escrita de um arquivo REM: Windows-1252, CR LF depois de cada linha, cada linha enviada ao
// disco assim que escrita (uma geração parada ou com erro deixa tudo o que já foi gravado).
// Caracteres de controle (CR, LF, TAB e os demais abaixo do espaço) são gravados como espaço:
// cada linha do arquivo é uma linha física do tamanho do seu leiaute.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace xanto {

// O arquivo é escrito com o nome provisório "<nome>.rem.parcial" e só recebe o nome final quando
// está completo (concluir): um arquivo parado, cortado por disco cheio ou por erro nunca fica
// com o nome de um arquivo inteiro.
class ArquivoREM {
public:
    // Apaga o arquivo existente (final e provisório) e cria o provisório vazio; Erro de
    // entrada/saída com o caminho se não der.
    explicit ArquivoREM(const QString& caminho);
    // Devolve a posição do primeiro caractere que a página não tem (gravado como '?'), ou -1.
    qsizetype gravar(QStringView linha);
    // Fecha e dá o nome final; Erro se o disco recusar (o provisório fica).
    void concluir();
    // Fecha sem concluir: as linhas gravadas ficam no provisório.
    void fechar();
    const QString& caminho() const { return m_caminho; }        // nome final
    const QString& caminhoParcial() const { return m_parcial; } // nome provisório

private:
    QString m_caminho;
    QString m_parcial;
    QFile m_arquivo;
    QByteArray m_buffer;
};

// Linhas do arquivo como a lista de arquivos mostra: n linhas terminadas por quebra contam n;
// arquivo vazio, ou cuja única linha é vazia, conta 0.
int Quantaslin(const QString& NomeDoArquivo);
// Tamanho em Kb arredondado ao inteiro mais próximo, meio para o par (1536 e 2560 bytes dão 2).
qint64 tamanhoKb(qint64 bytes);

} // namespace xanto
