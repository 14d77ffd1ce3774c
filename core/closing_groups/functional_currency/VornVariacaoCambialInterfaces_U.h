#pragma once
// The exchange variation's settings and the rule of one account: the variation of a configured account is
// its functional-currency balance at the account's rate less its national balance, posted against the
// configured loss or gain account.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

// The run's settings, as the process panel gives them.
struct TLctoConfig {
    std::string CodigoEmpresa; // company selection (codes, lists, ranges)
    std::string CodigoFilial;  // establishment selection; empty: all
    int CodigoMoeda = 0;
    fw::Data DataBase;
    fw::Decimal CotacaoCompra;
    fw::Decimal CotacaoVenda;
    std::string ContaCtb; // account selection; empty: every configured account
    std::string Complemento;
};

enum class TTipoMoeda { tmNacional = 0, tmFuncional = 1 };

// One configured account (CFGVARIACAOCAMBIALESPEC with the chart's rate type and classification).
struct TCfgContaVariacao {
    std::int64_t ContaCtb = 0;
    int TipoCotacao = 1; // 1 not applicable, 2 buy, 3 sell
    std::string ClassifConta;
    std::int64_t ContaCtbDeb = 0;
    std::optional<int> CodigoHistDeb;
    std::int64_t ContaCtbCred = 0;
    std::optional<int> CodigoHistCred;
};

// The entry of one account: the amount is |VariacaoCambial|; zero posts nothing.
struct TDadosContaVariacao {
    fw::Decimal VariacaoCambial;
    std::int64_t ContaDebito = 0;
    std::int64_t ContaCredito = 0;
    std::optional<int> CodigoHistorico;
};

// The rate the account's type takes from the settings: buy for 2, sell for 3, none otherwise.
std::optional<fw::Decimal> CotacaoDaConta(int tipoCotacao, const TLctoConfig& cfg);

// SF x rate - SN at two decimals, and the accounts by the nature (1 or -1) of the account's group: a debit
// account's gain debits it against the configured credit account, its loss credits it against the
// configured debit account; a credit account the reverse.
TDadosContaVariacao CalcularVariacaoConta(int natureza, const TCfgContaVariacao& conta,
                                          const fw::Decimal& cotacao, const fw::Decimal& saldoFuncional,
                                          const fw::Decimal& saldoNacional);

} // namespace vorn
