#pragma once
// The lines of a group adjustment entry: each a whole double entry (debit account, credit account, value)
// in group-chart accounts, numbered per header.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMLctoAjusteHoldingDet : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    // A number of 0 is no number: the line gets the header's next.
    bool DMAutoIncrementarCheck(fw::TnField& campo) override;
};

} // namespace vorn
