#pragma once
// The desktop behaviour: the screen draws its totals and balances itself; only the period goes to the
// account panel.

#include "core/bank_reconciliation/VornConciliarLctoCtb_U.h"

#include <memory>

namespace vorn {

class TnConciliarLctoCtbDesktop : public TVornConciliarLctoCtb {
public:
    static std::shared_ptr<IConciliarLctoCtb> New();

    void ConfigurarTela() override {}
    void AtualizarPeriodo() override;
    void AtualizarTotais(std::int64_t, const fw::Decimal&, const fw::Decimal&) override {}
    void AtualizarSaldos(const SaldosConciliacaoLcto&) override {}
};

} // namespace vorn
