/*
 * Combines one framework menu generator per entry into a single generator, which runs them in
 * entry order on the same action list.
 */
#include "configuration/cost_centres_languages/MenusCentroCusto.h"

#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/TnActionList.h"

#include <utility>

namespace vorn {

fw::GeradorAcoes AcoesCentroCusto(std::string classe, std::string verificaSelecao,
                                  std::vector<EntradaMenuCentroCusto> entradas) {
    std::vector<fw::GeradorAcoes> geradores;
    // The class and selection are copied on each pass because later entries need them too; only
    // the entry's own parts are moved.
    for (auto& e : entradas)
        geradores.push_back(
            fw::AcoesDoMenu(std::move(e.acao), verificaSelecao, classe, std::move(e.modulos)));
    return [geradores = std::move(geradores)](fw::ListaAcoes& acoes, const std::set<int>& modulos) {
        for (const auto& gerar : geradores)
            gerar(acoes, modulos);
    };
}

std::uint32_t HashAcaoPai(std::string_view nomeAcaoPai) {
    return fw::TnActionList::GetHashComp(nomeAcaoPai);
}

} // namespace vorn
