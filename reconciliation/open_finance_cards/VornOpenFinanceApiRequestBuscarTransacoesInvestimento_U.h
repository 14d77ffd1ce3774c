#pragma once
// The investment movements of a period. Each transaction gives its principal and, when it carries expenses,
// a record of its fees and one of its income tax, identified by the transaction's identifier with a fixed
// suffix each, so that a later import recognises them.

#include "reconciliation/open_finance_cards/VornOpenFinanceApiInterfaces_U.h"

namespace vorn {

class TVornOpenFinanceApiRequestBuscarTransacoesInvestimento
    : public TVornOpenFinanceApiRequestTransacoesBase {
public:
    static constexpr const char* kSufixoTaxas = "-b5d0c28eda46d253addb20e9574fdf5f";
    static constexpr const char* kSufixoImpostoRenda = "-c952d27715f67ab61307582f9578281f";

    // Movement kinds (MOVIMENTOINVESTIMENTO).
    static constexpr int kMovimentoResgate = 1;
    static constexpr int kMovimentoIRRF = 2;
    static constexpr int kMovimentoRendimentos = 3;
    static constexpr int kMovimentoDespesas = 4;

    using TVornOpenFinanceApiRequestTransacoesBase::TVornOpenFinanceApiRequestTransacoesBase;
    bool Executar(DicTransacoesOpenFinance& transacoes) override;
};

} // namespace vorn
