#pragma once
// Menu entries of the language screens, which differ by suite module (ordinals of the module set).

#include "framework/dm/Registro.h"

#include <set>
#include <string>
#include <vector>

namespace vorn {

struct EntradaMenuIdioma {
    // The entry is added when the installation runs any of these modules.
    std::set<int> modulos;
    std::string categoria;
    std::string caption;
    int ordem = 0;
    bool controlaDireito = true;
    // Left out when the installation runs any of these.
    std::set<int> ausentes;
};

// One action "act" + classe per entry whose modules the installation runs.
fw::GeradorAcoes AcoesIdioma(std::string classe, std::vector<EntradaMenuIdioma> entradas);

} // namespace vorn
