#pragma once
// Lookup of the statement lines (DRE): DESCRCONTADRE joins classification, type marker and description, so
// that ordering by it lists every line right after its parent; an analytic line is shown without its point.

#include "framework/dm/TnDMClientDataSet.h"

namespace fw {

class TVornDCDRE : public TnDCClientDataSet {
public:
    explicit TVornDCDRE(Sessao& sessao);

protected:
    void DepoisConfigurar() override;
};

} // namespace fw
