#pragma once
// Uma geração por pasta de destino. Duas gerações na mesma pasta ao mesmo tempo (duas janelas,
// dois contadores no mesmo servidor de terminais, um agendamento) misturariam arquivos de meses
// diferentes numa remessa. A geração cria na pasta o arquivo GERACAO_EM_ANDAMENTO.TXT (quem, em
// qual computador, desde quando) e o apaga ao terminar; a segunda é recusada na hora. O arquivo
// deixado por uma geração que caiu é assumido quando o processo dela não existe mais (mesmo
// computador) ou depois de 12 horas.
#include <QDateTime>
#include <QString>

namespace xanto {

class TravaPasta {
public:
    static const QString NomeArquivo;

    // Lança Erro com a mensagem para o contador quando outra geração está usando a pasta.
    explicit TravaPasta(const QString& pasta);
    ~TravaPasta();
    TravaPasta(const TravaPasta&) = delete;
    TravaPasta& operator=(const TravaPasta&) = delete;

private:
    QString m_caminho;
    QByteArray m_conteudo;
};

} // namespace xanto
