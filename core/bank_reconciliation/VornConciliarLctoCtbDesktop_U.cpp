#include "core/bank_reconciliation/VornConciliarLctoCtbDesktop_U.h"

namespace vorn {

std::shared_ptr<IConciliarLctoCtb> TnConciliarLctoCtbDesktop::New() {
    return std::make_shared<TnConciliarLctoCtbDesktop>();
}

void TnConciliarLctoCtbDesktop::AtualizarPeriodo() {
    LerPeriodo();
    if (FnFrameSaldo) FnFrameSaldo->periodo = TextoPeriodo();
}

} // namespace vorn
