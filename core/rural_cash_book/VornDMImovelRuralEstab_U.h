#pragma once
// The establishments that work a rural property: detail of the property register.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMImovelRuralEstab : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

} // namespace vorn
