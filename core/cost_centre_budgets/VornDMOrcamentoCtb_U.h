#pragma once
// The accounting budget register (ORCAMENTOCTB): one planned value per account, month, establishment, budget
// type and currency. Its tool button opens the accounting budget duplication.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMOrcamentoCtb : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
