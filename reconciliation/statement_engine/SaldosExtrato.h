#pragma once
// The statement side's four figures for an account and period: opening balance, debit and credit totals
// of the period and closing balance, from the statement lines and the implanted opening balance.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "reconciliation/statement_engine/LinhasConferenciaExtrato.h"
#include "reconciliation/statement_engine/VarianteConciliacaoExtrato.h"

#include <optional>
#include <string>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

struct SaldosPainelExtrato {
    // What the running balance of the lines starts from.
    fw::Decimal saldoAnterior;
    fw::Decimal saldoInicial;
    fw::Decimal debito;
    fw::Decimal credito;
    fw::Decimal saldoFinal;
};

struct SaldoImplantado {
    fw::Data data;
    fw::Decimal valor;
};

// "##,###,##0.00;(##,###,##0.00)": negative values in brackets.
std::string FormatarValorConferencia(const fw::Decimal& valor);

class SaldosExtrato {
public:
    explicit SaldosExtrato(const VarianteConciliacaoExtrato& variante) : variante_(variante) {}

    SaldosPainelExtrato Calcular(fw::Conexao& con, const TConciliacaoBancariaParams& params) const;
    // The same figures once every line of the period has been read (`periodo`, the list with no filter
    // of its own): the database sums only the lines before the period.
    SaldosPainelExtrato Calcular(fw::Conexao& con, const TConciliacaoBancariaParams& params,
                                 const std::vector<LinhaExtratoConferencia>& periodo) const;
    // The implanted opening balance of the account (and investment type); a card has none.
    std::optional<SaldoImplantado> Implantado(fw::Conexao& con,
                                              const TConciliacaoBancariaParams& params) const;

private:
    SaldosPainelExtrato Somar(fw::Conexao& con, const TConciliacaoBancariaParams& params,
                              const std::vector<LinhaExtratoConferencia>* periodo) const;

    const VarianteConciliacaoExtrato& variante_;
};

} // namespace vorn
