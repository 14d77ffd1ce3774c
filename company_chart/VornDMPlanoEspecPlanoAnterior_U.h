#pragma once
// The accounts of the company's previous chart that a company account replaced (PLANOESPECPLANOANTERIOR),
// a read-only detail tab of the company chart: the chart update and ECD import processes write it.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMPlanoEspecPlanoAnterior : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
