#pragma once
// First step of the ECD import wizard ("Configurar Importação da ECD"): the file, the establishment, the
// period and what to import. Moving on copies the panel into the wizard's parameters and reads the file's
// chart (the partial import), which builds or adopts the company chart and stores the relation rows. Run
// alone (`vorn run`) it keeps the parameters for the later steps and tells their number.

#include "framework/dm/IWizard.h"
#include "framework/dm/TnDMPowerParam.h"

#include <filesystem>

namespace vorn::ecd {

class TVornDPImportacaoECDParams : public fw::TnDMPowerParam, public fw::IWizardItem {
public:
    explicit TVornDPImportacaoECDParams(fw::Sessao& s);
    ~TVornDPImportacaoECDParams() override;

    void SetControl(fw::IWizardControl* controle) override { FWizardControl = controle; }
    void DoNextItem() override { Executar(); }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    // Copies the panel into the wizard's parameters and reads the file's chart.
    void ImportarParcial();
    // The text file to read: a zip's member is unpacked into the step's own folder.
    std::string ArquivoParaLeitura();

    fw::IWizardControl* FWizardControl = nullptr;
    std::filesystem::path FPasta;
};

} // namespace vorn::ecd
