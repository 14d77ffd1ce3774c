#pragma once
// Maintenance screen of the automatic distributions (RATCENTROCUSTO): for an analytic account under an
// account registered for distribution, the analytic cost centres and percentages its value is split by.
// The rows of one account add up to 100 at most, counting the rows already saved as well as those on
// screen, in every mode (typed, web or import); a save that would still pass 100 (another user's rows
// saved meanwhile) is refused and undone.

#include "framework/accounting/TnDMRateioCentroCusto.h"
#include "framework/base/Decimal.h"

namespace vorn {

class TVornDMRatCentroCusto : public fw::TnDMRateioCentroCusto {
public:
    using TnDMRateioCentroCusto::TnDMRateioCentroCusto;

    // The sum of the current row's account: its saved rows with the changes on screen, the row being
    // edited as it is now.
    fw::Decimal TotalConta() override;

protected:
    const char* CampoPercentual() const override;
    fw::Decimal TotalOutrasLinhas() override;
    void ChecarTotaisGravados(fw::TnClientDataSet& ds) override;
};

} // namespace vorn
