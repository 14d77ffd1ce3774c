#pragma once
// The standard-chart accounts of an LCDPR operation: at least one of the debit and credit accounts, each
// analytic in the standard chart.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMRelacContaPadraoOperLCDPR : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

} // namespace vorn
