#pragma once
// A forward-only read of a large result while the same transaction writes on the same connection, one
// query in the order asked (one sort at most, never one per page). SQLite steps the statement beside the
// writes. A PostgreSQL connection runs one statement at a time and would take the rest of an open result
// into memory before the first write; there the query is a cursor of the transaction, fetched
// `linhasPorLote` rows at a time, so no more than one block is ever held.
//
// Bind and open it like a prepared query (Bind, Abrir, Proximo and the typed getters). On PostgreSQL it needs
// an open transaction; it must not read the tables it writes meanwhile (a cursor reads as the rows stood
// when it opened, a SQLite step may meet a row just written), and one text is read by one reader at a time
// per connection (the cursor is named after the text).

#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace fw {

inline constexpr std::size_t kLinhasPorLoteLeitura = 5000;

std::unique_ptr<Comando> PrepararLeituraEmLotes(Conexao& con, std::string_view sql,
                                                std::size_t linhasPorLote = kLinhasPorLoteLeitura);

} // namespace fw
