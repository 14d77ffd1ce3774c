#pragma once
// "Relação de Vendas": the platform's detailed sales of an establishment, read live.

#include "reconciliation/open_finance_cards/VornDPRelatorioEqualsBase_U.h"

namespace vorn {

class TVornDPIntegracaoVendasEquals : public TVornDPRelatorioEqualsBase {
public:
    explicit TVornDPIntegracaoVendasEquals(fw::Sessao& s);

protected:
    std::unique_ptr<TVornIntegraDadosRelatorioEqualsBase>
    CriarEngine(TVornRestRequestIntegracaoEqualsCredenciamento& cliente) const override;
};

} // namespace vorn
