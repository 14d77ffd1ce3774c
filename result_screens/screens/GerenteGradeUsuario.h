#pragma once
// The grid manager of a result screen's own grid over one of its process's results (the card conference's
// two, the loan payments' one): named after the process's class and the grid's suffix, which is the key of
// the user's settings of it; laid out again from the result on every call, the user's settings over it.

#include <memory>
#include <string_view>

namespace fw {
class TnDMPowerParam;
class TnGerentecxGrid;
} // namespace fw

namespace vorn {

// Creates the manager in `gerente` (again when the result is another dataset), builds its columns from the
// result's fields with automatic width, and applies the user's stored settings.
fw::TnGerentecxGrid& GerenteGradeUsuario(std::unique_ptr<fw::TnGerentecxGrid>& gerente,
                                         fw::TnDMPowerParam& processo, std::string_view resultado,
                                         std::string_view sufixo);

} // namespace vorn
