#pragma once
// Messages of the bank reconciliation registers and their copy tools.

#include "framework/accounting/MensagensLctoCtb.h"

#include <string_view>

namespace vorn::msg {

using fw::msg::VornSContaDebCredNula;

// Statement lines.
inline constexpr std::string_view VornSTipoContaInvalidaConcBanc =
    "Conta contábil inválida! A conta contábil deve ser do tipo analítica!";
inline constexpr std::string_view VornSNaoPermitidoAlterarLctoBancImport =
    "Não é permitido alterar um lançamento bancário importado!";
inline constexpr std::string_view VornSChaveLctoCtbInvalidaLctoBanc =
    "Lançamento bancário conciliado deve informar o lançamento contábil!";
inline constexpr std::string_view VornSSeqLctoBancLimite =
    "Limite de 9999 lançamentos bancários por conta e dia atingido!";
inline constexpr std::string_view VornSValorLctoBancPositivo =
    "O valor do lançamento bancário não pode ser negativo: a natureza indica débito ou crédito!";

// Bank descriptions.
inline constexpr std::string_view VornSContaContrapartidaSintetica =
    "Conta contábil inválida!\n\rA conta contábil informada para contrapartida deve ser do tipo analítica!";
inline constexpr std::string_view VornSColchetesComplemento =
    "Atenção: Verifique se as variáveis utilizadas no complemento estão corretamente informadas entre "
    "colchetes [ ]";

// Bank accounts.
inline constexpr std::string_view VornSContaBancariaVinculada =
    "Esta conta bancária já está vinculada com a empresa {}!";
inline constexpr std::string_view VornSContaBancoSintetica =
    "Atenção, não devem ser informadas contas do tipo Sintética, apenas contas do tipo Analítica.";
inline constexpr std::string_view VornSContaCtbBancoRepetida =
    "Já existe um registro com a mesma Conta Contábil: conta bancária {} da empresa {}.";
inline constexpr std::string_view VornSSaldoBancoUnico =
    "Esta conta bancária já tem saldo inicial implantado!";

// Relations.
inline constexpr std::string_view VornSRelacaoExtratoRepetida =
    "Não é possível salvar: Um Relacionamento Extrato/Lançamento com esses dados já está cadastrado!";

// Investments.
inline constexpr std::string_view VornSInvestimentoVinculado =
    "Este tipo de Investimento já está vinculado a esta Conta Bancária!";
inline constexpr std::string_view VornSCfgInvestimentoRepetida =
    "Já existe uma configuração cadastrada para esta conta contábil e tipo de movimento, verifique!";

} // namespace vorn::msg
