/*
 * Holds message texts as compile-time constants that cost no allocation and can be included from
 * several sources, being inline. The "{}" marks are filled by position, and because the format is
 * a runtime one the compiler does not check them against the arguments: a mark added here without
 * its argument at the caller makes fmt throw when the message is raised.
 */
#pragma once
// The texts of the company accounting configuration, fiscal-year status and user posting-window messages.
// Texts with "{}" take the arguments the caller names, in order (formatted with fmt::runtime).

#include <string_view>

namespace fw::msg {

// Company accounting configuration.
inline constexpr std::string_view VornSValidarData =
    "A data final do exercício social deve ser posterior à data inicial!";
// The standard chart is locked by the accounts the company has, the year's final date below by its
// entries.
inline constexpr std::string_view VornSPlanoContasNaoPodeAlterar =
    "O plano de contas padrão não pode ser alterado: a empresa já tem contas no plano de contas!";
inline constexpr std::string_view VornSDataFinalExercicioNaoPodeAlterar =
    "A data final do exercício social não pode ser antecipada: a empresa já tem lançamentos contábeis!";
inline constexpr std::string_view VornSCancelamentoSelecaoEmpresa =
    "A configuração contábil da empresa não está completa. A seleção da empresa foi cancelada.";
inline constexpr std::string_view MaisDeUmaConfiguracaoEmpresa =
    "Não é possível cadastrar mais de uma configuração de empresa!";
// Takes the company.
inline constexpr std::string_view ConfiguracaoEmpresaJaGravada =
    "A configuração contábil da empresa {} já foi gravada por outro usuário. Atualize a tela e tente "
    "novamente.";

// Fiscal-year status.
inline constexpr std::string_view PeriodoEmAbertoJaExiste =
    "Já existe um período em aberto cadastrado, é necessário encerrar o mesmo antes de criar um novo "
    "período em aberto!";
// Takes the first day of the existing period, while the two texts below take the date that was
// looked up.
inline constexpr std::string_view PeriodoExercicioJaExiste = "Já existe um período do exercício social "
                                                             "iniciado em {}.";
inline constexpr std::string_view PeriodoExercicioInexistente =
    "Não há período do exercício social que contenha a data {}.";
inline constexpr std::string_view PeriodoExercicioFechado =
    "O período do exercício social que contém a data {} já foi fechado.";
inline constexpr std::string_view PeriodoFechadoNaoCancelaZeramento =
    "O período informado já foi fechado, não é possível cancelar o zeramento.";
// Takes the first day of the following period, not of the one whose closing entries are being
// cancelled.
inline constexpr std::string_view PeriodoSeguinteNaoAberto =
    "Não é possível cancelar o zeramento: o período seguinte, iniciado em {}, não está mais em aberto.";
inline constexpr std::string_view NaoPermitidoInserirRegistros = "Não é permitido inserir registros.";
inline constexpr std::string_view FechadoParaZeramento =
    "Não é permitido alterar a situação de Fechado para Zeramento.";

// User posting window.
inline constexpr std::string_view VornSPeriodoLancUsuNaoEspecificado =
    "O período para lançamentos do usuário não foi definido para a empresa. Utilize a rotina Definir "
    "Limites de Lançamentos para Usuários.";
// Takes the first and the last day of the user's window, in that order.
inline constexpr std::string_view VornSDataLctoForaDoLimiteUsu =
    "A data do lançamento está fora do período permitido para lançamentos do usuário ({} a {})!";
// Takes three values: the date of the entry, then the two limits. It speaks of an entry that
// exists and cannot be changed, the text above of a date being entered.
inline constexpr std::string_view VornSDataLctoForaDoLimiteUsuData =
    "O lançamento de {} está fora do período permitido para lançamentos do usuário ({} a {}) e não pode "
    "ser alterado!";
// Takes four values: the two ends of the refused period, then the two limits of the window.
// Swapping the pairs would still format and read as a plausible but wrong message.
inline constexpr std::string_view VornSPeriodoForaDoLimiteUsu =
    "O período de {} a {} está fora do período permitido para lançamentos do usuário ({} a {})!";

} // namespace fw::msg
