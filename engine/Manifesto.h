#pragma once
// REMESSA.json: a ficha da remessa que a geração deixa ao lado dos arquivos REM, em toda geração
// (limpa, com erros, parada ou interrompida por falha). Diz de que entidade, mês e base ela é, como
// terminou e, arquivo por arquivo, o que ficou no disco: linhas, bytes, SHA-256, situação, a soma
// exata de cada campo de valor e quantos erros e advertências o log registrou. A conferência da
// remessa lê a ficha para saber se os arquivos ainda são os gerados e para comparar meses.
#include "engine/Observador.h"
#include "util/Decimal.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace xanto {

struct Leiaute;

// Soma de um campo "V" em todas as linhas de um arquivo.
struct SomaCampo {
    QString campo;
    Decimal total;
};

// O que um arquivo REM tem de fato, contado, somado e resumido numa só leitura.
struct ResumoArquivo {
    bool lido = false; // false: o arquivo não existe ou não pôde ser lido (erro diz por quê)
    QString erro;
    int linhas = 0;    // linhas terminadas por LF, mais a última sem terminador
    qint64 bytes = 0;
    QString sha256;    // hexadecimal minúsculo
    QList<SomaCampo> somas; // campos "V" do leiaute, na ordem do leiaute
};

// Lê o arquivo inteiro; sem leiaute, não há somas. Linhas de outro tamanho que o do leiaute ou
// com valor fora do formato do gravador não entram nas somas (a conferência as aponta).
ResumoArquivo resumirArquivo(const QString& caminho, const Leiaute* leiaute);

// Um campo "V" como o gravador o escreve: algarismos, ponto e duas casas, zeros à esquerda e o
// sinal de menos na primeira posição ("0000000001234.50", "-000000000012.30"). Outro formato: vazio.
std::optional<Decimal> lerValorRem(QStringView campo);

QString codigoDesfecho(int desfecho); // Desfecho como texto estável do JSON (sucesso, erros...)

struct ArquivoManifesto {
    QString arquivo;     // nome do arquivo completo, minúsculo: "empenho.rem"
    QString grupo;       // ORÇAMENTO, CONTÁBEIS...
    QString nomeEmDisco; // "empenho.rem", ou "empenho.rem.parcial" quando parado ou com erro
    EstadoArquivo estado = EstadoArquivo::Gerado;
    QString status;      // o texto da lista ("2 REGISTROS COM ERROS!")
    int linhas = 0;
    qint64 bytes = 0;
    QString sha256;
    QList<SomaCampo> somas;
    int errosLog = 0;
    int advertenciasLog = 0;
};

struct ManifestoRemessa {
    static inline const QString NomeArquivo = QStringLiteral("REMESSA.json");
    static constexpr int Formato = 1;

    QString versaoPrograma;
    QString exercicio;    // "2016"
    QString entidade;     // "001"
    QString nomeEntidade;
    QString mes;          // "03"
    QStringList grupos;   // grupos marcados, na ordem da geração
    QStringList arquivosEscolhidos; // "EMPENHO.REM", na ordem da geração
    QString banco;        // caminho da base, ou servidor:caminho (nunca usuário nem senha)
    QDateTime inicio;
    QDateTime fim;
    QString desfecho;     // sucesso, advertencias, erros, cancelado, sem_trava, falha
    QString mensagem;     // a mensagem que o contador viu no fim
    QString trava;        // mensagem da trava do diário, quando houve
    bool ensaio = false;  // geração de ensaio: o diário nunca é travado
    QList<ArquivoManifesto> arquivos;

    bool limpa() const { return desfecho == QLatin1String("sucesso"); }
    const ArquivoManifesto* arquivo(const QString& nome) const; // pelo nome completo, sem distinção de maiúsculas

    QJsonObject paraJson() const;
    // Erro com a mensagem para o contador quando o JSON não é uma ficha de remessa.
    static ManifestoRemessa deJson(const QJsonObject& json);
    // Gravação atômica (nome provisório e troca): a ficha antiga fica inteira se a nova falhar.
    void gravar(const QString& pasta) const;
    // Erro quando não existe, não pode ser lido ou não é uma ficha de remessa.
    static ManifestoRemessa ler(const QString& caminho);
};

} // namespace xanto
