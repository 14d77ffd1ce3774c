#pragma once
// The group trial balance's dataset: account, "S"/"A", classification and description, the balances and the
// elimination and adjustment columns, with captions and value formats.

#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalanceteInterfaces_U.h"

namespace vorn::consulta_balancete_grupo {

class TnGrupoEmpresaConsultaBalanceteDataSetSaldo : public IDataSetSaldo {
public:
    std::shared_ptr<fw::TnClientDataSet> CriarDataSet() override;
};

} // namespace vorn::consulta_balancete_grupo
