/*
 * Holds the user-facing texts shared by the closing process, its cancellation and the register of
 * closing rows. They are views, so callers build a std::string from them before throwing, showing
 * or joining them.
 */
#pragma once
// Texts of the managerial closing and of its cancellation.

#include <string_view>

namespace vorn::msg {

inline constexpr std::string_view kZeramentoGerJaExiste =
    "Já existe um zeramento gerencial para esta Empresa, Filial e Data Base! Faça o cancelamento do "
    "zeramento "
    "anterior para refazê-lo.";
// The trailing space matters: the number of inserted rows is appended directly.
inline constexpr std::string_view kZeramentoGerConcluido =
    "Processo concluído! Registros inseridos na tabela de zeramento: ";
inline constexpr std::string_view kZeramentoGerFalhou = "Não foi possivel efetuar o zeramento! ";
// Completed at run time with the menu path of the screen where the option is set, hence the open
// ending.
inline constexpr std::string_view kZeramentoGerSemMoedaFuncional =
    "A empresa/filial não é optante pela moeda funcional no período! Verifique a opção: ";
inline constexpr std::string_view kZeramentoGerDataBaseInvalida = "Informe uma data base válida.";
inline constexpr std::string_view kZeramentoGerExecutando = "Executando rotina de zeramento... ";
inline constexpr std::string_view kCancelaZeramentoGerConcluido = "Operação concluída!";
inline constexpr std::string_view kCancelaZeramentoGerNada =
    "Não há zeramento gerencial a cancelar a partir desta data.";
inline constexpr std::string_view VornSValorZeramentoGerInvalido =
    "O valor do zeramento gerencial deve ser maior que zero.";

} // namespace vorn::msg
