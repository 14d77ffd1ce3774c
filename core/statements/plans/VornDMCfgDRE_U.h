#pragma once
// Maintenance screen of the statement plans (CFGDRE), shared by every company: code, description,
// classification mask and statement kind, over the grid of the plan's lines. Mask and kind are open only
// while the plan has no line.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMCfgDRE : public fw::TnDMClientDataSet {
public:
    TVornDMCfgDRE(fw::Sessao& s, const fw::DeclaracaoTela& d);

    // "ListaDRE": the codes of the plans that have at least one line.
    nlohmann::json PegarJsonConfigExtra() const override;
    // Switches the kind-bound actions after a scroll or a change of code or kind.
    void HabilitarAcoes();

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;

private:
    void AdicionarAcoes();
};

} // namespace vorn
