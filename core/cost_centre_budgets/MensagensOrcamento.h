#pragma once
// Texts of the budget registers, their duplication and deletion.

#include <string_view>

namespace vorn::msg {

// {0} "Duplicar" or "Excluir", {1} "Contábil" or "Gerencial".
// A managerial budget value goes on analytic accounts and cost centres only.
inline constexpr std::string_view VornSOrcamGerContaSintetica =
    "Orçamento gerencial somente em conta analítica: a conta informada é sintética.";
inline constexpr std::string_view VornSOrcamGerCentroSintetico =
    "Orçamento gerencial somente em centro de custo analítico: o centro de custo informado é sintético.";
inline constexpr std::string_view VornSDuplicarExcluirOrcamConfirma = "Confirma {0} o Orçamento {1}?";
inline constexpr std::string_view VornSIndiceReajusteInvalido =
    "Índice de reajuste inválido! Informe um índice entre 0,01 e 1,99.";
// Establishment, month, currency, budget type, account (and cost centre).
inline constexpr std::string_view VornSOrcamContabilNaoDuplicado =
    "Orçamento contábil já existe no destino: Filial {0}, Mês {1}, Moeda {2}, Tipo {3}, Conta {4}.";
inline constexpr std::string_view VornSOrcamGerencialNaoDuplicado =
    "Orçamento gerencial já existe no destino: Filial {0}, Mês {1}, Moeda {2}, Tipo {3}, Conta {4}, Centro "
    "de "
    "Custo {5}.";

} // namespace vorn::msg
