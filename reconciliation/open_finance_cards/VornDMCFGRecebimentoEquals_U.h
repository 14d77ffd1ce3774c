#pragma once
// "Relacionamento Recebimentos": per establishment, acquirer and brand (0 for all brands) how card receipts
// are posted; its payment forms are the detail register.

#include "reconciliation/open_finance_cards/VornDMCFGEqualsBase_U.h"

namespace vorn {

class TVornDMCFGRecebimentoEquals : public TVornDMCFGEqualsBase {
public:
    using TVornDMCFGEqualsBase::TVornDMCFGEqualsBase;

protected:
    void DepoisConfigurar() override;
    void ValidarLinha(const LinhaCfgEquals& linha, bool inserindo) override;
};

} // namespace vorn
