#pragma once
// The rounding rule of an automatic cost-centre split: each share is the value times its percentage,
// rounded to cents half away from zero, walked from the largest percentage down; the first share that is
// above zero and below a cent becomes a cent. When the percentages add up to exactly 100, what the rounded
// shares miss of the value goes to the automatic line of the highest cost-centre code.

#include "framework/base/Decimal.h"

#include <cstdint>
#include <vector>

namespace vorn {

struct ParcelaRateio {
    std::int64_t centro = 0;
    fw::Decimal percentual;
};

struct LinhaRateio {
    std::int64_t centro = 0;
    fw::Decimal valor;
};

// The rounded share of each row, in walking order (shares of zero included), and whether the
// percentages add up to 100 (rounded to 2 places), which is when a remainder is placed.
struct ValoresRateio {
    std::vector<LinhaRateio> linhas;
    bool fechaCem = false;
};
ValoresRateio CalcularValoresRateio(const fw::Decimal& valor, std::vector<ParcelaRateio> parcelas);

// The whole split of a value into new lines: the shares above zero, the remainder placed; ordered by cost
// centre.
std::vector<LinhaRateio> DistribuirRateio(const fw::Decimal& valor,
                                          const std::vector<ParcelaRateio>& parcelas);

} // namespace vorn
