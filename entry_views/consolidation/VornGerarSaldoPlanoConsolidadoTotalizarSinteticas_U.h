#pragma once
// Totals the synthetic group accounts: one walk of the chart from the deepest accounts up, each account's
// values added into its nearest ancestor, so values linked straight to a synthetic account reach the ones
// above it too.

#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoInterfaces_U.h"

namespace vorn {

class TnGerarSaldoPlanoConsolidadoTotalizarSinteticas : public IProcessarPlano {
public:
    explicit TnGerarSaldoPlanoConsolidadoTotalizarSinteticas(TPlanoConsolidadoConfig config)
        : config_(std::move(config)) {}
    // Nothing when synthetic totalling is off.
    void Executar(TListaEmpresas& empresas) override;

private:
    static void Totalizar(TSaldoPlano& saldo);

    TPlanoConsolidadoConfig config_;
};

} // namespace vorn
