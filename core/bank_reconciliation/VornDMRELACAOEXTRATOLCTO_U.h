#pragma once
// Statement/entry relations (RELACAOEXTRATOLCTO): for a company, a bank or card account and a bank
// description (in capitals), the history, counterpart, category and comparison of the entry generated for
// such a statement line. The screen's buttons copy the older description rules into relations and replicate
// one account's relations to other accounts.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMRELACAOEXTRATOLCTO : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
};

} // namespace vorn
