#pragma once
// A company's DMPL columns (CFGDMPL) with the accounts of each column (CFGDMPLCONTA) as their detail; a
// column's accounts go with it when it is deleted.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMCFGDMPL : public fw::TnDMClientDataSet {
public:
    TVornDMCFGDMPL(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);

protected:
    void DepoisConfigurar() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;
};

} // namespace vorn
