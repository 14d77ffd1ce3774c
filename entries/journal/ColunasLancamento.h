#pragma once
// The columns of LCTOCTB as the journal declares them; the deleted-entry log copies them.

#include "framework/db/Esquema.h"

#include <vector>

namespace vorn {

std::vector<fw::ColunaDef> ColunasLctoCtb();

} // namespace vorn
