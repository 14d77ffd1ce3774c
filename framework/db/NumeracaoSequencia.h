#pragma once
// Numbering many rows from a named sequence in one statement, instead of one draw per row.

#include "framework/db/Conexao.h"

#include <cstdint>
#include <string_view>

namespace fw {

// Gives every row of `tabela` whose `coluna` is null a value of the named sequence (the one
// PegarProximaSequence draws from), never one already drawn; answers how many rows. SQLite reserves one
// block, which the writing transaction holds alone, and numbers the rows in the order of `ordem`; PostgreSQL
// cannot reserve a block safely while other sessions draw, so each row draws its own value, in no set
// order. Table, column and order are names from code: letters, digits, '_' and, in the order, ", ".
std::int64_t NumerarComSequencia(Conexao& con, std::string_view nome, std::string_view tabela,
                                 std::string_view coluna, std::string_view ordem);

} // namespace fw
