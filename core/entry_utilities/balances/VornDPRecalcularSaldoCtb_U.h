#pragma once
// Rebuilds the stored balances (daily, monthly, and per currency) of the chosen companies, balance types,
// accounts and period from the journal entries and opening balances. The triggers keep them current; this
// is the repair after a database problem.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPRecalcularSaldoCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPRecalcularSaldoCtb(fw::Sessao& sessao);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
};

} // namespace vorn
