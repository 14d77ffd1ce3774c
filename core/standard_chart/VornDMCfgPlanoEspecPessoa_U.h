#pragma once
// Under which analytic classification of its chart a company holds the accounts of each kind of client
// and supplier. Form 0 (report filter) may list several classifications; every other form has one.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMCfgPlanoEspecPessoa : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

} // namespace vorn
