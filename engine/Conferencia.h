#pragma once
// Conferência de uma remessa pronta, antes de enviá-la ao E-Contas, sem banco de dados: cada
// arquivo REM contra a tabela do seu leiaute (tamanho da linha, CR LF, bytes do Windows-1252,
// o que cada letra de tipo pode conter), os arquivos contra a ficha da geração (REMESSA.json),
// as conferências contábeis dos saldos e do detalhamento e, querendo, a comparação com a remessa
// do mês anterior. O que a conferência acha é dela: nada vai ao log da geração, que decide a
// trava do diário.
#include "engine/Achado.h"
#include "engine/Manifesto.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace xanto {

struct Leiaute;

struct ArquivoConferido {
    QString arquivo;          // nome em disco
    const Leiaute* leiaute = nullptr;
    bool parcial = false;     // .rem.parcial: incompleto, não vai ao tribunal
    ResumoArquivo resumo;
};

struct MedidaComparada {
    QString medida;           // "linhas" ou o nome do campo "V"
    Decimal anterior;
    Decimal atual;
    std::optional<double> variacao; // percentual; vazio quando o anterior é zero
    bool marcada = false;     // variação acima do limite (ou surgiu do zero)
};

struct ArquivoComparado {
    QString arquivo;
    bool comparado = true;
    QString observacao;       // por que não foi comparado, ou o que chama a atenção
    QList<MedidaComparada> medidas;
    QString chave;            // o que a chave identifica ("empenho", "conta"...); vazio: sem chave
    QStringList novas;        // chaves que só há no mês atual
    QStringList sumidas;      // chaves que só havia no anterior
};

struct Comparacao {
    QString pasta;
    QString mes;              // mês da remessa anterior, quando a ficha diz
    double limite = 0;
    QList<ArquivoComparado> arquivos;
};

struct OpcoesConferencia {
    QString pasta;
    QString anterior;         // vazio: sem comparação
    double limite = 30;       // variação (%) a partir da qual a comparação marca a medida
};

struct ResultadoConferencia {
    QString pasta;
    bool legivel = false;     // false: a pasta (ou a anterior) não pôde ser lida; erro diz por quê
    QString erro;
    std::optional<ManifestoRemessa> manifesto;
    QList<ArquivoConferido> arquivos;
    QList<Achado> achados;
    std::optional<Comparacao> comparacao;

    int quantos(Gravidade g) const;
    bool limpa() const { return quantos(Gravidade::Erro) == 0 && quantos(Gravidade::Advertencia) == 0; }
    // Achados de um arquivo, por linha: para destacar os campos no visor.
    QList<Achado> achadosDe(const QString& arquivo) const;
};

ResultadoConferencia conferirRemessa(const OpcoesConferencia& opcoes);
// Só as conferências de leiaute de um arquivo (o visor de campos as usa para destacar campos);
// com a ficha, também o exercício e o período.
QList<Achado> conferirLeiaute(const QString& caminho, const ManifestoRemessa* manifesto = nullptr);

// Código de saída do xanto-conferir: 0 nada errado, 1 achados (erros ou advertências), 2 a pasta
// não pôde ser lida.
int codigoSaida(const ResultadoConferencia& r);

QJsonObject conferenciaJson(const ResultadoConferencia& r);
QString relatorioConferencia(const ResultadoConferencia& r);
// A última frase da conferência: pode enviar, é um ensaio, ou corrija antes.
QString conclusaoConferencia(const ResultadoConferencia& r);

// Os arquivos que só têm linhas em janeiro (a lei orçamentária do ano).
bool arquivoSoDeJaneiro(const QString& arquivo);

// O papel de um campo que a conferência compara com a ficha: o exercício (AAAA) ou o período
// da remessa (AAAAMM). Vazio: nenhum.
enum class PapelCampo { Nenhum, Exercicio, Periodo };
PapelCampo papelCampo(const QString& arquivo, const QString& campo);
// Os campos que identificam um registro de um arquivo, para a comparação entre meses.
QStringList camposChave(const QString& arquivo);
// Todas as tabelas de papéis e chaves, por arquivo, para quem confere que os nomes existem.
QHash<QString, QStringList> camposComPapel();

} // namespace xanto
