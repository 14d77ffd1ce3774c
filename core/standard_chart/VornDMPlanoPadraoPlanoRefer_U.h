#pragma once
// Links of a standard account to analytic accounts of referential charts (PLANOPADRAOPLANOREFER), a detail
// of the standard chart.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMPlanoPadraoPlanoRefer : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

} // namespace vorn
