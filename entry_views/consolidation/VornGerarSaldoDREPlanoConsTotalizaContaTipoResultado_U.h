#pragma once
// Result lines: each adds or subtracts, as its detail's operation says, the current values of the lines it
// is calculated from.

#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsInterfaces_U.h"

namespace vorn::consolidado_dre {

class TnGerarSaldoDREPlanoConsTotalizaContaTipoResultado : public IProcessarPlano {
public:
    explicit TnGerarSaldoDREPlanoConsTotalizaContaTipoResultado(TConfigSaldoDRE config)
        : config_(std::move(config)) {}
    void Executar(TListaEmpresas& empresas, ISaldoPlanoConsolidado& saldos) override;

private:
    TConfigSaldoDRE config_;
};

} // namespace vorn::consolidado_dre
