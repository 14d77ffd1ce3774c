#pragma once
// The stored balances of a bulk writer of journal entries that writes through the entry module in chunks
// (fw::GravacaoEmLotes): each chunk's new entries skip the per-row balance triggers and are added with one
// grouped write per stored table (LoteSaldoCtb). A company's entries take that road only when their keys lie
// in a range drawn wholly by the module's block draws and no entry already holds a key there; otherwise they
// keep the per-row triggers.
//
// An open bulk write takes the next chunks whose keys follow on, and adds them all once, when the run ends
// or a chunk's keys do not follow on. A bulk write per chunk grew faster than the run on both databases: on
// PostgreSQL a stored balance row updated again in the same transaction leaves one more row version that no
// one can clean up before the commit, and every later update walks them all; on SQLite its savepoint kept
// the page copies of all the chunk's statements in the statement journal until the chunk's end, a window
// that grew with the tables, where a savepoint over the run keeps only those of pages there before the run.

#include "entries/managerial_balances/LotesSaldoCtbAbertos.h"
#include "framework/dm/GravacaoEmLotes.h"

#include <cstdint>
#include <map>
#include <utility>

namespace vorn {

// SQLite: whether every insert trigger of the entries leaves out a row in an open bulk write's range, a
// condition its WHEN requires; only then may such rows be written with the triggers off. A trigger without it
// (one another tool added, say) keeps them on.
bool InsercoesDeixamOLoteSaldoCtb(fw::Conexao& con);

class LotesSaldoCtbGravacao : public fw::ParticipanteLote {
public:
    void AntesSalvar(fw::TnDMClientDataSet& modulo) override;
    void DepoisSalvar(fw::TnDMClientDataSet& modulo) override;
    void Concluir(fw::TnDMClientDataSet& modulo) override;
    void Desfazer() noexcept override;

private:
    bool EstenderAbertos(fw::TnDMClientDataSet& modulo,
                         const std::map<int, std::pair<std::int64_t, std::int64_t>>& faixas);
    void DispensarGatilhos(fw::TnDMClientDataSet& modulo);

    LotesSaldoCtbAbertos abertos_;
};

} // namespace vorn
