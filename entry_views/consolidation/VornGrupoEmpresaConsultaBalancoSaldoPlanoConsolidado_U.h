#pragma once
// One balance date's consolidated balances (opening and closing on that day) on an engine instance of this
// service's own, freed with it.

#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoInterfaces_U.h"
#include "framework/dm/Instancias.h"

namespace vorn::consulta_balanco_grupo {

class TnGrupoEmpresaConsultaBalancoSaldoPlanoConsolidado : public ISaldoPlanoConsolidado {
public:
    explicit TnGrupoEmpresaConsultaBalancoSaldoPlanoConsolidado(TConsultaBalancoConfig config)
        : config_(std::move(config)) {}
    TResultadoPlanoConsolidado& GerarSaldoData(fw::Data data) override;

private:
    TConsultaBalancoConfig config_;
    fw::PtrDM dm_;
};

} // namespace vorn::consulta_balanco_grupo
