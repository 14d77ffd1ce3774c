#pragma once
// The texts of the entry clean-ups. Texts with "{}" take the arguments the caller names, in order
// (formatted with fmt::runtime).

#include <string_view>

namespace vorn::msg {

inline constexpr std::string_view VornSAtencaoLimpaLcto =
    "Atenção! Os lançamentos selecionados serão excluídos definitivamente.";
inline constexpr std::string_view VornSDesejaExcluirLcto = "Deseja realmente excluir os lançamentos?";
inline constexpr std::string_view VornSContaCtbSintetica =
    "As contas {} são sintéticas! Informe somente contas analíticas.";
inline constexpr std::string_view VornSLimpaDataIniMovimentoInvalido = "A data inicial informada é inválida!";
inline constexpr std::string_view VornSLimpaDataFimMovimentoInvalido = "A data final informada é inválida!";
inline constexpr std::string_view VornSLimpaDataMovimentoInvalido =
    "A data inicial deve ser igual ou anterior à data final!";
inline constexpr std::string_view VornSChaveInicialNInformada = "Informe a sequência inicial!";
inline constexpr std::string_view VornSIntervaloChavesInvalido =
    "A sequência inicial deve ser igual ou menor que a sequência final!";
inline constexpr std::string_view VornSLimpezaLctoConciliados =
    "Atenção: Existe lançamentos já conciliados no período selecionado! Para prosseguir realize a "
    "desconciliação acessando a rotina: Conciliar Lançamentos Contábeis!";
inline constexpr std::string_view VornSPeriodoAlteracaoInvalido =
    "Período de Alteração inválido! A data inicial deve ser menor que a data final.";
inline constexpr std::string_view VornSLimpezaConcluida = "Limpeza concluída com sucesso!";
inline constexpr std::string_view VornSLimpezaExcluidos = "Foram excluídos {} lançamentos.";
inline constexpr std::string_view VornSLimpezaErro = "Erro durante a limpeza! Processo cancelado...";
inline constexpr std::string_view VornSLimpezaGerErro = "Erro durante a limpeza! Processo cancelado!";
inline constexpr std::string_view VornSNaturezaLimpezaGerInvalida =
    "Natureza inválida! Informe Débito, Crédito ou Ambas.";

} // namespace vorn::msg
