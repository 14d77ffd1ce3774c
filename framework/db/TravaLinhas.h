#pragma once
// A check over several rows (the percentages of one account add up to 100) holds across sessions only when
// two sessions cannot check the same rows at once. Before reading them, the check takes the row they hang
// from (the account) for the rest of the transaction: the second session waits for the first to end and
// then reads what it saved.

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"

#include <string_view>

namespace fw {

// Locks the matching rows of `tabela` until the open transaction ends: SELECT ... FOR UPDATE on
// PostgreSQL; on SQLite a writing transaction already holds the whole database. `condicao` is SQL written
// by code with outside values bound from `valores`. Raises ENError outside a transaction (the lock would
// end at once) and for a table name that is not a plain identifier.
void TravarLinhas(Conexao& con, std::string_view tabela, std::string_view condicao, const Valores& valores);

// The same with a lock that only keeps the rows from being deleted or having their key changed (FOR KEY SHARE
// on PostgreSQL): rows another session names while it saves, so a delete of them waits and then sees the
// name, and a change of them that takes TravarLinhas first is waited for.
void TravarLinhasNomeadas(Conexao& con, std::string_view tabela, std::string_view condicao,
                          const Valores& valores);

} // namespace fw
