#pragma once
// The accounting budget set against what was realised: for every budget type and every account the balance
// engine lists, the budgeted value of a date or range, the movement realised in a period, their difference
// and the percentage realised. Synthetic accounts carry the budgets placed below them. Budget values can be
// converted with the quotations of a currency. The budget-versus-actual consultation runs it per month.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPGerarSaldoOrc : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarSaldoOrc(fw::Sessao& sessao);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
