#pragma once
// How an operation's amounts split over the properties' exploitation contracts.

#include "framework/base/Decimal.h"
#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMOperacaoLCDPRRateio : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

} // namespace vorn
