#pragma once
// "Redistribuição Lançamentos Gerencias por Percentual de Rateio": rebuilds the cost-centre split of one
// company's entries of a period from their accounts' distribution percentages (RATCENTROCUSTO), through the
// managerial-lines writer (TnEscritorLctoGer::Redistribuir): shares rounded to cents, the correcting cents
// where the percentages add up to 100, lines of the chosen origins outside the distribution gone. The entries
// whose split changes pass the entries' rules first; a refusal or a failure leaves every entry with its old
// split.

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
