#pragma once
// The consolidated balances a statement run reads: the consolidated balance process run once, on an
// instance of this service's own (one balance row per account, synthetic totals on), freed with it.

#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsInterfaces_U.h"
#include "framework/dm/Instancias.h"

namespace vorn::consolidado_dre {

class TnGrupoEmpresaConsultaBalanceteSaldoPlanoConsolidado : public ISaldoPlanoConsolidado {
public:
    ISaldoPlanoConsolidado& Executar(const TConfigSaldoDRE& config) override;
    fw::TnClientDataSet& DataSetSaldo(int codigoEmpresa) override;

private:
    fw::PtrDM dm_;
};

} // namespace vorn::consolidado_dre
