#pragma once
// The text the cost-centre lookups show: classification, two blanks, a marker (a blank for a synthetic
// cost centre, "." for an analytic one), two blanks and the description; sorting by it puts every synthetic
// cost centre right before those below it. On display the marker of an analytic cost centre is hidden.

#include <string>
#include <string_view>

namespace fw {
class TnField;
}

namespace vorn {

// The text's size in the lookups.
inline constexpr int kTamanhoTextoCentroCusto = 90;

// The SQL expression building the text from the columns of CENTROCUSTO under `alias` ("" for bare
// columns), cut to kTamanhoTextoCentroCusto characters; works on both dialects.
std::string ExpressaoTextoCentroCusto(std::string_view alias);

// Shows `campo` with the first "  .  " of an analytic cost centre (`campoTipo` = 2) as five blanks.
void LigarExibicaoCentroCusto(fw::TnField& campo, const fw::TnField& campoTipo);

} // namespace vorn
