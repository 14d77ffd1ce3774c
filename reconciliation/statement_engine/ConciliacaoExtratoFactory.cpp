/*
 * Turns a movement number into a factory over that kind's variant, or none when it names no kind.
 */
#include "reconciliation/statement_engine/ConciliacaoExtratoFactory.h"

namespace vorn {

std::optional<ConciliacaoExtratoFactory> ConciliacaoExtratoFactory::Para(std::int64_t tipo) {
    const auto t = TipoMovimentoDe(tipo);
    if (!t) return std::nullopt;
    return ConciliacaoExtratoFactory(*t);
}

} // namespace vorn
