/*
 * Hands out the drawn keys in order and, when they form one unbroken range, keeps a LoteSaldoCtb
 * over that range until Concluir.
 */
#include "core/integrations/ReservaChavesLcto.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "framework/base/Erros.h"

namespace vorn {

ReservaChavesLcto::ReservaChavesLcto(fw::Conexao& con, int empresa, std::int64_t quantidade)
    : chaves_(ProximasChavesLctoCtb(con, empresa, quantidade)) {
    // Keys 10, 11, 12 pass, as 12 - 10 + 1 is 3; 10, 11, 13 give 4 against 3.
    if (!chaves_.empty() && chaves_.back() - chaves_.front() + 1 == static_cast<std::int64_t>(chaves_.size()))
        lote_ = std::make_unique<LoteSaldoCtb>(con, empresa, chaves_.front(), chaves_.back());
}

std::int64_t ReservaChavesLcto::Proxima() {
    if (proxima_ >= chaves_.size()) throw fw::ENError("Chaves de lançamento reservadas esgotadas.");
    return chaves_[proxima_++];
}

void ReservaChavesLcto::Concluir() {
    if (lote_) lote_->Concluir();
    lote_.reset();
}

} // namespace vorn
