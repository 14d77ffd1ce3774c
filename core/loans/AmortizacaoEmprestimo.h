#pragma once
// The arithmetic of the two amortization systems: PRICE (constant installment) and SAC (constant
// amortization). Exact decimals throughout; every stored value is rounded half away from zero to the cent.

#include "framework/base/Decimal.h"

#include <optional>
#include <vector>

namespace vorn {

enum class SistemaAmortizacao { Price = 1, Sac = 2 };

// The system of a contract's OPCAOAMORTIZACAO; nothing for any other value.
std::optional<SistemaAmortizacao> SistemaDaOpcao(int opcao);

struct ValoresParcela {
    fw::Decimal amortizacao;
    fw::Decimal juros;
    fw::Decimal parcela;
    // What is still owed after the installment.
    fw::Decimal saldo;
};

class AmortizacaoEmprestimo {
public:
    // `taxaPercentual` is the monthly rate in percent (1 is 1 %). The stored amortizations add up to the
    // capital exactly: the last one takes what rounding left, and the last balance is 0.
    static std::vector<ValoresParcela> Calcular(SistemaAmortizacao sistema, const fw::Decimal& capital,
                                                const fw::Decimal& taxaPercentual, int parcelas);
    // PRICE's constant installment, capital × i / (1 − (1 + i)^−n), unrounded; capital ÷ n at a rate of 0.
    static fw::Decimal ParcelaPrice(const fw::Decimal& capital, const fw::Decimal& taxa, int parcelas);
};

} // namespace vorn
