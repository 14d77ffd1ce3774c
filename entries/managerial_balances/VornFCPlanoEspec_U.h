#pragma once
// The company chart in a lookup grid with column filters: TVornFCPlanoEspec plain, TVornFCPlanoEspecFiltros
// with the option "Sintética" (see TnFrmConGridPlanosFiltros).

#include "framework/dm/DeclaracaoTela.h"

namespace vorn {

// The selected company's accounts, in chart order.
const fw::DeclaracaoTela& DeclaracaoFCPlanoEspec();

} // namespace vorn
