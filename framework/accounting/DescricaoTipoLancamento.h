#pragma once
// How messages name an entry type.

#include <string_view>

namespace fw {

// "LN", "LS" and "LF" by their description; any other type reads as a normal entry.
inline std::string_view GetDescrTipoLancamento(std::string_view tipo) {
    if (tipo == "LS") return "Lançamento Societário";
    if (tipo == "LF") return "Lançamento Fiscal";
    return "Lançamento Normal";
}

} // namespace fw
