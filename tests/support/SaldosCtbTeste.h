#pragma once
// Whether the stored balances kept by the triggers (daily SALDOCTB and monthly SALDOCTBMENSAL) equal what a
// rebuild from the entries gives: each side with an account adds the entry's value on its day and month,
// and totals of zero leave no row. For databases without opening balances (IMPLSALDOCTB).

#include "framework/db/Conexao.h"

#include <optional>
#include <string>
#include <vector>

namespace fw::teste {

// Adds a test failure naming each table whose rows differ from the rebuild.
void EsperarSaldosCtbIguaisAoRecalculo(Conexao& con);

// Every row of a stored balance table as read, without a regroup, as "company estab account date type [extra]
// D debit C credit" (the history or currency of the per-history and currency tables as the extra); with a
// company, only its rows and without the company.
std::vector<std::string> LinhasSaldoCtbTeste(Conexao& con, const std::string& tabela,
                                             std::optional<int> empresa = std::nullopt);

} // namespace fw::teste
