#pragma once
// "Formas de Pagamento - Tabela Contábil Vendas": per brand and acquirer of an establishment, the
// accounting table of each payment form (0 for all forms). Shown as the detail of the sales register.

#include "reconciliation/open_finance_cards/VornDMCFGEqualsBase_U.h"

namespace vorn {

class TVornDMCFGVendasEqualsDet : public TVornDMCFGEqualsBase {
public:
    using TVornDMCFGEqualsBase::TVornDMCFGEqualsBase;

protected:
    void ValidarLinha(const LinhaCfgEquals& linha, bool inserindo) override;
};

} // namespace vorn
