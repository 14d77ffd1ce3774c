#pragma once
// The company-chart lookup of the accounts that take cost centres: every account at or below an account with
// a cost-centre distribution (PLESPECCENCUS), "below" level by level (1.1.01 lies under 1.1, 1.10 does
// not). DESCRCONTA is the composed "classification / description" text.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCPlanoEspecCC : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
