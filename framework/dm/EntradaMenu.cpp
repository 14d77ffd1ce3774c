/*
 * Turns declared menu entries into a generator that adds actions to a list according to the
 * modules installed. AcoesDasEntradas captures its data by value, so the generator can run later,
 * for whatever module set it is given.
 */
#include "framework/dm/EntradaMenu.h"

#include "framework/dm/TnActionList.h"

#include <algorithm>
#include <utility>

namespace fw {

EntradaMenu EntradaConsulta(EntradaMenu entrada) {
    entrada.criarMenu = false;
    entrada.controlaDireito = false;
    return entrada;
}

// False for an empty `modulos`, so in AcoesDasEntradas an entry with no modules is never added,
// while an empty `ausentes` excludes nothing.
bool RodaAlgum(const std::set<ModuloSistema>& modulos, const std::set<int>& instalados) {
    return std::ranges::any_of(modulos,
                               [&](ModuloSistema m) { return instalados.contains(static_cast<int>(m)); });
}

GeradorAcoes AcoesDasEntradas(std::vector<EntradaMenu> entradas, std::string classe,
                              std::string verificaSelecao) {
    if (entradas.empty()) return {};
    // The entries share one action name: class TVornDMIdioma gives actTVornDMIdioma.
    return
        [entradas = std::move(entradas), nome = "act" + classe,
         verificaSelecao = std::move(verificaSelecao)](ListaAcoes& lista, const std::set<int>& instalados) {
            for (const auto& e : entradas) {
                if (!RodaAlgum(e.modulos, instalados) || RodaAlgum(e.ausentes, instalados)) continue;
                // An installed module from semSelecaoCom clears the selection even over the
                // entry's own; otherwise the entry's verificaSelecao wins when set, even if empty,
                // and the argument is the fallback.
                const auto selecao = RodaAlgum(e.semSelecaoCom, instalados)
                                         ? std::string()
                                         : e.verificaSelecao.value_or(verificaSelecao);
                lista.push_back({.categoria = e.categoria,
                                 .caption = e.caption,
                                 .nome = nome,
                                 .verificaSelecao = selecao,
                                 .classeAreaTrabalho = e.classeAreaTrabalho,
                                 .classeWizard = e.classeWizard,
                                 .ordem = e.ordem,
                                 .hashPai = e.acaoPai.empty() ? 0 : TnActionList::GetHashComp(e.acaoPai),
                                 .separador = e.separador,
                                 .criarMenu = e.criarMenu,
                                 .criarHTTP = e.criarHTTP,
                                 .controlaDireito = e.controlaDireito,
                                 .atalho = e.atalho});
            }
        };
}

} // namespace fw
