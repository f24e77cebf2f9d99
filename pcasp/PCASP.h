#pragma once
// Regras PCASP do estado e do exercício do cliente: de quem são as tabelas de receita, despesa e
// plano de contas (do próprio estado ou as padrão, arquivadas como "SP"), se o PCASP vale no ano,
// subdesdobramento e máscara da receita, a conta de virada dos restos a pagar, os arquivos
// auxiliares do tribunal, as colunas da conta corrente de cada tipo e os filtros da despesa e
// da receita.
//
// Quem usa só enxerga a interface IPCASP; as consultas vão por IPCASPDataAccess, que conhece as
// duas bases: a do exercício (uma pergunta: o cliente trabalha com PCASP?) e a do plano do TCE
// (TCE_PCASP.FDB), conectada a cada consulta e desconectada logo depois.
#include "pcasp/Filtros.h"
#include "util/pacote/PacoteDados.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>

namespace xanto {

class TDM;

// Um valor por sigla de estado, na ordem de UFStrings (ordinal 0 a 26).
enum class TPCASPUF {
    ufAC, ufAL, ufAM, ufAP, ufBA, ufCE, ufDF, ufES, ufGO, ufMA, ufMG, ufMS, ufMT, ufPA,
    ufPB, ufPE, ufPI, ufPR, ufRJ, ufRN, ufRO, ufRR, ufRS, ufSC, ufSE, ufSP, ufTO
};
inline constexpr int QuantidadeUF = 27;

// As 27 siglas na ordem da enumeração (montada no primeiro uso, vive até o fim do programa).
const QStringList& UFStrings();
// Sigla sem distinção de maiúsculas. Uma sigla fora das 27 não tem linha nas tabelas por estado:
// Erro com a sigla, em vez de um índice inválido.
TPCASPUF StringToUF(const QString& value);

// Algarismos do código da receita (codre) na classificação de cada estado.
inline constexpr std::array<int, QuantidadeUF> TPCASPCodre{
    8, 16, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 10, 10, 8, 8, 8, 12, 8, 8, 14, 8, 14, 8, 8, 8, 16};
// Subdesdobramento padrão da despesa de cada estado (só zeros).
extern const std::array<QString, QuantidadeUF> TPCASPSubdesdobroDespesa;

inline int indiceUF(TPCASPUF uf) { return static_cast<int>(uf); }

// Onde as regras mandam as consultas. Cada resposta é uma cópia completa do resultado (nomes
// das colunas e todas as linhas, com o texto de cada valor), que quem perguntou lê e descarta.
class IPCASPDataAccess {
public:
    virtual ~IPCASPDataAccess() = default;
    // Um SELECT na base do plano do TCE (TCE_PCASP.FDB).
    virtual PacoteDados getData(const QString& sql) = 0;
    // Um SELECT na base do exercício.
    virtual PacoteDados getDataZORP(const QString& sql) = 0;
};

// As duas conexões do módulo de dados: a do exercício, aberta; a do plano do TCE, conectada para
// cada consulta e desconectada depois dela, também quando a consulta falha.
class TPCASPDataZORP : public IPCASPDataAccess {
public:
    explicit TPCASPDataZORP(TDM& dm) : m_dm(dm) {}
    PacoteDados getData(const QString& sql) override;
    PacoteDados getDataZORP(const QString& sql) override;

private:
    TDM& m_dm;
};

class IPCASP {
public:
    virtual ~IPCASP() = default;

    virtual std::shared_ptr<IPCASPDespesaResult> getFiltroDespesa(const QString& catec) = 0;
    virtual std::shared_ptr<IPCASPReceitaResult> getFiltroReceita(const QString& codre) = 0;
    virtual bool getEstadoUtilizaPcasp() = 0;
    virtual bool getEstadoUtilizaSubdesdobro() = 0;
    virtual bool getEstadoUtilizaPlanoPadrao() const = 0;
    virtual QString getReceitaUFPadrao() const = 0;
    virtual QString getDespesaUFPadrao() const = 0;
    virtual QString getPlanoUFPadrao() const = 0;
    virtual bool getNovoEmentarioReceita() const = 0;
    virtual int GetNivelReceita() const = 0;
    virtual QString GetMascaraReceita() const = 0;
    virtual int getSubdesdobroLength(const QString& uf) const = 0;
    virtual QString getPlanoRP_Virada(const QString& balco) = 0;
    // Forma "A": QStringList com os nomes dos atributos; "S" e "G": QString com o trecho da
    // lista do SELECT ou do GROUP BY. Sem regra para o tipo e a forma: QVariant inválido.
    virtual QVariant getCampos_ContaCorrente(int ContaCorrente, const QString& tipo) const = 0;
    // Conteúdo do arquivo (QByteArray), ou QVariant nulo quando o tribunal não o publicou.
    virtual QVariant getArqAux(const QString& Arquivo) = 0;
};

class TPCASP : public IPCASP {
public:
    // Consulta a ficha do cliente (PCASP ativo) e a tabela dos estados. Ano não numérico, para os
    // estados que comparam o ano na escolha das tabelas: ErroConversao.
    TPCASP(const QString& estado, const QString& exercicio, std::shared_ptr<IPCASPDataAccess> dataAccess);

    std::shared_ptr<IPCASPDespesaResult> getFiltroDespesa(const QString& catec) override;
    std::shared_ptr<IPCASPReceitaResult> getFiltroReceita(const QString& codre) override;
    bool getEstadoUtilizaPcasp() override;
    bool getEstadoUtilizaSubdesdobro() override;
    bool getEstadoUtilizaPlanoPadrao() const override { return FUtilizaPlanoPadrao; }
    QString getReceitaUFPadrao() const override { return F_UF_RECEITA; }
    QString getDespesaUFPadrao() const override { return F_UF_DESPESA; }
    QString getPlanoUFPadrao() const override { return F_UF_PLANO; }
    bool getNovoEmentarioReceita() const override;
    int GetNivelReceita() const override;
    QString GetMascaraReceita() const override;
    int getSubdesdobroLength(const QString& uf) const override;
    QString getPlanoRP_Virada(const QString& balco) override;
    QVariant getCampos_ContaCorrente(int ContaCorrente, const QString& tipo) const override;
    QVariant getArqAux(const QString& Arquivo) override;

private:
    void _getEstadoPadrao();
    bool _getEstadoUtilizaPcasp();
    int ano() const; // FExercicio como inteiro; ErroConversao quando não é número

    std::shared_ptr<IPCASPDataAccess> FDataAccess;
    bool FPCASPAtivo = false;
    QString FExercicio;
    QString FEstado;
    bool FUtilizaPcasp = false;
    bool FUtilizaPlanoPadrao = false;
    bool FCunsultaUtilizaPcasp = true;
    QString F_UF_RECEITA;
    QString F_UF_DESPESA;
    QString F_UF_PLANO;
};

// As regras do estado e do exercício do cliente do módulo de dados (sigla `est` e exercício
// `mexer` da ficha do cliente), consultando pelas conexões dele.
std::shared_ptr<IPCASP> criarPCASP(TDM& dm);

// Texto entre aspas simples para um comando SQL, com as aspas de dentro dobradas.
QString literalSql(const QString& valor);

} // namespace xanto
