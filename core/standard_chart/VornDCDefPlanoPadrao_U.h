#pragma once
// Lookup of the standard charts' account definitions.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCDefPlanoPadrao : public fw::TnDCClientDataSet {
public:
    explicit TVornDCDefPlanoPadrao(fw::Sessao& s);
};

} // namespace vorn
