#pragma once
// Maintenance screen of a company's cost-centre configuration (CFGCENTROCUSTO, one row per company): the
// mask and nature of the nine classification groups. A group's mask is locked once the company has a cost
// centre whose whole classification is the group's digit.

#include "framework/dm/TnDMClientDataSet.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vorn {

class TVornDMCfgCentroCusto : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // {"grupos": "1,3"}: the groups whose bare classification is a cost centre of the selected company.
    nlohmann::json PegarJsonConfigExtra() const override;

    // CFGEMPRESACTB.UTILCENTROCUSTO = '1' for the current row's company; cached per company.
    bool UsaCentroCusto();

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void LimparChaveConfig() override;

private:
    void AtualizarAcoes();
    void ValidarMascaras();

    std::optional<std::string> empresaCache_;
    bool usaCentroCusto_ = false;
};

} // namespace vorn
