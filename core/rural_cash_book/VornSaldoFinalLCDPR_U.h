#pragma once
// The running balance of the rural cash book: entries (Q100 types 1 and 3) less exits (type 2), per rural
// property or for all properties together, and the total of every row walked so far. Exact decimals.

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

    void Limpar() {
        porImovel_.clear();
        total_ = {};
    }
    void SetConsolidar(bool consolidar) { consolidar_ = consolidar; }

    // Adds a row to its property's balance (or the one balance when consolidating) and answers it.
    fw::Decimal Movimentar(std::int64_t imovel, std::int64_t tipoLancamento, const fw::Decimal& valor);
    // The balance of every row walked so far plus this one's movement, which it then adds.
    fw::Decimal TotalizarValorMesAnterior(std::int64_t tipoLancamento, const fw::Decimal& valor);
    fw::Decimal SaldoFinalMesAnterior() const { return total_.VL_ENTRADA - total_.VL_SAIDA; }

private:
    std::map<std::int64_t, TValoresQ100> porImovel_;
    TValoresQ100 total_;
    bool consolidar_ = false;
};

// "#,##0.00" of the absolute value, in parentheses when negative.
std::string FormatarSaldoLCDPR(const fw::Decimal& valor);

} // namespace vorn
