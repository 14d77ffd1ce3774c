#pragma once
// Programmed-entry templates of a standard chart (codes 1 to 5000); the update of companies copies them
// into the companies that follow the chart with the same code.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMTabelaLctoProgPadrao : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

} // namespace vorn
