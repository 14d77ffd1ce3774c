/*
 * Passes its session and process declaration unchanged to the grid process.
 */
#include "framework/dm/TnDMPowerParamcxGrid.h"

namespace fw {

TnDMPowerParamcxGrid::TnDMPowerParamcxGrid(Sessao& sessao, const DeclaracaoProcesso& declaracao)
    : TnDMPowerParamGrid(sessao, declaracao) {}

} // namespace fw
