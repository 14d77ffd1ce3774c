#pragma once
// Changes of a table the schema upgrade cannot make by itself (a key over columns the stored rows may lack,
// a column dropped from the declaration): the unit that owns the table registers a migration, and
// GarantirEsquema runs it in its transaction when the table is among those it brings up to date. `antes`
// runs before the tables are created and changed, `depois` after; each finds out itself whether there is
// anything to do, so that it runs on every upgrade and changes nothing the second time.

#include "framework/db/Esquema.h"

#include <functional>
#include <string>
#include <vector>

namespace fw {

struct MigracaoTabela {
    std::string tabela;
    std::function<void(Conexao&, const LogEsquema&)> antes;
    std::function<void(Conexao&, const LogEsquema&)> depois;
};

// Registers while the unit's statics are built; unregistered when the unit's library unloads.
class RegistrarMigracaoTabela {
public:
    explicit RegistrarMigracaoTabela(MigracaoTabela migracao);
    ~RegistrarMigracaoTabela();
    RegistrarMigracaoTabela(const RegistrarMigracaoTabela&) = delete;
    RegistrarMigracaoTabela& operator=(const RegistrarMigracaoTabela&) = delete;

private:
    std::uint64_t marca_;
};

// The migrations of the tables named, in registration order.
std::vector<MigracaoTabela> MigracoesDasTabelas(const std::vector<std::string>& tabelas);

} // namespace fw
