#pragma once
// A selection typed on a panel ("1;3..7;10") as a condition with bound values: the text is parsed into
// validated codes first, so nothing typed reaches the statement's text.

#include "framework/base/Variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// " and (COL in (:pNome0, ...) or COL between :pNome1 and :pNome2)" for the codes of `texto`, appending the
// values to `valores`; empty for a blank text. `numerico` reads the codes as whole numbers (else as texts).
// Raises EnParam on `alias` for a text outside the grammar.
std::string FiltroSelecaoOrcamento(std::string_view coluna, std::string_view texto, std::string_view alias,
                                   std::vector<fw::Variant>& valores, bool numerico = true);

} // namespace vorn
