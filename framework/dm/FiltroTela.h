#pragma once
// Conditions on a maintenance screen's fields built from outside values: the field must be one the screen
// declares, the value is read as the field's type, and it goes as a bound parameter, never into the text.
// The screen's own columns go qualified by its alias, so that a joined table's column of the same name
// cannot make the condition ambiguous.

#include "framework/base/Variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Sessao;
class TnDMClientDataSet;
class TnField;

enum class OperadorFiltro { Igual, MaiorIgual, MenorIgual, Contem };

struct FiltroTela {
    std::string texto;
    std::vector<Variant> valores;
};

// The stored field of that name (ASCII case ignored), one of the dataset's; raises EnField naming it
// otherwise.
TnField& CampoDaTela(TnDMClientDataSet& tela, std::string_view nome);
// The same, and also one the screen declares (what outside callers may name).
TnField& CampoDeclarado(TnDMClientDataSet& tela, std::string_view nome);

// The column of the field as the screen's query names it.
std::string ColunaDaTela(Sessao& sessao, TnDMClientDataSet& tela, const TnField& campo);

// Adds "coluna op :p" with the value read as the field's type (EnField when it cannot be); an empty value
// with Igual asks for Null. Contem matches texts containing the value, ignoring case, with the value's
// LIKE wildcards taken literally; it raises EnField on a field that is not a text.
void AdicionarCondicao(Sessao& sessao, TnDMClientDataSet& tela, FiltroTela& filtro, const TnField& campo,
                       OperadorFiltro operador, const Variant& valor);

// A lookup's search text: any of the named fields containing it (Contem) or equal to it. A field the screen
// lacks or the text cannot be a value of is left out; with none left nothing matches. Added with AND.
struct CampoBuscado {
    std::string nome;
    OperadorFiltro operador;
};
void AdicionarTextoBuscado(Sessao& sessao, TnDMClientDataSet& tela, FiltroTela& filtro,
                           const std::vector<CampoBuscado>& campos, const std::string& texto);

} // namespace fw
