#pragma once
// The commands that show what the module libraries registered: `vorn classes` and `vorn menu`.

#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/Registro.h"

#include <ostream>
#include <set>
#include <string>
#include <string_view>

namespace fw {
class Sessao;
}

namespace vorn {

// The class's role read from its name, "T" + module + kind + rest ("TVornDMPlanoPadrao"): DM maintenance,
// DC lookup, DP process, FM/FP/FC form; "outro" for any other name.
std::string PapelClasse(std::string_view nome);

// One line per registered class, in name order: name, role and the library that registered it
// ("framework" for the classes of the framework and the program).
int ListarClasses(const fw::BibliotecasModulo& bibliotecas, std::ostream& saida);

// The main menu for the installation's modules as an indented tree: segments by name, actions as
// "caption [name]", actions placed under another one indented below it; `proprias`, the main form's own
// actions (the user process files), at their categories. Warnings of the menu's building go to `avisos`.
int ListarMenu(const std::set<int>& modulos, const fw::ListaAcoes& proprias, std::ostream& saida,
               std::ostream& avisos);

// After the menu: each work area the installation's modules offer, "Área de trabalho: title [class]", with
// its own menu as an indented tree of "caption [class]".
int ListarAreasTrabalho(fw::Sessao& sessao, std::ostream& saida);

} // namespace vorn
