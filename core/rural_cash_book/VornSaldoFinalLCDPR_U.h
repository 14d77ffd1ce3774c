#pragma once
// The running balance of the rural cash book: entries (Q100 types 1 and 3) less exits (type 2), per rural
// property or for all properties together. Exact decimals.

#include "framework/base/Decimal.h"

#include <cstdint>
#include <map>
#include <string>

namespace vorn {

struct TValoresQ100 {
    fw::Decimal VL_ENTRADA;
    fw::Decimal VL_SAIDA;
};

class TSaldoFinalLCDPR {
public:
    static fw::Decimal ValorEntrada(std::int64_t tipoLancamento, const fw::Decimal& valor) {
        return tipoLancamento == 1 || tipoLancamento == 3 ? valor : fw::Decimal();
    }
    static fw::Decimal ValorSaida(std::int64_t tipoLancamento, const fw::Decimal& valor) {
        return tipoLancamento == 2 ? valor : fw::Decimal();
    }

    void Limpar() { porImovel_.clear(); }
    void SetConsolidar(bool consolidar) { consolidar_ = consolidar; }

    // Adds a row to its property's balance (or the one balance when consolidating) and answers it.
    fw::Decimal Movimentar(std::int64_t imovel, std::int64_t tipoLancamento, const fw::Decimal& valor);

private:
    std::map<std::int64_t, TValoresQ100> porImovel_;
    bool consolidar_ = false;
};

// "#,##0.00" of the absolute value, in parentheses when negative.
std::string FormatarSaldoLCDPR(const fw::Decimal& valor);

} // namespace vorn
