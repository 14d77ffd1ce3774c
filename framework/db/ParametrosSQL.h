#pragma once
// Named parameters (:NAME) turned into the positional placeholders of the driver.

#include "framework/db/Dialeto.h"

#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct SqlPreparado {
    std::string sql;
    // Per placeholder, in order, spelled as written (for error messages).
    std::vector<std::string> nomes;
    // Upper-cased, in order of first appearance; placeholder N binds nomesUnicos[N - 1].
    std::vector<std::string> nomesUnicos;
};

// Replaces each :NAME found outside string literals, quoted identifiers and comments by "?N" (SQLite) or
// "$N" (PostgreSQL), N being the name's 1-based place in nomesUnicos, so that a repeated name binds once.
// Names compare case-insensitively. "::" (a PostgreSQL cast) and a colon right after an identifier
// character are not parameters. Throws ESQLTexto (EscapesSQL.h) on a parameter when d is neither PostgreSQL
// nor SQLite.
SqlPreparado PrepararParametros(std::string_view sql, Dialeto d);

bool TemParametros(std::string_view sql);

} // namespace fw
