#pragma once
// The grid process whose screen uses the richer grid (grouping, footers, bands); for the module it is the
// plain grid process.

#include "framework/dm/TnDMPowerParamGrid.h"

namespace fw {

class TnDMPowerParamcxGrid : public TnDMPowerParamGrid {
public:
    TnDMPowerParamcxGrid(Sessao& sessao, const DeclaracaoProcesso& declaracao);
};

} // namespace fw
