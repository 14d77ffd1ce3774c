#pragma once
// Indexes a module once declared and no longer wants. The schema never drops what it does not know to be its
// own (an index a user or another module made stays); a module names an index it retires, and GarantirEsquema
// drops it from that table when it exists there and no declaration still holds it.

#include <string_view>

namespace fw {

// Registers while the unit's statics are built, beside the table's RegistrarTabela.
struct RegistrarIndiceRetirado {
    RegistrarIndiceRetirado(std::string_view tabela, std::string_view indice);
};

} // namespace fw
