#include "entry_views/consolidation/VornPeriodosSaldoConsolidado_U.h"

#include <algorithm>

namespace vorn {

TPeriodosSaldo::TPeriodosSaldo(fw::Data inicial, fw::Data final, TTipoAgrupamento tipo)
    : inicial_(inicial), tipo_(tipo) {
    switch (tipo) {
    case TTipoAgrupamento::Nenhum:
        datas_.push_back(final);
        break;
    case TTipoAgrupamento::Diario:
        for (auto d = inicial; d <= final; d = d.AddDias(1))
            datas_.push_back(d);
        break;
    case TTipoAgrupamento::Mensal:
        for (auto d = inicial.PrimeiroDiaMes(); d <= final; d = d.IncMonth(1))
            datas_.push_back(d);
        break;
    }
}

std::size_t TPeriodosSaldo::SlotDaData(fw::Data data) const {
    if (datas_.size() <= 1) return 0;
    long slot = 0;
    if (tipo_ == TTipoAgrupamento::Diario)
        slot = data.Serial() - inicial_.Serial();
    else
        slot = (data.Ano() - inicial_.Ano()) * 12L + (data.Mes() - inicial_.Mes());
    return static_cast<std::size_t>(std::clamp(slot, 0L, static_cast<long>(datas_.size()) - 1));
}

} // namespace vorn
