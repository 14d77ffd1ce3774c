#pragma once
// The two-column balance sheet: assets on the left, liabilities on the right, the i-th line of each side on
// the i-th row; the shorter side's extra rows stay empty.

#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoInterfaces_U.h"

namespace vorn::consulta_balanco_grupo {

class TnGrupoEmpresaConsultaBalancoModeloDuasColunas : public IModeloDuasColunas {
public:
    explicit TnGrupoEmpresaConsultaBalancoModeloDuasColunas(TConsultaBalancoConfig config)
        : config_(std::move(config)) {}
    void MontarDuasColunas(TResultadoBalanco& resultado) override;

private:
    TConsultaBalancoConfig config_;
};

} // namespace vorn::consulta_balanco_grupo
