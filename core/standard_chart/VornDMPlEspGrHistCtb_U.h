#pragma once
// History groups of company accounts: an account with relations accepts only the histories of its groups.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

const fw::DeclaracaoTela& DeclaracaoPlEspGrHistCtb();

class TVornDMPlEspGrHistCtb : public fw::TnDMClientDataSet {
public:
    explicit TVornDMPlEspGrHistCtb(fw::Sessao& s);
};

} // namespace vorn
