#pragma once
// The managerial screen of one side of an entry: after a save, or from the side's command.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>

namespace vorn {

class TVornDMLctoCtb;

// Shows the managerial screen on the side the managerial module holds, with the entry's establishment and
// quotation; with an account (after a save), only when the company always shows it or the account's split
// does not reach 100%. Where the browser calls, the screen is handed to it. True when it closed with OK.
bool MostrarGerencialLadoLctoCtb(TVornDMLctoCtb& dm, std::int64_t conta, int empresa, int estab,
                                 const fw::Decimal& cotacao);

// Once the save commits, the managerial screen of a side whose account has a split in force, when the module
// may show screens. A rollback, or the module's end before the commit, drops it.
void MostrarGerencialDepoisDeGravarLctoCtb(TVornDMLctoCtb& dm, int empresa, std::int64_t chave, fw::Data data,
                                           const fw::Decimal& valor, int natureza, std::int64_t conta);

} // namespace vorn
