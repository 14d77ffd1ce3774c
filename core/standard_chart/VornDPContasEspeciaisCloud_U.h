#pragma once
// The choices of the web client's "Contas Especiais" action of the company chart: which special account
// to insert and its group or CNPJ/CPF. A run inserts and saves that account through the company chart's
// one service (reached through the registry: the chart is another module's), which applies the group and
// person commands' checks; a refusal names the panel's item and saves nothing.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPContasEspeciaisCloud : public fw::TnDMPowerParam {
public:
    explicit TVornDPContasEspeciaisCloud(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
