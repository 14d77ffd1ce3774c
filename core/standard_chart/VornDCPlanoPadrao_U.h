#pragma once
// The lookup twin of the standard chart's accounts.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCPlanoPadrao : public fw::TnDCClientDataSet {
public:
    explicit TVornDCPlanoPadrao(fw::Sessao& s);
};

} // namespace vorn
