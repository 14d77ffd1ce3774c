#pragma once
// Entries written by another suite module (their CHAVEORIGEM names the module's document): bulk work leaves
// them out unless the user holds the right to change them.

#include <string>
#include <string_view>

namespace fw {
class Sessao;
}

namespace vorn {

// The origins of the other modules' entries: FI, FP, CT, IM, CP, CR, CE and WJ.
inline constexpr std::string_view kOrigensLctoOutroModulo =
    "('FI', 'FP', 'CT', 'IM', 'CP', 'CR', 'CE', 'WJ')";

inline constexpr std::string_view kDireitoAlterarLctoOutroModulo = "DireitoAlterarLctoOutroModulo";

inline constexpr std::string_view VornSLctoOutroModuloIgnorado =
    "Usuário não autorizado a alterar lançamentos oriundos de outros módulos! Os lançamentos oriundos de "
    "outros "
    "módulos foram ignorados...";

// Whether the session's user may change other modules' entries.
bool PodeAlterarLctoOutroModulo(fw::Sessao& sessao);

// "(...)": the entry of `alias` was written by another module.
std::string CondicaoLctoOutroModulo(std::string_view alias);
// " and not (...)": leaves out the entries of `alias` that another module wrote.
std::string FiltroSemLctoOutroModulo(std::string_view alias);

} // namespace vorn
