#pragma once
// First step of the survey wizard ("Parâmetros"): the period, the destination and the questionnaire answers
// no formula can give. Moving on computes the company's survey values and hands the answers to the next steps
// through the wizard's parameters.

#include "framework/dm/IWizard.h"
#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPGerarDadosPesquisaIBGEParams : public fw::TnDMPowerParam, public fw::IWizardItem {
public:
    explicit TVornDPGerarDadosPesquisaIBGEParams(fw::Sessao& s);

    void SetControl(fw::IWizardControl* controle) override { FWizardControl = controle; }
    void DoNextItem() override { Executar(); }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    fw::IWizardControl* FWizardControl = nullptr;
};

} // namespace vorn
