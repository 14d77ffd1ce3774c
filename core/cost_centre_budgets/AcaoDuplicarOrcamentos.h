#pragma once
// The tool button the two budget registers share: it opens the duplication process of the register's own
// kind.

#include <string>

namespace fw {
class TnDMClientDataSet;
}

namespace vorn {

void AdicionarAcaoDuplicarOrcamentos(fw::TnDMClientDataSet& tela, std::string classeProcesso,
                                     std::string tag);

} // namespace vorn
