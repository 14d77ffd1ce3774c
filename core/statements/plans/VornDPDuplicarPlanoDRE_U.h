#pragma once
// Process "Duplicar Plano": copies the lines of one statement plan into another (TVornDuplicarPlanoDRE).

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPDuplicarPlanoDRE : public fw::TnDMPowerParam {
public:
    explicit TVornDPDuplicarPlanoDRE(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
