#pragma once
// Filtros da despesa e da receita do PCASP: para uma natureza da despesa (catec) ou um código de
// receita (codre), as contas patrimoniais que o lançamento movimenta e os filtros (condições SQL
// sobre a coluna da conta) que a base do plano do TCE guarda por estado e exercício.
#include <QString>

namespace xanto {

enum class TPCASPUF;

// Natureza da despesa em partes: 3.3.90.30.01 e, a partir da sexta parte, o subdesdobramento.
class TCatec {
public:
    TCatec() = default;
    explicit TCatec(const QString& value) { setCatec(value); }
    void setCatec(const QString& value);
    // Com pontos: 3.3.90.30[.01][.subdesdobro].
    QString ToString() const;
    // Chave da tabela do tribunal: as partes sem pontos, com o subdesdobramento padrão do estado
    // quando a natureza não tem um.
    QString ToString(TPCASPUF uf) const;

    QString categoria;
    QString grupo;
    QString modalidade;
    QString elemento;
    QString desdobro;
    QString subdesdobro;
};

// Código da receita, cortado nos algarismos da classificação do estado.
class TCodre {
public:
    explicit TCodre(const QString& value) : codre(value) {}
    QString ToString(TPCASPUF uf) const;

    QString codre;
};

class IPCASPDespesaResult {
public:
    virtual ~IPCASPDespesaResult() = default;
    virtual QString contaDebito() const = 0;
    virtual QString filtroDebito() const = 0;
    virtual QString contaCredito() const = 0;
    virtual QString filtroCredito() const = 0;
    virtual void setContaDebito(const QString& valor) = 0;
    virtual void setContaCredito(const QString& valor) = 0;
    virtual void setFiltroDebito(const QString& valor) = 0;
    virtual void setFiltroCredito(const QString& valor) = 0;
};

class TPCASPDespesaResult : public IPCASPDespesaResult {
public:
    QString contaDebito() const override { return FContaDebito; }
    QString filtroDebito() const override { return FFiltroDebito; }
    QString contaCredito() const override { return FContaCredito; }
    QString filtroCredito() const override { return FFiltroCredito; }
    void setContaDebito(const QString& valor) override { FContaDebito = valor; }
    void setContaCredito(const QString& valor) override { FContaCredito = valor; }
    void setFiltroDebito(const QString& valor) override { FFiltroDebito = valor; }
    void setFiltroCredito(const QString& valor) override { FFiltroCredito = valor; }

private:
    QString FFiltroCredito;
    QString FFiltroDebito;
    QString FContaCredito;
    QString FContaDebito;
};

class IPCASPReceitaResult {
public:
    virtual ~IPCASPReceitaResult() = default;
    virtual QString CONTA_BALCO_PATRIM_V() const = 0;
    virtual QString CONTA_BALCO_PATRIM_C() const = 0;
    virtual QString FILTRO_BALCO_PATRIM_V() const = 0;
    virtual QString FILTRO_BALCO_PATRIM_C() const = 0;
    virtual void setContaBALCO_PATRIM_V(const QString& valor) = 0;
    virtual void setContaBALCO_PATRIM_C(const QString& valor) = 0;
    virtual void setFiltroBALCO_PATRIM_V(const QString& valor) = 0;
    virtual void setFiltroBALCO_PATRIM_C(const QString& valor) = 0;
};

class TPCASPReceitaResult : public IPCASPReceitaResult {
public:
    QString CONTA_BALCO_PATRIM_V() const override { return FCONTA_BALCO_PATRIM_V; }
    QString CONTA_BALCO_PATRIM_C() const override { return FCONTA_BALCO_PATRIM_C; }
    QString FILTRO_BALCO_PATRIM_V() const override { return FFILTRO_BALCO_PATRIM_V; }
    QString FILTRO_BALCO_PATRIM_C() const override { return FFILTRO_BALCO_PATRIM_C; }
    void setContaBALCO_PATRIM_V(const QString& valor) override { FCONTA_BALCO_PATRIM_V = valor; }
    void setContaBALCO_PATRIM_C(const QString& valor) override { FCONTA_BALCO_PATRIM_C = valor; }
    void setFiltroBALCO_PATRIM_V(const QString& valor) override { FFILTRO_BALCO_PATRIM_V = valor; }
    void setFiltroBALCO_PATRIM_C(const QString& valor) override { FFILTRO_BALCO_PATRIM_C = valor; }

private:
    QString FCONTA_BALCO_PATRIM_V;
    QString FFILTRO_BALCO_PATRIM_V;
    QString FCONTA_BALCO_PATRIM_C;
    QString FFILTRO_BALCO_PATRIM_C;
};

} // namespace xanto
