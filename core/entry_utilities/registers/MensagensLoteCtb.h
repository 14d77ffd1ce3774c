/*
 * Holds the fixed Portuguese texts for checking a lot's dates, for companies that do not use lots
 * and for deleting a lot; none has a placeholder, so they need no formatting.
 */
#pragma once
// The texts of the lot register and of its entries-and-totals screen.

#include <string_view>

namespace vorn::msg {

// Equal dates are allowed, so a lot may cover a single day.
inline constexpr std::string_view VornSValidarDataLote =
    "A data final do lote deve ser igual ou posterior à data inicial!";
inline constexpr std::string_view VornSEmpresaNaoUsaLote =
    "A empresa não utiliza lote de lançamentos! Verifique a configuração contábil da empresa.";
inline constexpr std::string_view VornSLotesComLctoNaoAlterar =
    "As datas de um lote que já possui lançamentos contábeis não podem ser alteradas!";
inline constexpr std::string_view VornSExclusaoLote =
    "Todos os lançamentos contábeis do lote também serão excluídos. Confirma a exclusão do lote?";
inline constexpr std::string_view VornSExclusaoLoteFalhou = "Não foi possível excluir o lote!";

} // namespace vorn::msg
