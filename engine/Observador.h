#pragma once
// O que a geração conta à frente (janela ou linha de comando) enquanto trabalha. Nada volta por
// aqui: a frente só pode pedir a parada.
#include "engine/LogValidacao.h"

#include <QDate>
#include <QString>

namespace xanto {

// Ícones de situação da lista de arquivos.
enum class IconeArquivo { ComErros = 0, Sucesso = 1, SemRegistros = 2, SendoPreenchido = 3, Advertencias = 4 };

// Como cada arquivo termina a geração: o mesmo vocabulário na lista da janela, na tabela da
// linha de comando e no manifesto da remessa. Só os quatro primeiros ficam com o nome final
// (.rem); um arquivo parado ou com erro fica como .rem.parcial, que nunca parece completo.
enum class EstadoArquivo { Gerado, GeradoComAdvertencias, GeradoComErros, SemRegistros, NaoGerado, Parado };

inline QString textoEstado(EstadoArquivo e)
{
    switch (e) {
    case EstadoArquivo::Gerado:
        return QStringLiteral("Gerado com Sucesso");
    case EstadoArquivo::GeradoComAdvertencias:
        return QStringLiteral("Com Advertências");
    case EstadoArquivo::GeradoComErros:
        return QStringLiteral("Criado com Erros");
    case EstadoArquivo::SemRegistros:
        return QStringLiteral("Sem Registros");
    case EstadoArquivo::NaoGerado:
        return QStringLiteral("Não Gerado (erro)");
    case EstadoArquivo::Parado:
        return QStringLiteral("Parado (incompleto)");
    }
    return {};
}

inline IconeArquivo iconeEstado(EstadoArquivo e)
{
    switch (e) {
    case EstadoArquivo::Gerado:
        return IconeArquivo::Sucesso;
    case EstadoArquivo::GeradoComAdvertencias:
    case EstadoArquivo::Parado:
        return IconeArquivo::Advertencias;
    case EstadoArquivo::GeradoComErros:
    case EstadoArquivo::NaoGerado:
        return IconeArquivo::ComErros;
    case EstadoArquivo::SemRegistros:
        return IconeArquivo::SemRegistros;
    }
    return IconeArquivo::ComErros;
}

// O arquivo completo tem este nome; o incompleto, o mesmo seguido deste sufixo.
inline const QString SufixoParcial = QStringLiteral(".parcial");

struct StatusArquivo {
    QString arquivo;   // nome em disco, minúsculo
    QString grupo;
    QString caminho;   // onde está: o .rem, ou o .rem.parcial de um arquivo parado ou com erro
    EstadoArquivo estado = EstadoArquivo::Gerado;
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
