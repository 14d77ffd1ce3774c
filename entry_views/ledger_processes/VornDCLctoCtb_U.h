#pragma once
// Lookup of the journal entries of the selected company and working period. HISTORICO is the history as
// shown (description with the complement put in), and the history column shows the description up to its
// first "[". Two variants: the one whose register is the older entry module, and the corporate entries
// ("LS") only.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCLctoCtb : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

protected:
    void ConfigurarTabela() override;
    void DepoisConfigurar() override;
};

} // namespace vorn
