#pragma once
// Accounting batches (CODIGOLOTECTB of the journal entries).

#include "framework/db/Conexao.h"

#include <cstdint>

namespace fw {

// Whether the company's batch already holds journal entries (LCTOCTB).
bool VerificaTemLoteCTB(Conexao& con, int empresa, std::int64_t lote);

} // namespace fw
