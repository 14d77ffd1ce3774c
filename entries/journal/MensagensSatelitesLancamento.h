#pragma once
// Texts of the entry's satellite screens that tests compare.

namespace vorn::msg {

inline constexpr const char* LctoFiscalInvalido = "Informe um lançamento fiscal (LF) da empresa!";
inline constexpr const char* LctoSocietarioInvalido = "Informe um lançamento societário (LS) da empresa!";
inline constexpr const char* LctoQ100Inexistente = "O lançamento contábil não existe nesta empresa!";
inline constexpr const char* ContaBancariaQ100Obrigatoria =
    "Informe a conta bancária: a origem do recurso é uma conta bancária!";
inline constexpr const char* ContaBancariaQ100OutraEmpresa = "A conta bancária não pertence à empresa!";
inline constexpr const char* DataExtempAposInicioEscrituracao =
    "A data da ocorrência deve ser anterior à data de início da escrituração.";

} // namespace vorn::msg
