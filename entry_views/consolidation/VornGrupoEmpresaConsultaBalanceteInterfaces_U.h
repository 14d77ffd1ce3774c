#pragma once
// The services of the group trial balance: the consolidated balances run once on an engine of its own, each
// key's dataset copied into a trial-balance dataset through the consultation's filters.

#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoInterfaces_U.h"
#include "entry_views/consolidation/VornResultadosGrupoConsolidado_U.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {
class TnClientDataSet;
class TnDMPowerParam;
} // namespace fw

namespace vorn::consulta_balancete_grupo {

// Company code (0: the group) -> its trial-balance dataset.
using TResultadoBalancete = TResultadosGrupo;
using TAtualizaProgresso = std::function<void(const std::string& texto)>;

class IGerarSaldoBalancete {
public:
    virtual ~IGerarSaldoBalancete() = default;
    virtual IGerarSaldoBalancete& AtualizaProgresso(TAtualizaProgresso progresso) = 0;
    virtual TResultadoBalancete Executar(fw::TnDMPowerParam& painel) = 0;
};

class IDataSetSaldo {
public:
    virtual ~IDataSetSaldo() = default;
    // A new trial-balance dataset with its captions and formats.
    virtual std::shared_ptr<fw::TnClientDataSet> CriarDataSet() = 0;
};

// The consolidated balances of the run; the engine lives as long as the service.
class ISaldoPlanoConsolidado {
public:
    virtual ~ISaldoPlanoConsolidado() = default;
    virtual TResultadoPlanoConsolidado& Executar(fw::TnDMPowerParam& painel) = 0;
};

class IConsultaBalanceteFactory {
public:
    virtual ~IConsultaBalanceteFactory() = default;
    virtual std::shared_ptr<IGerarSaldoBalancete> GerarSaldoBalancete() = 0;
    virtual std::shared_ptr<IDataSetSaldo> DataSetSaldo() = 0;
    virtual std::shared_ptr<ISaldoPlanoConsolidado> GerarSaldoPlanoConsolidado() = 0;
};

std::shared_ptr<IConsultaBalanceteFactory> NovaFactoryConsultaBalancete();

} // namespace vorn::consulta_balancete_grupo
