#pragma once
// Lays the group chart out per date slot in the consolidated entry and, with detail per company, in each
// member's: every row empty and without balance.

#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoInterfaces_U.h"

namespace vorn {

class TnGerarSaldoPlanoConsolidadoCriarPlanoPorPeriodo : public IProcessarPlano {
public:
    explicit TnGerarSaldoPlanoConsolidadoCriarPlanoPorPeriodo(TPlanoConsolidadoConfig config)
        : config_(std::move(config)) {}
    void Executar(TListaEmpresas& empresas) override;

private:
    std::shared_ptr<const TPlanoGrupo> LerPlano() const;

    TPlanoConsolidadoConfig config_;
};

} // namespace vorn
