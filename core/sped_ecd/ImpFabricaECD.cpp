#include "core/sped_ecd/ImpFabricaECD.h"

#include "framework/base/Erros.h"

namespace vorn::ecd {

LctoCtbImportado& TImpFabrica::NovoLctoCtb() {
    // A deque keeps its elements in place as it grows at either end, so the current entry stays valid.
    atual_ = &std::get<LctoCtbImportado>(objetos_.emplace_back(LctoCtbImportado{}));
    return *atual_;
}

void TImpFabrica::NovoLctoGer(LctoGerImportado linha) {
    if (!atual_) throw fw::ENError("Linha de centro de custo sem lançamento");
    atual_->Gerenciais.push_back(std::move(linha));
}

void TImpFabrica::LimparListaLctos() {
    objetos_.clear();
    atual_ = nullptr;
}

} // namespace vorn::ecd
