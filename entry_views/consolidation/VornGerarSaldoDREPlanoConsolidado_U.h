#pragma once
// The consolidated statement of a business group (DRE, DFCD or DFCI) for a period: the group's and, with
// detail per company, each member's, on the plan the group chart names. Runs the consolidated balances once
// on an engine of its own, then the stages in their order; every failure is reported as the run's and
// nothing partial is returned.

#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsInterfaces_U.h"

namespace vorn::consolidado_dre {

class TnGerarSaldoDREPlanoConsolidado : public IGerarSaldoDRE {
public:
    explicit TnGerarSaldoDREPlanoConsolidado(TConfigSaldoDRE config) : config_(std::move(config)) {}
    // ENError "Não foi possivel processar o saldo da demonstração: ..." on any failure.
    TResultadoSaldoDRE Executar() override;

private:
    TResultadoSaldoDRE Montar(const TListaEmpresas& empresas) const;

    TConfigSaldoDRE config_;
};

// The statement dataset's fields, in order.
void CriarCamposDemonstracao(fw::TnClientDataSet& ds);

} // namespace vorn::consolidado_dre
