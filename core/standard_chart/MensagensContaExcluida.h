/*
 * Holds the texts for deactivating and re-enabling standard accounts in a company's chart, and for
 * carrying one company's deactivated accounts to others. Several of the transport texts are
 * fragments starting with a colon or a space, to be joined after a text that the caller supplies.
 * A change to their first characters therefore shows in the joined message.
 */
#pragma once
// The texts of the processes over deactivated standard accounts. Texts with "{}" take the arguments the
// caller names (formatted with fmt::runtime).

#include <string_view>

namespace vorn::msg {

inline constexpr std::string_view VornSContaExcluidaInvalida = "Conta contábil do plano padrão inválida!";
inline constexpr std::string_view VornSContaComMovimento =
    "A conta não pode ser excluída do plano da empresa: ela está em uso!";
inline constexpr std::string_view VornSContaExcluidaNaoExcluir =
    "Não foi possível excluir o registro de conta desativada!";
inline constexpr std::string_view VornSContaExcluidaNaoIncluir =
    "Não foi possível incluir o registro de conta desativada!";
inline constexpr std::string_view VornSContaComSubordinadas = "Conta com subordinadas no plano!";
inline constexpr std::string_view VornSAtualizarEmpresaParaAlteracao =
    "As contas habilitadas voltam ao plano da empresa na próxima atualização de empresas pelo plano padrão.";
// Takes one argument, the account that the closing configuration uses.
inline constexpr std::string_view VornSContaEmZeramentoDesabilitar =
    "A conta {} não pode ser desabilitada, a mesma encontra-se em uso no Zeramento de Saldos Contabéis";

inline constexpr std::string_view VornSTCExcluidaEmpOrigemInvalida =
    ": a empresa de origem não tem contas desativadas!";
inline constexpr std::string_view VornSTCExcluidaEmpDestProcessada = "Empresa destino: {} - {}";
// This text and the next two take a pair of arguments for the destination company, shown as "{} -
// {}", and report that the company was skipped.
inline constexpr std::string_view VornSTCExcluidaEmpDestIgualEmpOrigem =
    ": a empresa destino {} - {} é a própria empresa de origem e foi ignorada.";
inline constexpr std::string_view VornSTCExcluidaEmpDestNaoUtilizaPPadrao =
    ": a empresa destino {} - {} não utiliza plano padrão e foi ignorada.";
inline constexpr std::string_view VornSTCExcluidaEmpDestPPadraoDiferente =
    ": a empresa destino {} - {} utiliza outro plano padrão e foi ignorada.";
inline constexpr std::string_view VornSTCExcluidaLimparContasExcl =
    "Limpando as contas desativadas da empresa {} - {}...";
// A tail for a sentence already begun: with 7 and a name it adds " da empresa 7 - " and the name.
inline constexpr std::string_view VornSTCExcluidaInicioTransporte = " da empresa {} - {}";
inline constexpr std::string_view VornSTCExcluidaCancelado =
    "As contas não foram transportadas/sincronizadas! Processo cancelado.";

} // namespace vorn::msg
