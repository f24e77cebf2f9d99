#pragma once
// Tradução dos erros em mensagens para o contador.
//
// Nenhum erro cru do Qt, do cliente Firebird ou do servidor chega ao usuário sem explicação:
// estas rotinas transformam cada erro em uma ou mais caixas de mensagem (título, ícone e texto
// em português). Aqui não há janela nenhuma: o programa de janelas mostra as caixas, a linha
// de comando as imprime. Nada aqui repete a operação que falhou nem mexe em dados; quem chama
// decide o que fazer com os sinais de reconexão e de encerramento.
#include "util/Erros.h"

#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace xanto {

struct MensagemErro {
    QString titulo;
    enum class Icone { Informacao, Aviso, Erro } icone = Icone::Informacao;
    QString texto; // linhas separadas por retorno de carro (QChar(13))
    QString detalhes = {}; // texto original (do Firebird), mostrado à parte em "Detalhes"

    bool operator==(const MensagemErro&) const = default;
};

struct Traducao {
    QList<MensagemErro> mensagens; // na ordem em que devem ser mostradas; vazia = nada a mostrar
    bool reconectar = false;       // falha de conexão: fechar e reabrir a conexão contábil (dm.Conexao)
    bool encerrarPrograma = false; // deadlock: o programa termina depois de mostrar as caixas
};

// As caixas em texto, para quem não tem janela (linha de comando, serviço): "título: texto", uma
// por linha; as quebras de linha das caixas (CR) ficam como estão.
QString textoTraducao(const Traducao& t);

enum class TipoErro {
    ClienteBanco,   // erro do cliente Firebird que traz um código do servidor
    Conjunto,       // erro de um conjunto de dados (campo não encontrado, chave violada...)
    Conversao,      // texto que não é data ou número válido
    ViolacaoAcesso, // erro interno de memória
    Outro
};

// Erro de um conjunto de dados. A camada de dados lança com o texto em inglês de sempre
// ("CDS: Field 'NOME' not found", "Key violation"...), que a tradução reconhece.
class ErroConjunto : public Erro {
public:
    using Erro::Erro;
};

// Tradutor geral de toda exceção que escapa de um evento: ErroBanco pelo código do servidor,
// ErroConjunto, ErroConversao, e qualquer outra exceção pelas frases da mensagem.
Traducao traduzirExcecao(const std::exception& e) noexcept;
// Para um bloco catch (...): traduz a exceção em andamento (tipo desconhecido = Outro sem texto).
Traducao traduzirExcecaoAtual() noexcept;

// Mesma tradução a partir do tipo e do texto. O código só vale para ClienteBanco.
Traducao traduzirErro(TipoErro tipo, const QString& mensagem, qint64 codigo = 0) noexcept;
// Idem, dizendo se há um depurador ligado ao processo (só então a violação de acesso aparece).
Traducao traduzirErro(TipoErro tipo, const QString& mensagem, qint64 codigo, bool depuradorLigado) noexcept;

// Erro do cliente Firebird pelo código do servidor (gdscode).
Traducao TrataErroIB(qint64 codigo, const QString& mensagem) noexcept;

// true quando um depurador está ligado a este processo.
bool depuradorAnexado() noexcept;

// Consulta feita numa conexão temporária à base do exercício, aberta só durante a tradução
// de uma gravação recusada. A camada de dados implementa; nos testes, um falso.
class ConsultaTemporaria {
public:
    virtual ~ConsultaTemporaria() = default;
    // Abre a conexão; false (ou exceção) = a consulta falhou.
    virtual bool conectar() { return true; }
    // Primeira linha do resultado, coluna (nome em maiúsculas) -> valor como texto.
    // Tabela vazia: hash vazio (os campos leem-se vazios). Falha: nullopt ou exceção.
    virtual std::optional<QHash<QString, QString>> primeiraLinha(const QString& sql) = 0;
    // Fecha a conexão; chamado sempre depois de conectar, mesmo quando ela ou a consulta falhou.
    virtual void desconectar() noexcept {}
};

// Tradução do texto de uma gravação que o servidor recusou. Cada regra que casa acrescenta
// sua caixa; quando nenhuma casa, uma caixa genérica. consulta nula = as consultas falham.
Traducao Tratar_Erro(const QString& Msg, ConsultaTemporaria* consulta) noexcept;

} // namespace xanto
