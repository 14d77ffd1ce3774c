#include "core/cost_centre_budgets/FiltroOrcamento.h"

#include "framework/db/Filtros.h"
#include "framework/messages/Excecoes.h"

namespace vorn {

std::string FiltroSelecaoOrcamento(std::string_view coluna, std::string_view texto, std::string_view alias,
                                   std::vector<fw::Variant>& valores, bool numerico) {
    try {
        return fw::FiltroIntervaloVinculado(coluna, texto, valores,
                                            numerico ? fw::TipoFiltro::Numerico : fw::TipoFiltro::Texto);
    } catch (const fw::ENError& e) {
        throw fw::EnParam(std::string(alias), e.what());
    }
}

} // namespace vorn
