#include "entries/journal/ChavesSaldosEmLote.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>

namespace vorn {

ChavesSaldosEmLote::ChavesSaldosEmLote(fw::Conexao& con) : con_(con) {}

ChavesSaldosEmLote::~ChavesSaldosEmLote() = default;

void ChavesSaldosEmLote::Concluir() {
    ConcluirLote();
    if (loteDesfeito_) throw fw::ENError("Os saldos contábeis dos lançamentos gerados não foram gravados.");
}

void ChavesSaldosEmLote::ConcluirLote() {
    // Keys of a closed bulk write would skip no trigger and never be counted: they stay unused.
    reservadas_.clear();
    const auto lote = std::move(lote_);
    if (!lote) return;
    try {
        lote->Concluir();
    } catch (...) {
        loteDesfeito_ = true;
        throw;
    }
}

void ChavesSaldosEmLote::Reservar(int empresa, std::size_t bloco) {
    auto novas = ProximasChavesLctoCtb(con_, empresa, static_cast<std::int64_t>(bloco));
    std::ranges::sort(novas);
    const bool umaFaixa = FaixaLivreSaldoCtb(con_, empresa, novas);
    if (lote_ && umaFaixa && novas.front() == lote_->UltimaChave() + 1) {
        lote_->Estender(novas.back());
    } else {
        if (lote_) ConcluirLote();
        if (umaFaixa) lote_ = std::make_unique<LoteSaldoCtb>(con_, empresa, novas.front(), novas.back());
    }
    reservadas_.insert(reservadas_.end(), novas.begin(), novas.end());
}

std::vector<std::int64_t> ChavesSaldosEmLote::Tomar(int empresa, std::size_t quantas, std::size_t bloco) {
    if (quantas == 0) return {};
    // The keys left over are another company's (with or without a bulk write over them).
    if (empresa != empresa_) ConcluirLote();
    empresa_ = empresa;
    if (reservadas_.size() < quantas) Reservar(empresa, std::max(quantas, bloco));
    std::vector<std::int64_t> chaves(reservadas_.begin(),
                                     reservadas_.begin() + static_cast<std::ptrdiff_t>(quantas));
    reservadas_.erase(reservadas_.begin(), reservadas_.begin() + static_cast<std::ptrdiff_t>(quantas));
    return chaves;
}

} // namespace vorn
