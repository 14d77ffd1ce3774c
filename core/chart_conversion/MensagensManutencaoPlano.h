#pragma once
// The texts of the chart maintenance utilities. Texts with "{}" take the arguments the caller names, in
// order (formatted with fmt::runtime).

#include <string_view>

namespace vorn::msg {

inline constexpr std::string_view VornSDPTransformarPlanoEspConfima =
    "Deseja transformar o plano de contas padrão desta empresa em plano específico?";
inline constexpr std::string_view VornSDPLimparPlanoEspConfima =
    "Deseja realmente excluir o plano de contas desta empresa e todos os dados que dependem dele?";

} // namespace vorn::msg
