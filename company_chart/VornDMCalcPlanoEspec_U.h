#pragma once
// The calculated accounts of the company chart (CALCPLANOESPEC): the balance of the result account adds or
// subtracts the balances of the accounts listed under it. A row the company received from its standard
// chart cannot be changed here; new rows can always be added. Its lookup twin is TVornDCCalcPlanoEspec.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMCalcPlanoEspec : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;

private:
    // The standard chart defines the row and owns its account's code range.
    bool DefinidaPeloPlanoPadrao();
};

} // namespace vorn
