#pragma once
// "Open Finance": the office's road to its companies' bank data, step by step: register the establishments
// and ask their consent, then see the accounts the service reports.

#include "framework/dm/TnDMPowerParamWizard.h"

namespace vorn {

class TVornDPWizardOpenFinanceCadastros : public fw::TnDMPowerParamWizard {
public:
    explicit TVornDPWizardOpenFinanceCadastros(fw::Sessao& s);

    std::string GetTituloWizard() const override { return "Open Finance"; }

protected:
    void CriarListaDM() override;
};

} // namespace vorn
