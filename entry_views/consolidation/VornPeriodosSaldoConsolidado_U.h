#pragma once
// The date slots of a consolidated balance run: one dated at the period's end, one per day, or the first day
// of each month.

#include "entries/managerial_balances/ParansSaldoCtb.h"
#include "framework/base/Data.h"

#include <cstddef>
#include <vector>

namespace vorn {

class TPeriodosSaldo {
public:
    TPeriodosSaldo(fw::Data inicial, fw::Data final, TTipoAgrupamento tipo);

    const std::vector<fw::Data>& Datas() const { return datas_; }
    std::size_t Quantidade() const { return datas_.size(); }
    // The slot whose days hold the date; a date before the period goes to the first slot, after it to the
    // last.
    std::size_t SlotDaData(fw::Data data) const;

private:
    fw::Data inicial_;
    TTipoAgrupamento tipo_;
    std::vector<fw::Data> datas_;
};

} // namespace vorn
