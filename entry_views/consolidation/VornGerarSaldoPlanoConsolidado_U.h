#pragma once
// The consolidated balance pipeline: the members of the period, the group chart per date slot, the members'
// balances on the linked group accounts, the synthetic totals, then eliminations and adjustments.

#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoInterfaces_U.h"

namespace vorn {

class TVornGerarSaldoPlanoConsolidado : public IGerarSaldoPlanoConsolidado {
public:
    explicit TVornGerarSaldoPlanoConsolidado(TPlanoConsolidadoConfig config) : config_(std::move(config)) {}
    // Company code (0 the group) -> dataset, for each entry the run laid out. Any failure raises
    // "Não foi possivel gerar o saldo consolidado: " and its cause.
    TResultadoPlanoConsolidado Executar() override;

private:
    TResultadoPlanoConsolidado Gerar();

    TPlanoConsolidadoConfig config_;
};

} // namespace vorn
