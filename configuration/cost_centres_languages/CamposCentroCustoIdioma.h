#pragma once
// The declaration shared by the register and the lookup of cost-centre names per language.

#include "framework/dm/DeclaracaoTela.h"

namespace vorn {

// Fields, query and key of CENTROCUSTOIDIOMA; `verificaSelecao` is the selection the screen needs.
fw::DeclaracaoTela DeclaracaoCentroCustoIdioma(std::string verificaSelecao);

} // namespace vorn
