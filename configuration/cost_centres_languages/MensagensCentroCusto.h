#pragma once
// Messages of the cost-centre screens that the chart's message unit does not hold.

#include "framework/accounting/MensagensCentroCustoCtb.h"

#include <string_view>

namespace vorn::msg {

using fw::msg::VornSCodigoCentroCustoInvalido;
using fw::msg::VornSEmpresaNaoUsaCentroCusto;
using fw::msg::VornSRatCenCustoRelGrupo;
using fw::msg::VornSRatCenCustoValConta;
using fw::msg::VornSRatCenCustoValPerc;
using fw::msg::VornSRatContaCtbInvalida;
using fw::msg::VornSTipoCentroCustoSintetico;
using fw::msg::VornSTipoContaInvalida;
inline constexpr std::string_view VornSFaltaConfigCentroCusto =
    "Falta a configuração do centro de custo da empresa: informe as máscaras dos grupos primeiro!";

// Accounts distributed over cost centres.
inline constexpr std::string_view VornSRelContaCenCustoValConta =
    "Somente contas sintéticas podem ser cadastradas com distribuição gerencial!";
} // namespace vorn::msg
