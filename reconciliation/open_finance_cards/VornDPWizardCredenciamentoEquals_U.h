#pragma once
// "Cadastro Empresas" of the card platform, step by step: credential the establishments, then see the
// acquirers they contracted.

#include "framework/dm/TnDMPowerParamWizard.h"

namespace vorn {

class TVornDPWizardCredenciamentoEquals : public fw::TnDMPowerParamWizard {
public:
    explicit TVornDPWizardCredenciamentoEquals(fw::Sessao& s);

    std::string GetTituloWizard() const override { return {}; }

protected:
    void CriarListaDM() override;
};

} // namespace vorn
