#pragma once
// The establishment's loan contracts as the finance service reports them, keyed by the partner's
// identifier (a later loan of the same identifier replacing the earlier one). Each loan is read on its own:
// a member it lacks is missing, never the previous loan's value.

#include "framework/accounting/EmprestimosOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestEmprestimosBase_U.h"

#include <nlohmann/json.hpp>

namespace vorn {

class TVornOpenFinanceApiRequestBuscarTransacoesEmprestimos
    : public TVornOpenFinanceApiRequestEmprestimosBase {
public:
    using TVornOpenFinanceApiRequestEmprestimosBase::TVornOpenFinanceApiRequestEmprestimosBase;
    // Adds the contracts; false when nothing was asked (no token) or the answer failed (told).
    bool Executar(fw::DicContratosOpenFinance& acordos);

    // "PRICE" 1, "SAC" 2, "SAM" 3, "WITHOUT_AMORTIZATION_SYSTEM" 4, any other text 0.
    static int OpcaoAmortizacao(std::string_view sistema);
    static fw::TRecordAcordo LerAcordo(const std::string& nomeBanco, const nlohmann::json& emprestimo);
};

} // namespace vorn
