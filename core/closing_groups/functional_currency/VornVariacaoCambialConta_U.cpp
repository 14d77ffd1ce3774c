/*
 * Works out the exchange variation of one account and the entry that posts it, without touching
 * the database.
 */
#include "core/closing_groups/functional_currency/VornVariacaoCambialInterfaces_U.h"

namespace vorn {

std::optional<fw::Decimal> CotacaoDaConta(int tipoCotacao, const TLctoConfig& cfg) {
    if (tipoCotacao == 2) return cfg.CotacaoCompra;
    if (tipoCotacao == 3) return cfg.CotacaoVenda;
    return std::nullopt;
}

TDadosContaVariacao CalcularVariacaoConta(int natureza, const TCfgContaVariacao& conta,
                                          const fw::Decimal& cotacao, const fw::Decimal& saldoFuncional,
                                          const fw::Decimal& saldoNacional) {
    TDadosContaVariacao d;
    // With nature 1, a functional balance of 100.00 at 5.20 against a national 500.00 gives 20.00:
    // the account is debited and ContaCtbCred credited. With nature -1 the same 20.00 debits
    // ContaCtbDeb and credits the account.
    d.VariacaoCambial = fw::RoundValor(saldoFuncional * cotacao - saldoNacional);
    const bool positiva = d.VariacaoCambial > fw::Decimal{};
    // Balances are signed by the group's nature: a positive variation debits a debit account and credits
    // a credit account.
    const bool debitaConta = (natureza == 1) == positiva;
    if (debitaConta) {
        d.ContaDebito = conta.ContaCtb;
        d.ContaCredito = conta.ContaCtbCred;
        d.CodigoHistorico = conta.CodigoHistCred;
    } else {
        d.ContaDebito = conta.ContaCtbDeb;
        d.ContaCredito = conta.ContaCtb;
        d.CodigoHistorico = conta.CodigoHistDeb;
    }
    return d;
}

} // namespace vorn
