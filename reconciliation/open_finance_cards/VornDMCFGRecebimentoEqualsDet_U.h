#pragma once
// "Formas de Pagamento - Tabela Contábil Recebimentos": per brand and acquirer of an establishment, the
// accounting tables of each payment form (0 for all forms) and the bank account the receipts reach. A form
// linked a second time needs the bank, branch and account.

#include "reconciliation/open_finance_cards/VornDMCFGEqualsBase_U.h"

namespace vorn {

class TVornDMCFGRecebimentoEqualsDet : public TVornDMCFGEqualsBase {
public:
    using TVornDMCFGEqualsBase::TVornDMCFGEqualsBase;

protected:
    void ValidarDado() override;
    void ValidarLinha(const LinhaCfgEquals& linha, bool inserindo) override;

private:
    void ValidarDadosBanco();
};

} // namespace vorn
