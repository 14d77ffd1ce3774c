#pragma once
// The payments of the establishment's loan installments in the period (both days included), keyed by
// contract number and installment, with the interest and fine charges of each summed apart.

#include "framework/accounting/EmprestimosOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestEmprestimosBase_U.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace vorn {

class TVornOpenFinanceApiRequestBuscarTransacoesEmprestimosPagto
    : public TVornOpenFinanceApiRequestEmprestimosBase {
public:
    using TVornOpenFinanceApiRequestEmprestimosBase::TVornOpenFinanceApiRequestEmprestimosBase;
    // Adds the period's payments; false when nothing was asked (no token) or the answer failed (told).
    bool Executar(fw::DicPagamentosOpenFinance& pagamentos);

private:
    // The payment, or nothing when it falls outside the period.
    std::optional<fw::TRecordAcordo> LerPagamento(const std::string& contrato,
                                                  const nlohmann::json& lancamento) const;
};

} // namespace vorn
