#pragma once
// The descriptions a screen's or a result's grid shows beside the codes of its link fields (an account, a
// cost centre, a currency): a code alone means nothing to whoever reads the grid.

#include "framework/base/Variant.h"
#include "framework/dm/DeclaracaoProcesso.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace fw {
class Sessao;
class TnClientDataSet;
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

// The fields of a run's selection (the process's company) and their values in the run.
using SelecaoResultado = std::vector<std::pair<std::string, Variant>>;

// The same for a page of a process's result (PaginaResultado of `ds` from `offset`), read by the same
// lookups: each of its declared `campos` that a register describes (its named type, else the one named like
// it; its declared link fields, else its type's) is marked in the page's "campos" with "comDescricao": true
// and "ligacao": the fields whose values key its descriptions, the code last; the page's "descricoes" as
// DescricoesLigacao's. A field of `selecao` (the process's selected company) is left out; a leading link
// field the result lacks that `selecao` holds takes its value (a result of one company without its column).
void AcrescentarDescricoesResultado(Sessao& sessao, TnClientDataSet& ds,
                                    const std::vector<CampoResultado>& campos,
                                    const SelecaoResultado& selecao, std::size_t offset,
                                    nlohmann::json& pagina);

} // namespace fw::web
