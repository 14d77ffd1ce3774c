#pragma once
// "Atualizar Dados Equals": brings in the card platform's brands, acquirers and payment forms.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPAtualizarDadosEquals : public fw::TnDMPowerParam {
public:
    explicit TVornDPAtualizarDadosEquals(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
