#pragma once
// O que a geração conta à frente (janela ou linha de comando) enquanto trabalha. Nada volta por
// aqui: a frente só pode pedir a parada.
#include "engine/LogValidacao.h"

#include <QDate>
#include <QString>

namespace xanto {

// Ícones de situação da lista de arquivos.
enum class IconeArquivo { ComErros = 0, Sucesso = 1, SemRegistros = 2, SendoPreenchido = 3, Advertencias = 4 };

struct StatusArquivo {
    QString arquivo;   // nome em disco, minúsculo
    QString grupo;
    QString caminho;
    int linhas = 0;
    QDate data;
    qint64 bytes = 0;
    qint64 tamanhoKb = 0;
    IconeArquivo icone = IconeArquivo::Sucesso;
    QString status;    // "2 REGISTROS COM ERROS!", "COM ADVERTÊNCIA!" ou vazio
};

struct ContadoresLog {
    int ErrosGeral = 0;
    int ErroIgnorado = 0;
    int QtdErros = 0;
};

class ObservadorGeracao {
public:
    virtual ~ObservadorGeracao() = default;
    virtual void arquivoCriado(const QString& /*arquivo*/, const QString& /*grupo*/) {}
    // total -1: desconhecido (as linhas são lidas do banco uma a uma).
    virtual void progresso(qint64 /*feitos*/, qint64 /*total*/) {}
    virtual void arquivoFechado(const StatusArquivo&) {}
    virtual void entradaLog(const EntradaLog&, const ContadoresLog&) {}
    virtual void repetidaIgnorada(const ContadoresLog&) {}
    virtual void sqlExecutado(const QString& /*arquivo*/, const QString& /*sql*/) {}
};

} // namespace xanto
