#pragma once
// The services of the consolidated statement chain. A factory makes each one new with its own copy of the
// run's settings; the consolidated balances the stages read are the run's own instance, handed to them.

#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsConfig_U.h"

#include <memory>

namespace vorn::consolidado_dre {

class IGerarSaldoDRE {
public:
    virtual ~IGerarSaldoDRE() = default;
    virtual TResultadoSaldoDRE Executar() = 0;
};

class ICarregarEmpresas {
public:
    virtual ~ICarregarEmpresas() = default;
    virtual TListaEmpresas Executar() = 0;
};

// The consolidated balances of the run: one private engine instance, freed with the service.
class ISaldoPlanoConsolidado {
public:
    virtual ~ISaldoPlanoConsolidado() = default;
    virtual ISaldoPlanoConsolidado& Executar(const TConfigSaldoDRE& config) = 0;
    // The balances of a key; ENError naming the company when the run did not give them.
    virtual fw::TnClientDataSet& DataSetSaldo(int codigoEmpresa) = 0;
};

class IProcessarPlano {
public:
    virtual ~IProcessarPlano() = default;
    virtual void Executar(TListaEmpresas& empresas, ISaldoPlanoConsolidado& saldos) = 0;
};

class ISaldoDREFactory {
public:
    virtual ~ISaldoDREFactory() = default;
    virtual std::shared_ptr<IGerarSaldoDRE> GerarSaldoDRE(const TConfigSaldoDRE& c) = 0;
    virtual std::shared_ptr<ICarregarEmpresas> CarregarEmpresas(const TConfigSaldoDRE& c) = 0;
    virtual std::shared_ptr<IProcessarPlano> CarregarPlanoDRE(const TConfigSaldoDRE& c) = 0;
    virtual std::shared_ptr<ISaldoPlanoConsolidado> SaldoPlanoConsolidado() = 0;
    virtual std::shared_ptr<IProcessarPlano> TotalizarContasTipoNormal(const TConfigSaldoDRE& c) = 0;
    virtual std::shared_ptr<IProcessarPlano> TotalizarContasTipoFormula(const TConfigSaldoDRE& c) = 0;
    virtual std::shared_ptr<IProcessarPlano> TotalizarContasTipoResultado(const TConfigSaldoDRE& c) = 0;
    virtual std::shared_ptr<IProcessarPlano> TotalizarContasNivelSintetica(const TConfigSaldoDRE& c) = 0;
};

// A new factory.
std::shared_ptr<ISaldoDREFactory> NovaFactorySaldoDRE();

} // namespace vorn::consolidado_dre
