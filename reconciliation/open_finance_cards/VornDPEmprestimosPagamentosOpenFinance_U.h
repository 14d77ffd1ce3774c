#pragma once
// "Baixar Via Open Finance": the payments of the period read from the finance service, each recorded
// against the establishment's open installment of its contract and number, then its entries posted.

#include "reconciliation/open_finance_cards/VornDPEmprestimosOpenFinanceBase_U.h"

namespace vorn {

class TVornDPEmprestimosPagamentosOpenFinance : public TVornDPEmprestimosOpenFinanceBase {
public:
    explicit TVornDPEmprestimosPagamentosOpenFinance(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
