#pragma once
// The states of an establishment's card-data import, as its status row holds them.

#include <vector>

namespace vorn {

enum class TTipoStatusCodigoEquals : int {
    stLocalAguardando = 0,
    stLocalNaFila = 1,
    stLocalAndamento = 2,
    stLocalConcluido = 3,
    stLocalAviso = 4,
    stLocalErro = 5,
};

using TTiposStatusCodigoEquals = std::vector<TTipoStatusCodigoEquals>;

} // namespace vorn
