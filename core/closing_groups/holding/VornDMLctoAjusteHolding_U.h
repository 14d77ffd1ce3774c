#pragma once
// Adjustment entries of a business group per month, on the group chart the group used when the entry was
// made; consolidation adds their lines to the consolidated balances.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMLctoAjusteHolding : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;
};

} // namespace vorn
