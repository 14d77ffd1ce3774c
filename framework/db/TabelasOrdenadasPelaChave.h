#pragma once
// SQLite: the tables stored in their key's order (WITHOUT ROWID), one B-tree instead of the table and its key
// index, for tables written and read by their key. GarantirEsquema creates a registered table so and rebuilds
// an existing one stored by rowid, when every column it holds is declared (the rebuild drops the table: no
// foreign key may reference it). PostgreSQL has no such storage; the registration changes nothing there.

#include <string_view>

namespace fw {

// Registers while the unit's statics are built, beside the table's RegistrarTabela.
struct RegistrarOrdenadaPelaChave {
    explicit RegistrarOrdenadaPelaChave(std::string_view tabela);
};

bool OrdenadaPelaChave(std::string_view tabela);

} // namespace fw
