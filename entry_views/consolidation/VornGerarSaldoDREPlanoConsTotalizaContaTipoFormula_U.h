#pragma once
// Formula lines: each formula is evaluated over the key's consolidated balances (group account codes) and
// added to its line; a formula that fails stops the run naming its line.

#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsInterfaces_U.h"

namespace vorn::consolidado_dre {

class TnGerarSaldoDREPlanoConsTotalizaContaTipoFormula : public IProcessarPlano {
public:
    explicit TnGerarSaldoDREPlanoConsTotalizaContaTipoFormula(TConfigSaldoDRE config)
        : config_(std::move(config)) {}
    void Executar(TListaEmpresas& empresas, ISaldoPlanoConsolidado& saldos) override;

private:
    TConfigSaldoDRE config_;
};

} // namespace vorn::consolidado_dre
