/*
 * Holds the user-facing Portuguese texts for entry origins, layout justifications, correlated
 * sub-accounts and activity shares as compile-time views. Being inline, a constant has one
 * definition shared by the sources that include it, so no source file has to define it. The texts
 * are complete as they stand, except the one that ends in a space for the account details to
 * follow.
 */
#pragma once
// The texts of the messages the registers beside the company chart name by identifier.

#include <string_view>

namespace vorn::msg {

// Entry origins.
inline constexpr std::string_view VornSCodigoOrigemUsuarioInvalido =
    "Código de origem inválido! As origens cadastradas pelo usuário têm código numérico, de \"00\" a \"99\".";
// Concerns length alone: "5" is numeric yet breaks this rule, while "05" meets it.
inline constexpr std::string_view VornSCodigoOrigemUsuarioTamInvalido =
    "O código da origem deve ter dois dígitos, de \"00\" a \"99\"!";
inline constexpr std::string_view VornSNaoApagarOrigemMorvane =
    "Esta origem de lançamento pertence ao sistema e não pode ser excluída!";

// K915/K935 justifications.
inline constexpr std::string_view VornSJustificativaMinimoLayout =
    "A justificativa não contem o mínimo exigido no layout, por favor verifique, pois o não ajuste da mesma "
    "ocasionara erros na validação do arquivo.";
// The limit is counted per ledger account.
inline constexpr std::string_view VornSJustificativaUnicaConta =
    "Apenas uma justificativa pode ser adicionada para a conta contábil.";

// Correlated sub-accounts.
inline constexpr std::string_view VornSSubContaContaAnalitica =
    "Subcontas Correlatas somente poderão ser cadastradas para Contas Contábeis Analíticas...";
inline constexpr std::string_view VornSSubContaCorrelataAnalitica =
    "A Conta Correlata informada dever ser do tipo Analítica...";
// Followed by the account, its classification and description between double quotes.
inline constexpr std::string_view VornSSubContaJaRelacionada =
    "A Conta Correlata informada já foi relacionada com a Conta Contábil ";
// Correlated sub-accounts of one account share a single group code.
inline constexpr std::string_view VornSSubContaGrupoDiferente =
    "A \"Identificação Grupo Subconta\" não pode ser diferente do Grupo das demais Subcontas Correlatas...";

// Activity shares of an account.
inline constexpr std::string_view VornSAtividadeContaJaRateada =
    "Esta conta já apresenta 100% do seu valor rateado entre as atividades.";
// Fits an account with nothing left to share, such as 60 + 40 = 100.
inline constexpr std::string_view VornSAtividadeRateioAcimaDeCem =
    "Não é permitido ratear mais de 100% do valor da conta.";
// Activities are looked up per company, so another company's code does not count.
inline constexpr std::string_view VornSAtividadeNaoCadastrada = "Atividade não cadastrada para a empresa!";

} // namespace vorn::msg
