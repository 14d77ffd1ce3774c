#pragma once
// Lookup of the history groups of company accounts.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCPlEspGrHistCtb : public fw::TnDCClientDataSet {
public:
    explicit TVornDCPlEspGrHistCtb(fw::Sessao& s);
};

} // namespace vorn
