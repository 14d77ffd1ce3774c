#pragma once
// Texts of the user posting-window process; {} take the company code and name, or one establishment text.

namespace vorn::msg {

inline constexpr const char* VornSDefLimitesEmpNaoConfigurada =
    "Empresa {} - {}: não possui configuração contábil com exercício social";
inline constexpr const char* VornSDefLimitesDatasForaintervalo =
    "Empresa {} - {}: o período informado está fora do exercício social";
inline constexpr const char* PraelSDefLimitesNaoConfigurados = "Estabelecimento sem configuração: {}";
inline constexpr const char* DrubSDefLimitesNaoConfigurados = "Estabelecimento sem configuração: {}";
inline constexpr const char* VornSDefLimitesDatasInvalidas = "Datas inválidas";
inline constexpr const char* VornSDefLimitesFalhou = "Não foi possível definir os limites: {}";

} // namespace vorn::msg
