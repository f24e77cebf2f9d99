#pragma once
// A configuração do serviço: o xanto-web.ini da pasta de dados e as opções da linha de comando,
// que ganham do arquivo.
#include <QMap>
#include <QString>
#include <QStringList>

namespace xanto::web {

struct Configuracao {
    QString pastaDados;
    QString host = QStringLiteral("127.0.0.1");
    quint16 porta = 8080;
    QString certificado;
    QString chave;
    int geracoesSimultaneas = 0;  // 0: os núcleos da máquina
    int inatividadeMinutos = 30;
    QMap<int, QString> exercicios; // exercício → pasta do programa (com o ZORP.INI)
    int exercicioPadrao = 0;

    bool tls() const { return !certificado.isEmpty() || !chave.isEmpty(); }
    // Endereço só desta máquina (127.0.0.0/8, ::1, localhost).
    bool soLocal() const;
};

// Lê as opções (depois do nome do programa, sem o comando "usuarios") e o xanto-web.ini da pasta
// de dados. Devolve o problema em português, ou vazio.
QString lerConfiguracao(const QStringList& opcoes, Configuracao& c);

// O exercício de uma pasta de programa, pelo Ano do seu ZORP.INI (0 quando não há).
int exercicioDaPasta(const QString& pastaPrograma);

} // namespace xanto::web
