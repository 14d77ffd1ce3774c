#pragma once
// The lookup twin of the standard chart's calculated-account components.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCCalcPlanoPadrao : public fw::TnDCClientDataSet {
public:
    explicit TVornDCCalcPlanoPadrao(fw::Sessao& s);
};

} // namespace vorn
