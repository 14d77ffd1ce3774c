#pragma once
// Which cost centres go with which accounts of a company chart; the accounting audit compares the entries'
// cost-centre lines with these pairs.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMPlEspecCenCusRelac : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

} // namespace vorn
