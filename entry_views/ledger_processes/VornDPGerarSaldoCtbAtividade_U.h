#pragma once
// The debits, credits and balance of each account of a company split by activity over a period, as the
// activity detail of the entries records them, totalled into every synthetic account above, in the result
// "nClientDataSet".

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPGerarSaldoCtbAtividade : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarSaldoCtbAtividade(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
