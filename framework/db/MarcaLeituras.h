#pragma once
// Tells apart the stretches of a connection's transaction in which the rows it read stay as it read them
// while it does not write them itself (kept by the driver, which knows what holds them). It moves on at
// every rollback (one to a savepoint too: PostgreSQL lets go of the locks taken after it), at the
// transaction's end, and each time a statement that may change or remove rows runs on the connection.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace fw {

// A table of the connections' own bookkeeping that no reading takes as a register's rows (the sequences'
// values, the open bulk writes' key ranges): its writes leave the mark where it is. Registers while the
// unit's statics are built.
struct RegistrarEscritaSemMudarLeituras {
    explicit RegistrarEscritaSemMudarLeituras(std::string_view tabela);
};

// Whether `tabela` (any case) is registered so.
bool EscritaSemMudarLeituras(std::string_view tabela);

class MarcaLeituras {
public:
    std::uint64_t Valor() const { return *valor_; }
    void Mudar() { ++*valor_; }
    // What a command of `sql` moves on each time it runs: nothing for a query, a plain INSERT (an upsert or
    // a replace changes the row it meets) or a write of a bookkeeping table
    // (RegistrarEscritaSemMudarLeituras).
    std::shared_ptr<std::uint64_t> ParaComando(std::string_view sql) const {
        return MudaLinhas(sql) ? valor_ : nullptr;
    }

private:
    // Runs at every prepare (every row a provider writes): one pass over the text, compared without the
    // locale (std::toupper per character, twice over an INSERT's text, was a twentieth of a layout import).
    static bool MudaLinhas(std::string_view sql);

    std::shared_ptr<std::uint64_t> valor_ = std::make_shared<std::uint64_t>(1);
};

} // namespace fw
