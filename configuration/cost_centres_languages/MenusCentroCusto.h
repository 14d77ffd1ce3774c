#pragma once
// Menu entries of the cost-centre screens, which differ by suite module (ordinals of the module set).

#include "framework/dm/Registro.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct EntradaMenuCentroCusto {
    // The entry is added when the installation runs any of these modules.
    std::set<int> modulos;
    fw::AcaoMenu acao;
};

// Each entry as the action "act" + classe carrying the selection the screen needs; an entry that names a
// parent action (acaoPai) hangs under it.
fw::GeradorAcoes AcoesCentroCusto(std::string classe, std::string verificaSelecao,
                                  std::vector<EntradaMenuCentroCusto> entradas);

// The hash that links a child action to its parent's name.
std::uint32_t HashAcaoPai(std::string_view nomeAcaoPai);

} // namespace vorn
