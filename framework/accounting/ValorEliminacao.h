#pragma once
// Elimination values of the consolidated statements of a business group: what an owner elimination row
// (its SEQUENCIA) eliminates against one counterpart company's group-chart account.

#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"

#include <cstdint>

namespace fw {

// The value recorded for the counterpart (VALORELIMINADOEMPCONTRAPARTE.VALORELIMINADO); 0 when there is
// none.
Decimal GetValorEliminacao(Conexao& con, int sequencia, int empresaContraparte,
                           std::int64_t contaContraparte);

} // namespace fw
