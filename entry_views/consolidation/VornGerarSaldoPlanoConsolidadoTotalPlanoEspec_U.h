#pragma once
// Runs the individual balance engine of each member, once per membership period, each run on an instance of
// its own that goes before the next one is made, and hands the engine's rows to the step that asked.

#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoInterfaces_U.h"

namespace vorn {

class TnGerarSaldoPlanoConsolidadoTotalPlanoEspec : public ITotalPlanoEspecifico {
public:
    explicit TnGerarSaldoPlanoConsolidadoTotalPlanoEspec(TPlanoConsolidadoConfig config)
        : config_(std::move(config)) {}
    ITotalPlanoEspecifico& ProcessarSaldo(TProcessarSaldo processar) override;
    // Every entry but the consolidated one; an engine's error goes through.
    ITotalPlanoEspecifico& Executar(const TListaEmpresas& empresas) override;

private:
    void ExecutarPeriodo(const TDadosEmpresa& empresa, const TPeriodoMembro& periodo);

    TPlanoConsolidadoConfig config_;
    TProcessarSaldo processar_;
};

} // namespace vorn
