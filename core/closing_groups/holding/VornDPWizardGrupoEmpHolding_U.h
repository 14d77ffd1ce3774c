#pragma once
// The holding set-up, step by step: group chart, business group, the relations of the standard and the
// company charts, the statement configuration and the account definitions. Each step is the full screen of
// its class; the wizard stores nothing.

#include "framework/dm/TnDMPowerParamWizard.h"

namespace vorn {

class TVornDPWizardGrupoEmpHolding : public fw::TnDMPowerParamWizard {
public:
    explicit TVornDPWizardGrupoEmpHolding(fw::Sessao& s);

    std::string GetTituloWizard() const override { return {}; }

protected:
    void CriarListaDM() override;
};

} // namespace vorn
