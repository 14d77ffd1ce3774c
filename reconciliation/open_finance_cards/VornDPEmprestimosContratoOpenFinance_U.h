#pragma once
// "Integrar Contratos": the establishment's loan contracts read from the finance service and the new ones
// of the period stored as Open Finance contracts.

#include "reconciliation/open_finance_cards/VornDPEmprestimosOpenFinanceBase_U.h"

namespace vorn {

class TVornDPEmprestimosContratoOpenFinance : public TVornDPEmprestimosOpenFinanceBase {
public:
    explicit TVornDPEmprestimosContratoOpenFinance(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
