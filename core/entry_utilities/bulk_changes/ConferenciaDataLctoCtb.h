#pragma once
// The date processes move entries only as the entry screen would: each entry of the set, with the new date,
// passes the entries' own date rules (fiscal year, user posting window, selected period, batch, closed
// fiscal-year period), or the whole run is refused before anything is written.

#include "framework/base/Data.h"

#include <optional>
#include <string>

namespace fw {
class Sessao;
}

namespace vorn {

class TConjuntoChavesLctoCtb;

// The refusal of the first entry of the set (in company and key order) that may not take the new date,
// naming the entry and why; none when every entry may.
std::optional<std::string> RecusaNovaDataLctoCtb(fw::Sessao& sessao, const TConjuntoChavesLctoCtb& chaves,
                                                 fw::Data nova);

} // namespace vorn
