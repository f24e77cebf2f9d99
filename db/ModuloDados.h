#pragma once
// O módulo de dados: dono das conexões com a base do exercício e com a base do plano de contas
// do TCE-AM, da ficha do cliente (cadcli) e da trava do diário que uma geração sem erros aplica.
#include "config/Ini.h"
#include "db/Firebird.h"

#include <QString>
#include <atomic>
#include <memory>
#include <optional>

namespace xanto {

class IPCASP; // regras PCASP do estado e do exercício (pcasp/)
class TDM;

// As regras PCASP moram em outra biblioteca, que registra aqui como criá-las; assim o módulo de
// dados as cria na partida sem depender dela. Sem registro (programas que não geram arquivos),
// o módulo fica sem regras.
using FabricaPCASP = std::shared_ptr<IPCASP> (*)(TDM&);
void registrarFabricaPCASP(FabricaPCASP fabrica);

// Ficha única do cliente na base do exercício.
struct RegistroCliente {
    QString mexer;  // exercício, quatro dígitos
    QString est;    // sigla do estado (AM)
    QString clnt1;  // nome da entidade
    QString endere; // endereço
    QString cgc;    // CNPJ
};

// Testa se a base abre: o tipo de pasta tem o primeiro "D" trocado por "B" ("TD" vira "TB").
// Nunca lança nem mostra nada.
bool StatusConexao(const QString& Caminho, const QString& Tipo);

// Parâmetros de conexão com a base do exercício ("B" + ZORP<Ano>.FDB) e com a do plano de contas
// ("TB" + TCE_PCASP.FDB), com usuário, senha e espera de bloqueio dos ajustes.
db::ParametrosConexao parametrosExercicio();
db::ParametrosConexao parametrosPCASP();
// Os mesmos, de uma configuração dada (a que a tela de conexão monta antes de gravar).
db::ParametrosConexao parametrosExercicio(const ArquivoIni& zorp);
db::ParametrosConexao parametrosPCASP(const ArquivoIni& zorp);

// Trava do diário da entidade numa transação curta da conexão dada: o texto da mensagem, ou
// vazio quando nada muda; nenhum valor quando `parar` foi ligado antes da confirmação (a
// alteração é desfeita). A espera por uma linha presa por outro usuário é a da conexão.
std::optional<QString> aplicarTravaDiario(db::Conexao& conexao, const QString& Mes, const QString& COD,
                                          const std::atomic<bool>* parar = nullptr);

class TDM {
public:
    // Partida: carrega a biblioteca cliente, conecta a base do exercício, lê a ficha do cliente e
    // sonda a base do plano de contas. Falhas de partida lançam ErroInicializacao com o texto da
    // caixa que encerra o programa; as demais, ErroBanco.
    TDM();
    ~TDM();

    db::Conexao& Conexao() { return *m_conexao; }
    const RegistroCliente& cliente() const { return m_cliente; }
    void reabrirCliente();
    // Queda de conexão: fecha a base do exercício e abre de novo, relendo o ZORP.INI. O módulo,
    // as janelas que o usam e as regras PCASP continuam os mesmos.
    void reconectar();

    // A conexão com o plano de contas abre e fecha a cada consulta de quem a usa.
    db::ParametrosConexao parametrosPCASP() const { return m_pcasp; }

    // Um comando em transação própria; false em qualquer erro, sem mostrar nada.
    bool ExecutaSQL(const QString& S);

    // Trava do diário da entidade: texto da mensagem, ou vazio quando nada muda.
    QString TravaDiario(const QString& Mes, const QString& COD);

    QString VarLocalServidor;
    QString VarLocalArquivos;

    // As regras do estado e do exercício da ficha do cliente lida na partida; valem enquanto o
    // módulo viver, mesmo que a ficha mude depois.
    std::shared_ptr<IPCASP> PCASP_OBJ;

private:
    std::unique_ptr<db::Conexao> m_conexao;
    db::ParametrosConexao m_pcasp;
    RegistroCliente m_cliente;
};

} // namespace xanto
