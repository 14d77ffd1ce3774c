#pragma once
// Maintenance screen of the accounts with managerial distribution (PLESPECCENCUS): the synthetic accounts
// of the company chart whose analytic accounts are split over cost centres. Only a company that uses cost
// centres registers them.

#include "framework/dm/TnDMClientDataSet.h"

#include <optional>
#include <string>

namespace vorn {

class TVornDMPlEspecCenCus : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // CFGEMPRESACTB.UTILCENTROCUSTO = '1' for the current row's company; read once per company and again
    // after a refresh.
    bool UsaCentroCusto();
    void Refresh() override;

protected:
    void ValidarDado() override;

private:
    std::optional<std::string> empresaCache_;
    bool usaCentroCusto_ = false;
};

} // namespace vorn
