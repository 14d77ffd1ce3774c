#pragma once
// Lookup of the history groups of standard accounts.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCPlPadGrHistCtb : public fw::TnDCClientDataSet {
public:
    explicit TVornDCPlPadGrHistCtb(fw::Sessao& s);
};

} // namespace vorn
