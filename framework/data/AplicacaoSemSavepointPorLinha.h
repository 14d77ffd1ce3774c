#pragma once
// An apply that, when no row fails, writes without a savepoint per row.
//
// A provider that reports each failed row (OnUpdateError, maxErros other than 0) or tries a broken key
// again (AoChaveDuplicada) opens a savepoint around every row, so that the transaction survives the row's
// failure: two more statements per row, and on PostgreSQL a subtransaction each. Most runs have no failure.

#include "framework/data/TnDataSetProvider.h"
#include "framework/db/Conexao.h"

#include <functional>
#include <vector>

namespace fw {

// Runs `tentar` in one savepoint with the providers' failure hooks (OnUpdateError, AoChaveDuplicada) off:
// `tentar` applies with maxErros 0, so the first failed row raises. When anything raises, the savepoint is
// undone, the hooks are back, and `aplicar` runs as the caller configured it (a savepoint per row, each
// failure reported or the key drawn again). An EAbort is raised as it is. Only for providers whose row
// hooks may run again once their writes were undone; on a raise the change logs stay as they were. On
// SQLite, where a savepoint costs no round trip, `aplicar` runs alone.
void AplicarSemSavepointPorLinha(Conexao& con, const std::vector<TnDataSetProvider*>& providers,
                                 const std::function<void()>& tentar, const std::function<void()>& aplicar);

} // namespace fw
