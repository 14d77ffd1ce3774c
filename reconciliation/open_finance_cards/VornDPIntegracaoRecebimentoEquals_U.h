#pragma once
// "Relação de Recebimentos": the platform's detailed receipts of an establishment, read live.

#include "reconciliation/open_finance_cards/VornDPRelatorioEqualsBase_U.h"

namespace vorn {

class TVornDPIntegracaoRecebimentoEquals : public TVornDPRelatorioEqualsBase {
public:
    explicit TVornDPIntegracaoRecebimentoEquals(fw::Sessao& s);

protected:
    std::unique_ptr<TVornIntegraDadosRelatorioEqualsBase>
    CriarEngine(TVornRestRequestIntegracaoEqualsCredenciamento& cliente) const override;
};

} // namespace vorn
