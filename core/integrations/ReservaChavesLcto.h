#pragma once
// Keys of the new journal entries a bulk import writes for one company, drawn in one block. When the block
// came out contiguous (no other session drew in between), the entries' stored balances are added by one
// grouped write at the end (LoteSaldoCtb) instead of by the per-row triggers; otherwise the triggers do it.

#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "framework/db/Conexao.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorn {

class ReservaChavesLcto {
public:
    // Opens the bulk write (a savepoint) when the block is contiguous: conclude it before its transaction
    // ends.
    ReservaChavesLcto(fw::Conexao& con, int empresa, std::int64_t quantidade);

    // The next key of the block; raises ENError past its end.
    std::int64_t Proxima();
    // Adds the written entries to the stored balances.
    void Concluir();

private:
    std::vector<std::int64_t> chaves_;
    std::size_t proxima_ = 0;
    std::unique_ptr<LoteSaldoCtb> lote_;
};

} // namespace vorn
