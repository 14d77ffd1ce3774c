#pragma once
// The group balance sheet: per balance date the consolidated balances, their asset and liability accounts
// (classifications under 1 and 2, through the include and omit items, level by level) gathered per company
// key, one row per account with a group of columns per date; rows without any balance left out unless asked
// for; then laid out in the chosen model.

#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoInterfaces_U.h"

namespace vorn::consulta_balanco_grupo {

class TnGrupoEmpresaConsultaBalancoProcessarSaldo : public IProcessarSaldoBalanco {
public:
    TResultadoBalanco ProcessarBalanco(const TConsultaBalancoConfig& config) override;
};

} // namespace vorn::consulta_balanco_grupo
