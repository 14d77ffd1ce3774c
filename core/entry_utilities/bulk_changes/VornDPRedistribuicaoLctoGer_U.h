#pragma once
// "Redistribuição Lançamentos Gerencias por Percentual de Rateio": rebuilds the cost-centre split of one
// company's entries of a period from their accounts' distribution percentages (RATCENTROCUSTO), in one
// transaction of set statements: the sides to work go into a temporary table; lines of the chosen origins
// outside the distribution go, the side's lines take the entry's date and account, each distribution row
// gets its share rounded to cents, and where the percentages add up to 100 the correcting cents go to the
// first chosen-origin lines in cost-centre order. A failure leaves every entry with its old split.

#include "framework/dm/TnDMPowerParam.h"

#include <string>
#include <vector>

namespace vorn {

class TVornDPRedistribuicaoLctoGer : public fw::TnDMPowerParam {
public:
    explicit TVornDPRedistribuicaoLctoGer(fw::Sessao& s);
    std::vector<std::string> PegarRelatorios() const override;

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
