#pragma once
// Os programas do Xanto como processos, para os testes de linha de comando e de sinais.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace xanto::teste {

struct Execucao {
    int codigo = -1; // -1: o processo morreu (sinal, travou e foi morto)
    QString saida;
    QString erros;
};

// Espera o processo terminar e recolhe o código e as saídas.
Execucao terminar(QProcess& p, int milissegundos = 120000);
// xanto-gerar com os argumentos, até o fim.
Execucao rodarGerar(const QStringList& argumentos, const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment());
// O programa de janelas (sem tela) aberto na pasta do programa por 3 segundos e então SIGTERM:
// como ele terminou.
Execucao sigtermNaJanela(const QString& pastaPrograma);

} // namespace xanto::teste
