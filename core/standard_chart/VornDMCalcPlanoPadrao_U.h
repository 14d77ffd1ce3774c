#pragma once
// Components of the calculated accounts of a standard chart: each account added to or subtracted from the
// calculated account's balance. The standard chart screen shows them as its detail.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMCalcPlanoPadrao : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    // An account is never a component of itself.
    void ValidarDado() override;
};

} // namespace vorn
