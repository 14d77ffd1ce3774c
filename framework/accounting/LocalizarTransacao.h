#pragma once
// Finding a transaction typed on an entry screen: callers get the screen's dataset positioned on the
// transaction's first entry, or false when the screen cannot show it.

#include "framework/base/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class TnDMClientDataSet;

// Moves the module's dataset to the first row, in its current order, of company `empresa` and transaction
// `transacao` (fields CODIGOEMPRESA and TRANSCTB). A pending edit is cancelled first: the typed number is a
// search, not a value. When the rows loaded do not hold the transaction and `filtro` is not empty, the
// module fetches with it (FetchRegistros; outside values go in `valores` as :p parameters) and searches
// again. False when the transaction is still not there.
bool LocalizarTransacaoDM(int empresa, std::int64_t transacao, TnDMClientDataSet& dm,
                          const std::string& filtro = {}, const std::vector<Variant>& valores = {});

} // namespace fw
