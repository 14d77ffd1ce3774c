#pragma once
// "Conferência": the statement conference step by step, one step per kind of statement (bank account,
// credit card, investment).

#include "framework/dm/TnDMPowerParamWizard.h"

namespace vorn {

class TVornDPWizardConferenciaExtrato : public fw::TnDMPowerParamWizard {
public:
    explicit TVornDPWizardConferenciaExtrato(fw::Sessao& s);

    std::string GetTituloWizard() const override { return "Conferência"; }

protected:
    void CriarListaDM() override;
};

} // namespace vorn
