#pragma once
// Entry keys for a run that posts many source rows in one transaction, drawn in blocks, with the run's stored
// balances written once per range of keys (LoteSaldoCtb) instead of by the per-row triggers: a block that
// is one run of values with no entry on it opens a bulk write, or extends the open one when it follows on;
// the bulk write is concluded (a new one starting) when a block does not follow on or the company changes. A
// block that is not one run, or holds a key already taken, keeps the per-row triggers. A failed row's keys
// stay a gap inside the range, as after a rollback.

#include "framework/db/Conexao.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorn {

class LoteSaldoCtb;

class ChavesSaldosEmLote {
public:
    explicit ChavesSaldosEmLote(fw::Conexao& con);
    ~ChavesSaldosEmLote();
    ChavesSaldosEmLote(const ChavesSaldosEmLote&) = delete;
    ChavesSaldosEmLote& operator=(const ChavesSaldosEmLote&) = delete;

    // `quantas` keys of the company, ascending; a new block holds at least `bloco` of them. Call where the
    // caller's transaction has no savepoint of its own open: a bulk write opened or extended holds one.
    std::vector<std::int64_t> Tomar(int empresa, std::size_t quantas, std::size_t bloco);
    // Adds the run's entries to the stored balances; leaving without it undoes them. Raises when a bulk write
    // failed between rows (it took the earlier rows' entries with it: the run cannot commit).
    void Concluir();

private:
    void Reservar(int empresa, std::size_t bloco);
    void ConcluirLote();

    fw::Conexao& con_;
    std::unique_ptr<LoteSaldoCtb> lote_;
    // The company whose keys are reserved.
    int empresa_ = 0;
    std::vector<std::int64_t> reservadas_;
    bool loteDesfeito_ = false;
};

} // namespace vorn
