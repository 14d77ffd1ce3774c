#pragma once
// The entry side's four figures: the balance of the statement's ledger account over the period, from the
// balance engine.

#include "framework/base/Decimal.h"
#include "reconciliation/statement_engine/VarianteConciliacaoExtrato.h"

#include <cstdint>
#include <optional>

namespace fw {
class Conexao;
class Sessao;
} // namespace fw

namespace vorn {

struct ContaConferencia {
    std::int64_t conta = 0;
    int estab = 0;
};

struct SaldosPainelLctos {
    fw::Decimal saldoAnterior;
    fw::Decimal debito;
    fw::Decimal credito;
    fw::Decimal saldoAtual;
};

class SaldosLctosContabeis {
public:
    explicit SaldosLctosContabeis(const VarianteConciliacaoExtrato& variante) : variante_(variante) {}

    // The ledger account the kind's lines stand on for the bank account (and investment type).
    std::optional<ContaConferencia> ContaCtb(fw::Conexao& con,
                                             const TConciliacaoBancariaParams& params) const;
    // Zeros when the account has no balance in the period.
    SaldosPainelLctos Calcular(fw::Sessao& sessao, const TConciliacaoBancariaParams& params) const;

private:
    const VarianteConciliacaoExtrato& variante_;
};

} // namespace vorn
