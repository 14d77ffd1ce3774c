#pragma once
// Lookup of the statement lines (DRE): DESCRCONTADRE joins classification, type marker and description, so
// that ordering by it lists every line right after its parent; an analytic line is shown without its point.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCDRE : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
