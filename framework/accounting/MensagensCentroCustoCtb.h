#pragma once
// The texts of the cost-centre rules that screens of several modules raise (cost-centre registers and the
// managerial lines of an entry). Texts with "{}" take the arguments the caller names, in order.

#include <string_view>

namespace fw::msg {

inline constexpr std::string_view VornSEmpresaNaoUsaCentroCusto =
    "A empresa não utiliza centro de custo! Verifique a configuração da empresa.";
inline constexpr std::string_view VornSRatContaCtbInvalida =
    "Conta contábil inválida: a conta não existe no plano de contas da empresa!";
inline constexpr std::string_view VornSTipoCentroCustoSintetico =
    "Centro de custo sintético não recebe rateio: informe um centro de custo analítico!";
// The line's date against the company's first date of cost-centre use.
inline constexpr std::string_view VornSDataCentroCustoInicial =
    "A data do lançamento gerencial é anterior ao início da utilização de centro de custo pela empresa!";
inline constexpr std::string_view VornSLctoDebCredZerado = "O valor do lançamento deve ser maior que zero!";
// The difference between the managerial lines and the entry side.
inline constexpr std::string_view VornSDiferencaEntreLctoGerencialEContabil =
    "Existe uma diferença de {} entre o total dos lançamentos gerenciais e o valor do lançamento contábil. "
    "Deseja sair assim mesmo?";
// The line's cost centre is not one the entry's account accepts.
inline constexpr std::string_view VornSCentroCustoDiferenteConfigurado =
    "O Centro de Custo informado para esta tabela contábil, é diferente do configurado!";

// Splits of an account's value over cost centres.
inline constexpr std::string_view VornSCodigoCentroCustoInvalido = "Código do centro  de custo inválido!";
inline constexpr std::string_view VornSRatCenCustoRelGrupo =
    "A conta contábil não pertence a nenhuma conta cadastrada com distribuição gerencial!";
inline constexpr std::string_view VornSTipoContaInvalida =
    "Somente contas analíticas podem ter distribuição gerencial automática!";
inline constexpr std::string_view VornSRatCenCustoValPerc =
    "O percentual de rateio deve estar entre 0,01 e 100!";
// Followed by the percentage still free.
inline constexpr std::string_view VornSRatCenCustoValConta =
    "A soma dos percentuais de rateio da conta ultrapassa 100%. Percentual disponível: ";

} // namespace fw::msg
