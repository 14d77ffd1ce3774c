#pragma once
// "Relacionamento Antecipações", with the action that brings in the platform's reference data.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMCFGAntecipacaoEquals : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
