#pragma once
// Last step of the ECD import wizard ("Conferir Dados Importados"): on showing, the accounts the relation
// asks for under synthetic accounts are created, the whole file is imported with the relation rows, and the
// movement trial balance of the period is shown unless the import reported an error. Run alone (`vorn run`)
// it does the same on the import `pNumeroImportacao` names.

#include "framework/dm/IWizard.h"
#include "framework/dm/TnDMPowerParam.h"

namespace vorn::ecd {

class TVornDPImportacaoECDResult : public fw::TnDMPowerParam, public fw::IWizardItem {
public:
    explicit TVornDPImportacaoECDResult(fw::Sessao& s);

    void SetControl(fw::IWizardControl* controle) override { FWizardControl = controle; }
    void Show() override { Executar(); }

    fw::TnClientDataSet& BalanceteMovimento() const;

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    void ImportarEConferir();
    void Importar();
    void GerarBalancete();

    fw::IWizardControl* FWizardControl = nullptr;
};

} // namespace vorn::ecd
