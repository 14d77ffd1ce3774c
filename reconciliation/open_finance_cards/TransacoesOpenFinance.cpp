#include "reconciliation/open_finance_cards/TransacoesOpenFinance.h"

namespace vorn {

void DicTransacoesOpenFinance::AdicionarOuSubstituir(TnRecordTransacoes registro) {
    const auto [it, novo] = posicoes_.try_emplace(registro.TsIdentificador, registros_.size());
    if (novo)
        registros_.push_back(std::move(registro));
    else
        registros_[it->second] = std::move(registro);
}

const TnRecordTransacoes* DicTransacoesOpenFinance::Achar(std::string_view identificador) const {
    const auto it = posicoes_.find(identificador);
    return it == posicoes_.end() ? nullptr : &registros_[it->second];
}

} // namespace vorn
