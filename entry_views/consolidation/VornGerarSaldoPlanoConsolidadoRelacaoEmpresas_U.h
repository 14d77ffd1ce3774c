#pragma once
// The member companies of the group that share a day with the requested period, each with its membership
// periods clipped to it, and the consolidated entry under code 0.

#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoInterfaces_U.h"

namespace vorn {

class TnGerarSaldoPlanoConsolidadoRelacaoEmpresas : public IRelacaoEmpresas {
public:
    explicit TnGerarSaldoPlanoConsolidadoRelacaoEmpresas(TPlanoConsolidadoConfig config)
        : config_(std::move(config)) {}
    // Raises when no member passes the filter in the period.
    TListaEmpresas Executar() override;

private:
    TPlanoConsolidadoConfig config_;
};

} // namespace vorn
