/*
 * Holds the texts the new fiscal-year process shows in questions, errors and its message tree.
 * They are constants in a header, inline so that several sources can include it. Those with {} are
 * filled through fmt::runtime, so a wrong number of placeholders is found when the text is shown
 * and not when it is compiled.
 */
#pragma once
// Texts of the new fiscal-year period.

#include <string_view>

namespace vorn::msg {

inline constexpr std::string_view VornSNovoExercDesejaContinuar =
    "Este processo grava os saldos de implantação, exclui os lançamentos anteriores ao novo exercício e "
    "renumera os lançamentos da empresa. Deseja continuar?";
inline constexpr std::string_view VornSNovoExercUsuarioLimitado =
    "Este usuário está limitado a executar este processo!\rPara poder executar esta rotina o usuário deve "
    "possuir direitos de Administrador...";
// Raised when the session's active company is 0.
inline constexpr std::string_view VornSNovoExercEmpresaNaoSelecionada = "Selecione uma empresa.";
inline constexpr std::string_view VornSNovoPerDataIniInvalido =
    "Data inicial do novo exercício social inválida.";
inline constexpr std::string_view VornSNovoPerDataFimInvalido =
    "Data final do novo exercício social inválida.";
inline constexpr std::string_view VornSNovoExercFiltroLctoAtivo =
    "Desative o filtro de lançamentos contábeis antes de executar este processo.";
// Also covers a configuration row in which either date of the fiscal year is null.
inline constexpr std::string_view VornSNovoExercSemConfiguracao =
    "A empresa não possui o exercício social informado na configuração contábil.";
inline constexpr std::string_view VornSNovoExercPeriodoFinalMenor =
    "A data inicial do novo exercício social é posterior à data final.";
inline constexpr std::string_view VornSNovoPerDataIniInferior =
    "A data inicial do novo exercício social é anterior à data inicial do exercício atual.";
inline constexpr std::string_view VornSNovoPerDataFimInferior =
    "A data final do novo exercício social é anterior à data final do exercício atual.";
inline constexpr std::string_view VornSNovoExercDiferencasDebCred =
    "Existem diferenças entre débitos e créditos nos lançamentos anteriores ao novo exercício social.";
inline constexpr std::string_view VornSNovoExercAviso =
    "Os lançamentos contábeis da empresa foram renumerados.";
// Takes the start and then the end of the period, both already turned into text.
inline constexpr std::string_view VornSNovoExercSocialModificado =
    "Exercício social alterado com sucesso para o período de {} a {}.";
// Shown alone when the user answers no, and as the first line above the error text when a step
// fails.
inline constexpr std::string_view VornSNovoPeriodoCancelado = "O processo foi cancelado e nada foi alterado.";
// The cause follows on a new line, so the text carries no final stop.
inline constexpr std::string_view VornSNovoExercErroSaldosMoedas = "Erro ao calcular os saldos das moedas";
// The account code is appended directly, hence the space at the end.
inline constexpr std::string_view VornSNovoExercNaturezaConta =
    "Não foi possível encontrar a natureza da conta contábil: ";
// The placeholder receives one line per open group, such as "Grupo 3".
inline constexpr std::string_view VornSNovoExercGruposNaoZerados =
    "Os grupos de resultado abaixo não estão zerados no dia anterior ao novo exercício social:\n{}\n"
    "Os saldos serão implantados como estão. Deseja continuar?";
// Takes the number of rows first and the table name second.
inline constexpr std::string_view VornSNovoExercReferenciaOrfa =
    "Existem {} registros de {} que apontam para lançamentos contábeis inexistentes da empresa; corrija-os "
    "antes de renumerar os lançamentos.";

} // namespace vorn::msg
