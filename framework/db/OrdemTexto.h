#pragma once
// Ordering texts as pt-BR readers expect, case and accents aside ("agua" and "Água" together, before
// "Banco"), on both databases: SQLite through the collation PTBR that every connection of ours registers
// (FuncoesSQLite.h), PostgreSQL through the ICU collation "pt-BR-x-icu" its initdb creates when the server
// is built with ICU, as Debian's is.

#include "framework/db/Dialeto.h"

#include <string_view>

namespace fw {

// The clause to put after a text column in ORDER BY: " COLLATE ..." (with its leading blank).
std::string_view ColacaoTextoBR(Dialeto dialeto);

} // namespace fw
