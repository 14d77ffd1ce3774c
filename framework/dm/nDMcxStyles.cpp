#include "framework/dm/nDMcxStyles.h"

#include "framework/base/Texto.h"
#include "framework/dm/TnControle.h"

#include <algorithm>

namespace fw {

const std::vector<EstiloGrid>& nDMcxStyles::Todos() {
    // Built on the first call and kept until the program ends. Values are positional: name,
    // background, font colour, bold; swapping the two colours would still compile.
    static const std::vector<EstiloGrid> estilos{
        {std::string(Alterado), 0xFFF4C2, 0x000000, false},
        {std::string(Destaque), 0xCDE4FF, 0x000000, false},
        {std::string(Rotulo), 0xF0F0F0, 0x404040, true},
        {std::string(Total), 0xE2E2E2, 0x000000, true},
        {std::string(Alerta), 0xFFFFFF, 0xC00000, false},
        {std::string(Enfase), 0xFFFFFF, 0x003399, true},
        {std::string(AlertaSintetico), 0xFFE0E0, 0xC00000, true},
    };
    return estilos;
}

const EstiloGrid* nDMcxStyles::Achar(std::string_view nome) {
    const auto& todos = Todos();
    auto it = std::find_if(todos.begin(), todos.end(),
                           [&](const EstiloGrid& e) { return MesmoTexto(e.nome, nome); });
    // Points into the static table, so the caller may keep the pointer but must not free it.
    return it == todos.end() ? nullptr : &*it;
}

nlohmann::json nDMcxStyles::ParaJson() {
    auto lista = nlohmann::json::array();
    // Colours leave as text, so 0xCDE4FF is sent as "#CDE4FF"; the list keeps the table's order.
    for (const auto& e : Todos())
        lista.push_back({{"nome", e.nome},
                         {"corFundo", CorParaTexto(e.corFundo)},
                         {"corFonte", CorParaTexto(e.corFonte)},
                         {"negrito", e.negrito}});
    return lista;
}

} // namespace fw
