#pragma once

#include "framework/db/Conexao.h"

namespace vorn::demo {

// A demo company following the standard chart as `modelo` does: its bookkeeping options for `ano` (the
// model's standard chart), the model's chart configuration, and the model's accounts of that standard chart.
void CopiarPlanoDoModeloDemo(fw::Conexao& con, int empresa, int modelo, int ano);

} // namespace vorn::demo
