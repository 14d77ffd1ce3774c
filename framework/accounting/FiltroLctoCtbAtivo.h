#pragma once
// The user's journal-entry filter, kept in three session globals by the filter dialog: while it is active,
// the screens that honour it leave out every entry whose origin is one of the filter's origins and whose date
// lies within its dates. A cleared filter leaves a single blank in each global.

#include "framework/base/Data.h"
#include "framework/base/Variant.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// " and (A.CODIGOORIGLCTOCTB is null or not (...))": leaves out, of the entries aliased `alias`, those the
// filter hides (its origins inside its dates); entries without an origin stay. The markers are named
// `prefixo` + "Orig<i>", "Ini" and "Fim"; `valores` holds them in the order they appear in the text. Empty
// when the filter names no origins, which leaves nothing out.
struct ExclusaoFiltroLctoCtb {
    std::string condicao;
    std::vector<std::pair<std::string, Variant>> valores;
};
ExclusaoFiltroLctoCtb ExcluirFiltroLctoCtb(const FiltroLctoCtb& filtro, std::string_view alias,
                                           std::string_view prefixo);

} // namespace fw
