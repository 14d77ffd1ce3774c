#pragma once
// The complete description of a company account (PLANOESPECDESCR), the "Orientações" detail of the company
// chart.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMPlanoEspecDescr : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
