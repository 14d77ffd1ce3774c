#pragma once
// Lookup of the statement plans (CFGDRE).

#include "framework/dm/TnDMClientDataSet.h"

namespace fw {

class TVornDCCfgDRE : public TnDCClientDataSet {
public:
    explicit TVornDCCfgDRE(Sessao& sessao);
};

} // namespace fw
