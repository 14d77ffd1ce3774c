#pragma once
// Whether the stored balances kept by the triggers (daily SALDOCTB and monthly SALDOCTBMENSAL) equal what a
// rebuild from the entries gives: each side with an account adds the entry's value on its day and month,
// and totals of zero leave no row. For databases without opening balances (IMPLSALDOCTB).

#include "framework/db/Conexao.h"

namespace fw::teste {

// Adds a test failure naming each table whose rows differ from the rebuild.
void EsperarSaldosCtbIguaisAoRecalculo(Conexao& con);

} // namespace fw::teste
