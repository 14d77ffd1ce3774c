#pragma once
// Messages of the cost-centre screens that the chart's message unit does not hold.

#include "framework/accounting/MensagensCentroCustoCtb.h"

#include <string_view>

namespace vorn::msg {

using fw::msg::VornSEmpresaNaoUsaCentroCusto;
using fw::msg::VornSRatContaCtbInvalida;
using fw::msg::VornSTipoCentroCustoSintetico;
inline constexpr std::string_view VornSFaltaConfigCentroCusto =
    "Falta a configuração do centro de custo da empresa: informe as máscaras dos grupos primeiro!";
inline constexpr std::string_view VornSCodigoCentroCustoInvalido = "Código do centro  de custo inválido!";

// Accounts distributed over cost centres.
inline constexpr std::string_view VornSRelContaCenCustoValConta =
    "Somente contas sintéticas podem ser cadastradas com distribuição gerencial!";
inline constexpr std::string_view VornSRatCenCustoRelGrupo =
    "A conta contábil não pertence a nenhuma conta cadastrada com distribuição gerencial!";
inline constexpr std::string_view VornSTipoContaInvalida =
    "Somente contas analíticas podem ter distribuição gerencial automática!";
inline constexpr std::string_view VornSRatCenCustoValPerc =
    "O percentual de rateio deve estar entre 0,01 e 100!";
// Followed by the percentage still free.
inline constexpr std::string_view VornSRatCenCustoValConta =
    "A soma dos percentuais de rateio da conta ultrapassa 100%. Percentual disponível: ";

} // namespace vorn::msg
