#pragma once
// The managerial (cost-centre) budget set against what was realised: every row of the managerial balance
// engine's tree of cost centres and accounts, once per budget type, with the budget of its months, the
// realised movement, the balance (realised − budget) and the percentage realised; budgets are totalled up
// the tree. The managerial budget-versus-actual consultation runs it per month.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPGerarSaldoOrcGer : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarSaldoOrcGer(fw::Sessao& sessao);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
