#pragma once
// The group trial balance's consolidated balances: the process run on an instance of this service's own with
// the trial balance's values (one row per account, synthetic totals on), freed with the service.

#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalanceteInterfaces_U.h"
#include "framework/dm/Instancias.h"

namespace vorn::consulta_balancete_grupo {

class TnGrupoEmpresaConsultaBalanceteSaldoPlanoConsolidado : public ISaldoPlanoConsolidado {
public:
    TResultadoPlanoConsolidado& Executar(fw::TnDMPowerParam& painel) override;

private:
    fw::PtrDM dm_;
};

} // namespace vorn::consulta_balancete_grupo
