#pragma once
// The two-column model: the asset columns ("Ativo" + name), then the liability ones ("Passivo" + name).

#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoDataSetBase_U.h"

namespace vorn::consulta_balanco_grupo {

class TnGrupoEmpresaConsultaBalancoDataSetModDuasColunas : public TnGrupoEmpresaConsultaBalancoDataSetBase {
public:
    using TnGrupoEmpresaConsultaBalancoDataSetBase::TnGrupoEmpresaConsultaBalancoDataSetBase;
    std::shared_ptr<fw::TnClientDataSet> CriarDataSet(int chave) override;
};

} // namespace vorn::consulta_balanco_grupo
