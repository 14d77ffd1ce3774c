/*
 * Builds the generator that turns the language screens' menu entries into actions. The returned
 * lambda owns the class name and entries, so it can run after the caller's are gone.
 */
#include "configuration/cost_centres_languages/AcoesIdioma.h"

#include <algorithm>
#include <utility>

namespace vorn {
namespace {

bool Algum(const std::set<int>& procurados, const std::set<int>& modulos) {
    return std::ranges::any_of(procurados, [&](int m) { return modulos.contains(m); });
}

} // namespace

fw::GeradorAcoes AcoesIdioma(std::string classe, std::vector<EntradaMenuIdioma> entradas) {
    return [classe = std::move(classe), entradas = std::move(entradas)](fw::ListaAcoes& acoes,
                                                                        const std::set<int>& modulos) {
        for (const auto& e : entradas) {
            // Exclusion wins: with modulos {1} and ausentes {3}, an installation running 1 and 3
            // gets no action. An empty modulos never matches.
            if (!Algum(e.modulos, modulos) || Algum(e.ausentes, modulos)) continue;
            acoes.push_back({.categoria = e.categoria,
                             .caption = e.caption,
                             .nome = "act" + classe,
                             .ordem = e.ordem,
                             .controlaDireito = e.controlaDireito});
        }
    };
}

} // namespace vorn
