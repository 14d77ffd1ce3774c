#pragma once
// The company a managerial closing or its cancellation works on.

#include <string>

namespace fw {
class Sessao;
}

namespace vorn {

// The panel's company; the active one when the panel leaves it empty; -1 when the text is no number.
int CodigoEmpresaZeramentoGer(fw::Sessao& sessao, const std::string& texto);

} // namespace vorn
