#pragma once
// The texts of the chart maintenance utilities. Texts with "{}" take the arguments the caller names, in
// order (formatted with fmt::runtime).

#include <string_view>

namespace vorn::msg {

inline constexpr std::string_view VornSDPTransformarPlanoEspConfima =
    "Deseja transformar o plano de contas padrão desta empresa em plano específico?";
inline constexpr std::string_view VornSDPLimparPlanoEspConfima =
    "Deseja realmente excluir o plano de contas desta empresa e todos os dados que dependem dele?";

// Transport and synchronisation of chart configurations: "{}" is the run's label ("Transporte" or
// "Sincronismo") or the statement's suffix ("DRE").
inline constexpr std::string_view VornSTSCfgAtencao =
    "Atenção! As configurações do plano de destino serão alteradas conforme o plano de origem.";
inline constexpr std::string_view VornSTSCfgConfirma = "Deseja realmente executar o {} das configurações?";
inline constexpr std::string_view VornSTSCfgPlanosIguais = "Plano de Origem e de Destino são iguais";
inline constexpr std::string_view VornSTSCfgPlanoSemDemCtb = "O plano de origem não tem {} configurada!";
inline constexpr std::string_view VornSTSCfgContasSemDemCtb =
    "Nenhuma conta do plano de origem está relacionada à {}!";
inline constexpr std::string_view VornSTSCfgDemCtbDiferente =
    "A {} do plano de destino é diferente da do plano de origem: nada foi transportado.";
inline constexpr std::string_view VornSTSCfgTransDemCtbIni = "Transportando a {}...";
inline constexpr std::string_view VornSTSCfgLimpaDemCtbDes = "Limpando a {} do plano de destino...";
inline constexpr std::string_view VornSTSCfgSincrDemCtbIni = "Sincronizando a {}...";
inline constexpr std::string_view VornSTSCfgDemCtbFim = "{} concluída! {} conta(s) alterada(s).";
inline constexpr std::string_view VornSTSCfgInconsDados = "{}: nenhuma conta do destino foi alterada.";

} // namespace vorn::msg
