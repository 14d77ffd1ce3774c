#pragma once
// Texts of the opening-balance screens and process. Texts with "{}" take the arguments the caller names
// (formatted with fmt::runtime).

#include <string_view>

namespace vorn::msg {

inline constexpr std::string_view VornSImplSaldoCtbValorInvalido =
    "Valor do saldo inválido! Informe o valor sem o sinal matemático e escolha a natureza do saldo.";
inline constexpr std::string_view VornSImplSaldoCtbContaAnalitica =
    "São válidas apenas contas contábeis do tipo analítica!";
inline constexpr std::string_view VornSApelidoInexistente = "Não existe conta contábil com este apelido!";
// {} "Duplicar" or "Excluir".
inline constexpr std::string_view VornSDuplicarImpSaldoConfirma =
    "Confirma {} a implantação de saldo contábil da moeda de destino?";
inline constexpr std::string_view VornSDuplicarImpSaldoMoedaReal =
    "Não é possível {} a implantação de saldo contábil da moeda Real! Informe outra moeda.";
inline constexpr std::string_view VornSDuplicarImpSaldoMoedaNaoPossui =
    "A moeda de destino não possui implantação de saldo contábil nesta empresa e filial!";
inline constexpr std::string_view VornSDuplicarImpSaldoEmpNaoPossui =
    "A empresa e filial não possuem implantação de saldo contábil em Real para duplicar!";
// {} the quotation date.
inline constexpr std::string_view VornSDuplicarImpSaldoSemCotacao =
    "Não há cotação da moeda de destino em {}!";
// {} the word, the account code and its description.
inline constexpr std::string_view VornSNotDuplicarImpSaldo =
    "Não foi possível {} a implantação de saldo da conta {} - {}!";
inline constexpr std::string_view VornSImplSaldoNaoProcessados =
    "Algumas implantações de saldo não foram processadas: veja as mensagens.";

} // namespace vorn::msg
