#pragma once
// Lookup of the companies' client and supplier classifications.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCCfgPlanoEspecPessoa : public fw::TnDCClientDataSet {
public:
    explicit TVornDCCfgPlanoEspecPessoa(fw::Sessao& s);
};

} // namespace vorn
