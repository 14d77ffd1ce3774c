#pragma once
// The company's IBGE survey configuration (CONFIGIBGE): which survey it answers. Saving it gives the company
// one formula row (CONFIGIBGEDET) per column of its survey type that it does not have yet, in the same
// transaction; deleting it removes the formula rows and the computed survey values. The survey type of a
// saved configuration cannot be changed.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMCONFIGIBGE : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;
};

} // namespace vorn
