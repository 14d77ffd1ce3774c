#pragma once
// The company chart's configuration written from the ECD file: masks derived from its codes, alternating
// natures, asset/liability/other group types, the default person group; the company leaves its standard
// chart. Written in the caller's transaction (a savepoint of it).

#include "core/sped_ecd/VornImportacaoECDInterfaces_U.h"

namespace vorn::ecd {

class TVornImportacaoECDConfigPlanoEspec final : public IConfigPlanoEspec {
public:
    static std::shared_ptr<IConfigPlanoEspec> New() {
        return std::make_shared<TVornImportacaoECDConfigPlanoEspec>();
    }

    IConfigPlanoEspec& WizardControl(fw::IWizardControl& controle) override;
    void Gravar() override;

private:
    fw::IWizardControl* FWizardControl = nullptr;
};

} // namespace vorn::ecd
