#pragma once
// The entry module a posting run appends its entries to: import mode, no managerial or activity lines of its
// own, nothing loaded and no selection, changes applied by the run.

#include "framework/dm/TnDMClientDataSet.h"

#include <string_view>

namespace vorn {

// The entry module's instance under `tag` (the class PegarNomeClasseLctoCtb(true) names), set up to append.
fw::TnDMClientDataSet& PrepararModuloLctoParaLancar(std::string_view classe, std::string_view tag);

} // namespace vorn
