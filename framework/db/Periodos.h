#pragma once
// Splitting a date range into the periods a report or a process walks through.

#include "framework/base/Data.h"
#include "framework/db/RowSet.h"

#include <memory>

namespace fw {

// Consecutive periods covering [inicio, fim], one row each: "SEQ" (1, 2, ...), "DATAINICIAL", "DATAFINAL".
// tipo: 1 day, 2 week (Sunday to Saturday), 3 month, 4 year, 5 quarter, 6 half-year; calendar periods, the
// first and the last clipped to the range. inicio after fim gives no rows; any other tipo raises ENError.
std::unique_ptr<RowSet> GerarDataPeriodo(Data inicio, Data fim, int tipo);

} // namespace fw
