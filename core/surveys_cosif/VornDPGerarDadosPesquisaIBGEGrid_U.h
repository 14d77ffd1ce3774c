#pragma once
// Second step of the survey wizard ("Valores"): the computed values of the company's survey columns, where
// the user may type an adjusted value beside each one. Saved adjusted values win in the survey file; moving
// on with unsaved ones is refused.

#include "framework/dm/IWizard.h"
#include "framework/dm/TnDMPowerParam.h"

#include <string>

namespace vorn {

class TVornDPGerarDadosPesquisaIBGEGrid : public fw::TnDMPowerParam, public fw::IWizardItem {
public:
    explicit TVornDPGerarDadosPesquisaIBGEGrid(fw::Sessao& s);

    void SetControl(fw::IWizardControl* controle) override { FWizardControl = controle; }
    void Show() override;
    void DoNextItem() override;

    // Loads the grid with the company's values (the wizard's company when empty).
    void CarregarGrade(std::string empresa = {});
    // Writes the grid's adjusted values (an empty one clears it) in one transaction.
    void SalvarValoresAjustados();

protected:
    void DepoisConfigurar() override;

private:
    fw::IWizardControl* FWizardControl = nullptr;
};

} // namespace vorn
