#pragma once
// Lookup of the account and cost-centre pairs of a company.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCPlEspecCenCusRelac : public fw::TnDCClientDataSet {
public:
    explicit TVornDCPlEspecCenCusRelac(fw::Sessao& s);
};

} // namespace vorn
