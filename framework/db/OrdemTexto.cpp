/*
 * Picks the pt-BR collation clause; any dialect but PostgreSQL gets SQLite's.
 */
#include "framework/db/OrdemTexto.h"

namespace fw {

std::string_view ColacaoTextoBR(Dialeto dialeto) {
    return dialeto == Dialeto::PostgreSQL ? R"( COLLATE "pt-BR-x-icu")" : " COLLATE PTBR";
}

} // namespace fw
