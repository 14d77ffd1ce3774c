#pragma once
// The texts of the messages the registers beside the company chart name by identifier.

#include <string_view>

namespace vorn::msg {

// Entry origins.
inline constexpr std::string_view VornSCodigoOrigemUsuarioInvalido =
    "Código de origem inválido! As origens cadastradas pelo usuário têm código numérico, de \"00\" a \"99\".";
inline constexpr std::string_view VornSCodigoOrigemUsuarioTamInvalido =
    "O código da origem deve ter dois dígitos, de \"00\" a \"99\"!";
inline constexpr std::string_view VornSNaoApagarOrigemMorvane =
    "Esta origem de lançamento pertence ao sistema e não pode ser excluída!";

} // namespace vorn::msg
