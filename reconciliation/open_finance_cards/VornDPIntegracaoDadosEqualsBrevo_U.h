#pragma once
// "Integração" for the job automation: the same process, its company, branch and movement shown for the
// job to fill and the branch preset to the active one.

#include "reconciliation/open_finance_cards/VornDPIntegracaoDadosEquals_U.h"

namespace vorn {

class TVornDPIntegracaoDadosEqualsBrevo : public TVornDPIntegracaoDadosEquals {
public:
    explicit TVornDPIntegracaoDadosEqualsBrevo(fw::Sessao& s);
    void DataModuleCreate() override;
};

} // namespace vorn
