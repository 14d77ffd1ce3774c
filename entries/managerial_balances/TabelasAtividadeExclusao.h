#pragma once
// Column lists the deleted-entry log tables copy from their source tables.

#include "framework/db/Esquema.h"

#include <vector>

namespace vorn {

std::vector<fw::ColunaDef> ColunasLctoGerNoLog();

} // namespace vorn
