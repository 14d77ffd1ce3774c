#pragma once
// The choices of the web client's "Contas Especiais" action of the company chart: which special account
// to insert and its group or CNPJ/CPF. The company chart's web services do the work.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPContasEspeciaisCloud : public fw::TnDMPowerParam {
public:
    explicit TVornDPContasEspeciaisCloud(fw::Sessao& s);
};

} // namespace vorn
