#pragma once
// The date processes move entries only through the entry writer's date operation: each entry of the set,
// with the new date, passes the entries' own date rules (fiscal year, user posting window, selected period,
// batch, closed fiscal-year period, on the stored date and on the new one), or the whole run is refused
// before anything is written. The entries' managerial and activity lines follow the new date.

#include "framework/base/Data.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fw {
class Sessao;
}

namespace vorn {

class TConjuntoChavesLctoCtb;

// The refusal of the first entry of the company's set (in date and key order) that may not take the new
// date, naming the entry and why; none when every entry may.
std::optional<std::string> RecusaNovaDataLctoCtb(fw::Sessao& sessao, int empresa,
                                                 const TConjuntoChavesLctoCtb& chaves, fw::Data nova);

struct MudancaDataLctoCtb {
    std::int64_t contabeis = 0;
    std::int64_t gerenciais = 0;
};
// Moves the company's entries of the set, with their lines, to the new date, stamped with one moment; raises
// fw::ENError naming the entry refused, with nothing written.
MudancaDataLctoCtb MudarDataLctoCtb(fw::Sessao& sessao, int empresa, const TConjuntoChavesLctoCtb& chaves,
                                    fw::Data nova);

} // namespace vorn
