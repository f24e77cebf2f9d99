#pragma once
// As bases dos exercícios configurados: um módulo de dados (a partida) por exercício, aberto na
// thread do serviço; as gerações usam uma conexão própria com os parâmetros dele.
#include "Configuracao.h"
#include "engine/Lote.h"

#include <QMap>
#include <memory>

namespace xanto {
class TDM;
}

namespace xanto::web {

class Bases {
public:
    explicit Bases(const Configuracao& c);
    ~Bases();
    // O módulo de dados do exercício, aberto na primeira vez (a pasta do programa é global no
    // motor: só se troca quando nenhuma geração roda). Lança Erro com a mensagem para a pessoa.
    TDM& modulo(int exercicio, bool podeAbrir);
    QList<EntidadeLote> entidades(int exercicio, bool podeAbrir);
    // As conferências da partida que o xanto-gerar faz antes de cada geração (numeração dos
    // aditivos, códigos do TCE vazios); os avisos voltam para o registro do serviço.
    QStringList prepararGeracao(int exercicio);

private:
    const Configuracao& m_config;
    QMap<int, std::shared_ptr<TDM>> m_modulos;
    QMap<int, QList<EntidadeLote>> m_entidades;
};

} // namespace xanto::web
