#pragma once
// The transactions of the credit-card invoices that fall due in the month after the period's start, each
// booked on its own date, or, when bought before the period, on the invoice's closing date (the period's
// end when the invoice has none).

#include "reconciliation/open_finance_cards/VornOpenFinanceApiInterfaces_U.h"

#include <string>
#include <utility>

namespace vorn {

class TVornOpenFinanceApiRequestBuscarTransacoesCartao : public TVornOpenFinanceApiRequestTransacoesBase {
public:
    using TVornOpenFinanceApiRequestTransacoesBase::TVornOpenFinanceApiRequestTransacoesBase;
    bool Executar(DicTransacoesOpenFinance& transacoes) override;

    // Month and year the invoices fall due in: the month after `inicio`.
    static std::pair<int, int> MesVencimento(fw::Data inicio);
};

} // namespace vorn
