#include "core/cost_centre_budgets/FiltroOrcamento.h"

#include "framework/db/Filtros.h"
#include "framework/messages/Excecoes.h"

#include <fmt/format.h>

#include <charconv>

namespace vorn {
namespace {

fw::Variant ValorFiltroOrcamento(const std::string& codigo, bool numerico) {
    if (!numerico) return fw::Variant(codigo);
    std::int64_t v = 0;
    std::from_chars(codigo.data(), codigo.data() + codigo.size(), v);
    return fw::Variant(v);
}

} // namespace

std::string FiltroSelecaoOrcamento(std::string_view coluna, std::string_view texto, std::string_view alias,
                                   std::vector<fw::Variant>& valores, bool numerico) {
    std::vector<std::pair<std::string, std::string>> itens;
    try {
        itens = fw::ParseIntervalo(texto, numerico ? fw::TipoFiltro::Numerico : fw::TipoFiltro::Texto);
    } catch (const fw::ENError& e) {
        throw fw::EnParam(std::string(alias), e.what());
    }
    if (itens.empty()) return {};
    const auto nome = [&] { return fmt::format(":pFiltro{}", valores.size()); };
    std::vector<std::string> partes;
    for (const auto& [de, ate] : itens) {
        if (de == ate) {
            partes.push_back(fmt::format("{} = {}", coluna, nome()));
            valores.push_back(ValorFiltroOrcamento(de, numerico));
        } else {
            const auto inicio = nome();
            valores.push_back(ValorFiltroOrcamento(de, numerico));
            partes.push_back(fmt::format("{} between {} and {}", coluna, inicio, nome()));
            valores.push_back(ValorFiltroOrcamento(ate, numerico));
        }
    }
    return fmt::format(" and ({})", fmt::join(partes, " or "));
}

} // namespace vorn
