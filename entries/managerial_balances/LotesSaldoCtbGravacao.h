#pragma once
// The stored balances of a bulk writer of journal entries that writes through the entry module in chunks
// (fw::GravacaoEmLotes): each chunk's new entries skip the per-row balance triggers and are added with one
// grouped write per stored table (LoteSaldoCtb) once the chunk is saved. A company's entries take that road
// only when their keys lie in a range drawn wholly by the module's block draws and no entry already holds a
// key there; otherwise they keep the per-row triggers.

#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "framework/dm/GravacaoEmLotes.h"

#include <memory>
#include <vector>

namespace vorn {

class LotesSaldoCtbGravacao : public fw::ParticipanteLote {
public:
    void AntesSalvar(fw::TnDMClientDataSet& modulo) override;
    void DepoisSalvar(fw::TnDMClientDataSet& modulo) override;
    void Desfazer() noexcept override;

private:
    std::vector<std::unique_ptr<LoteSaldoCtb>> abertos_;
};

} // namespace vorn
