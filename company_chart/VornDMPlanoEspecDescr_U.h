#pragma once
// The complete description of a company account (PLANOESPECDESCR), the "Orientações" detail of the company
// chart.

#include "framework/dm/TnDMClientDataSet.h"

namespace fw {

class TVornDMPlanoEspecDescr : public TnDMClientDataSet {
public:
    explicit TVornDMPlanoEspecDescr(Sessao& sessao);

protected:
    void DepoisConfigurar() override;
};

} // namespace fw
