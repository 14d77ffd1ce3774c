#pragma once
// The styles every grid shares, by name: a row changed and not saved, a highlighted row, a label row, a
// total row, an alert, an emphasis and the alert of a synthetic (summary) row. A content-style callback
// answers one of these names and the client paints it.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct EstiloGrid {
    std::string nome;
    std::uint32_t corFundo = 0xFFFFFF; // RGB
    std::uint32_t corFonte = 0x000000;
    bool negrito = false;
};

class nDMcxStyles {
public:
    static constexpr std::string_view Alterado = "Alterado";
    static constexpr std::string_view Destaque = "Destaque";
    static constexpr std::string_view Rotulo = "Rotulo";
    static constexpr std::string_view Total = "Total";
    static constexpr std::string_view Alerta = "Alerta";
    static constexpr std::string_view Enfase = "Enfase";
    static constexpr std::string_view AlertaSintetico = "AlertaSintetico";

    static const std::vector<EstiloGrid>& Todos();
    // nullptr when missing; ASCII case ignored.
    static const EstiloGrid* Achar(std::string_view nome);
    // [{"nome", "corFundo": "#RRGGBB", "corFonte", "negrito"}]
    static nlohmann::json ParaJson();
};

} // namespace fw
