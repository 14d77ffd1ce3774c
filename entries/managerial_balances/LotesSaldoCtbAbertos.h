#pragma once
// The bulk writes of the stored balances (LoteSaldoCtb) a writer holds open at once, one per company: each
// holds a savepoint inside the one opened before it, so they close, and are undone, last opened first.

#include "entries/managerial_balances/LoteSaldoCtb.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorn {

// Whether a writer whose chunks hold savepoints of their own (the LCDPR apportionment save) keeps a bulk
// write open over its chunks. PostgreSQL keeps a row version per update of a stored balance row until the
// commit, and every later update walks them all, so there the range is added once; on SQLite each chunk
// adds its own, inside the chunk's savepoint. The chunked writer (LotesSaldoCtbGravacao) keeps its bulk
// write open on both.
bool LoteSaldoCtbAbertoEntreLotes(fw::Conexao& con);

class LotesSaldoCtbAbertos {
public:
    LotesSaldoCtbAbertos() = default;
    ~LotesSaldoCtbAbertos();
    LotesSaldoCtbAbertos(const LotesSaldoCtbAbertos&) = delete;
    LotesSaldoCtbAbertos& operator=(const LotesSaldoCtbAbertos&) = delete;

    void Abrir(fw::Conexao& con, int codigoEmpresa, std::int64_t primeiraChave, std::int64_t ultimaChave);
    // The open bulk write of the company, or null.
    LoteSaldoCtb* DaEmpresa(int codigoEmpresa);
    const std::vector<std::unique_ptr<LoteSaldoCtb>>& Todos() const { return abertos_; }
    bool Vazio() const { return abertos_.empty(); }

    // Adds every open write's entries to the stored balances.
    void Concluir();
    // Drops them: the entries appended under them go with their savepoints.
    void Desfazer() noexcept;

private:
    std::vector<std::unique_ptr<LoteSaldoCtb>> abertos_;
};

} // namespace vorn
