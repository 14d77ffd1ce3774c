#pragma once
// What a process's result screen (TelasResultado.h) adds to the web answers: its declaration beside the
// panel or the job's summary, and the style and rules of each row (and cell) on a page of a result it
// configured.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace fw {
class TnDMPowerParam;
}

namespace fw::web {

// Sets json["tela"] to the screen's declaration when the process has a screen.
void AcrescentarDeclaracaoTela(const TnDMPowerParam& processo, nlohmann::json& json);
// On a page of `resultado` (PaginaResultado, from `offset`): "estilos" (one name or null per row) and
// "estilosCelula" (per row, an object of field to style, or null) when the screen configured a grid over it
// with a style; "regrasLinha" (per row, {"editavel"?, "focavel"?, "expandivel"?: false} or null) when it
// refuses some rows an edit, the focus or their detail.
void AcrescentarEstilosTela(const TnDMPowerParam& processo, std::string_view resultado, std::size_t offset,
                            nlohmann::json& pagina);
// "bandas": the heading texts the screen puts above the grid of `resultado`, on a page with no document
// and no bands of its own.
void AcrescentarCabecalhoTela(const TnDMPowerParam& processo, std::string_view resultado,
                              nlohmann::json& pagina);

} // namespace fw::web
