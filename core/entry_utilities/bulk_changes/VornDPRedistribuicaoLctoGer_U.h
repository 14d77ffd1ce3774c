#pragma once
// "Redistribuição Lançamentos Gerencias por Percentual de Rateio": rebuilds the cost-centre split of one
// company's entries of a period from their accounts' distribution percentages (RATCENTROCUSTO), in one
// transaction of set statements: the sides to work go into a temporary table, and every share into another,
// rounded to cents and, where the percentages add up to 100, with the correcting cents on the first lines in
// cost-centre order. Lines of the chosen origins outside the distribution go, the side's other lines take the
// entry's date and account, and each line of the distribution is written once from its share. A failure
// leaves every entry with its old split.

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
