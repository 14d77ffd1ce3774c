#pragma once
// The descriptions a screen's grid shows beside the codes of its link fields (an account, a cost centre, a
// currency): a code alone means nothing to whoever reads the grid.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fw {
class Sessao;
class TnDMClientDataSet;
} // namespace fw

namespace fw::web {

// For each visible field of the screen that looks its values up in a register with a description the screen
// does not show itself, the description of each code of the rows `inicio`..`inicio + limite` of its dataset:
// {"CONTACTB": {"[1,5]": "Caixa"}}, keyed by the JSON array of the row's link fields' values (the lookup's
// leading keys, the code last). A field holding the session's selected company or establishment is left out:
// the window names them. A lookup the user may not open, or that cannot read the codes, gives none.
nlohmann::json DescricoesLigacao(Sessao& sessao, TnDMClientDataSet& tela, std::size_t inicio,
                                 std::size_t limite);

// The fields DescricoesLigacao describes, as the screen names them: the grid shows a description column
// beside each.
std::vector<std::string> CamposDescritos(TnDMClientDataSet& tela);

} // namespace fw::web
