#pragma once
// The texts of the working-period and entry-filter dialogs. Texts with "{}" take the arguments the caller
// names, in order (formatted with fmt::runtime).

#include <string_view>

namespace vorn::msg {

inline constexpr std::string_view VornSEmpresaFilialNaoSelecionado =
    "Selecione a empresa e a filial antes de continuar!";
inline constexpr std::string_view VornSPeriodoCtbInicialInvalido = "A data inicial informada é inválida!";
inline constexpr std::string_view VornSPeriodoCtbFinalInvalido = "A data final informada é inválida!";
inline constexpr std::string_view VornSPeriodoCtbFinalMenor =
    "A data final deve ser igual ou posterior à data inicial!";
inline constexpr std::string_view VornSEmpresaSemConfiguracao =
    "A empresa não tem configuração contábil: configure a empresa antes de continuar!";
// First and last day of the fiscal year.
inline constexpr std::string_view VornSPeriodoForaExercicioSocial =
    "O período informado está fora do exercício social da empresa ({} a {})!";
// The SPED option date.
inline constexpr std::string_view VornSPeriodoCruzaOpcaoSped =
    "Esta empresa é optante do SPED em {}.\nInforme um período anterior ou posterior a esta data.";
inline constexpr std::string_view VornSFiltroLctoInvalido =
    "Selecione ao menos uma origem de lançamento para o filtro!";

} // namespace vorn::msg
