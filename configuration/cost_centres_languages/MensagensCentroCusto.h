#pragma once
// Messages of the cost-centre screens that the chart's message unit does not hold.

#include <string_view>

namespace vorn::msg {

inline constexpr std::string_view VornSEmpresaNaoUsaCentroCusto =
    "A empresa não utiliza centro de custo! Verifique a configuração da empresa.";
inline constexpr std::string_view VornSFaltaConfigCentroCusto =
    "Falta a configuração do centro de custo da empresa: informe as máscaras dos grupos primeiro!";
inline constexpr std::string_view VornSCodigoCentroCustoInvalido = "Código do centro  de custo inválido!";

} // namespace vorn::msg
