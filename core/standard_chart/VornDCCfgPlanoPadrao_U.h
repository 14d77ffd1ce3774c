#pragma once
// Read-only lookup of the standard chart configurations: code and description, by code.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCCfgPlanoPadrao : public fw::TnDCClientDataSet {
public:
    explicit TVornDCCfgPlanoPadrao(fw::Sessao& s);
};

} // namespace vorn
