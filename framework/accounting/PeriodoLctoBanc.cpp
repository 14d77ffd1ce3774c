/*
 * Reads one end of the period, preferring a global whose trimmed text parses to a filled date over
 * the selection parameter, which counts only when it holds a Data value.
 */
#include "framework/accounting/PeriodoLctoBanc.h"

#include "framework/base/Texto.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace fw {

std::optional<Data> PeriodoAtivoLctoBanc(Sessao& sessao, std::string_view ponta) {
    const auto global =
        Data::TryParse(Trim(sessao.GetGlobais().Ler(fmt::format("gDataLctoBanc_{}Ativa", ponta))));
    if (global && !global->IsNull()) return global;
    const auto v = sessao.Selecao().GetParam(fmt::format("DataLctoBanc_{}", ponta));
    if (const auto* d = v.Get<Data>(); d && !d->IsNull()) return *d;
    return std::nullopt;
}

} // namespace fw
