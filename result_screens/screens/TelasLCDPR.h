#pragma once
// What the rural cash book's result screens share.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/nDMcxStyles.h"

#include <initializer_list>
#include <string>

namespace fw {
class TnDMPowerParam;
}

namespace vorn {

// The row style of the editable grids by the row's change state ("TEMALTERACAO"): 1 a changed row in the
// emphasis style, 2 a row to be deleted in the alert style; any other keeps the grid's.
inline std::string EstiloAlteracaoLCDPR(fw::TnClientDataSet& ds) {
    const auto* estado = ds.FindField("TEMALTERACAO");
    if (estado == nullptr || estado->IsNull()) return {};
    switch (estado->AsInteger()) {
    case 1:
        return std::string(fw::nDMcxStyles::Enfase);
    case 2:
        return std::string(fw::nDMcxStyles::Alerta);
    default:
        return {};
    }
}

// Adds each action to the process's panel (without a handler of the screen's own) unless it is there.
void AcrescentarAcoesTelaLCDPR(fw::TnDMPowerParam& processo, std::initializer_list<const char*> acoes);

} // namespace vorn
