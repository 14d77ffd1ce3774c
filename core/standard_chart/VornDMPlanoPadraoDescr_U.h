#pragma once
// The complete description of a standard account (PLANOPADRAODESCR), a detail of the standard chart.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMPlanoPadraoDescr : public fw::TnDMClientDataSet {
public:
    explicit TVornDMPlanoPadraoDescr(fw::Sessao& s);
    std::string ChavePrimaria() const override;
};

} // namespace vorn
