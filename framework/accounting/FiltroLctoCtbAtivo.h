#pragma once
// The user's journal-entry filter, kept in three session globals by the filter dialog: while it is active,
// the screens that honour it leave out every entry whose origin is one of the filter's origins and whose date
// lies within its dates. A cleared filter leaves a single blank in each global.

#include "framework/base/Data.h"

#include <optional>
#include <string>
#include <vector>

namespace fw {

class Sessao;

struct FiltroLctoCtb {
    // Null when the global holds no valid date.
    Data dataInicial;
    Data dataFinal;
    // Exact origin codes, trimmed, without empty ones, in the order written.
    std::vector<std::string> origens;
};

// True when any of the filter's dates or its origin text is set.
bool FiltroLctoCtbAtivo(Sessao& sessao);
// The filter's dates and origins as the globals hold them.
FiltroLctoCtb CarregarFiltroLctoCtbAtivo(Sessao& sessao);

} // namespace fw
