/*
 * Fills an action list with the standard dataset commands, each a closure over a reference to the
 * dataset or screen, and switches chosen actions on or off. An ordinal is first turned into its
 * action name, so both ways of naming an action reach the same lookup.
 */
#include "framework/dm/AcoesDataSet.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <fmt/format.h>

namespace fw {

namespace {

void Adicionar(TnActionList& lista, std::string_view nome, std::string caption, std::function<void()> fazer) {
    lista.AddAction(std::string(nome), std::move(caption),
                    [fazer = std::move(fazer)](TnAction&) { fazer(); });
}

// Edit, post, cancel and refresh have no ordinal here and are reached by name.
std::string NomeDaAcao(const AcaoDataSet& acao) {
    if (const auto* nome = std::get_if<std::string>(&acao)) return *nome;
    switch (std::get<int>(acao)) {
    case 0:
        return std::string(kActDataSetInsert);
    case 1:
        return std::string(kActDataSetDelete);
    default:
        throw ENError(fmt::format("Ação de dataset desconhecida: ordinal {}", std::get<int>(acao)));
    }
}

} // namespace

void CriarAcoesDataSet(TnActionList& lista, TnClientDataSet& ds, std::function<void()> atualizar) {
    Adicionar(lista, kActDataSetInsert, "Incluir", [&ds] { ds.Append(); });
    Adicionar(lista, kActDataSetEdit, "Alterar", [&ds] { ds.Edit(); });
    Adicionar(lista, kActDataSetDelete, "Excluir", [&ds] { ds.Delete(); });
    Adicionar(lista, kActDataSetPost, "Gravar", [&ds] { ds.Post(); });
    Adicionar(lista, kActDataSetCancel, "Cancelar", [&ds] { ds.Cancel(); });
    if (atualizar) Adicionar(lista, kActDataSetRefresh, "Atualizar", std::move(atualizar));
}

// Passes the screen's Refresh as the callback, so this overload does add actDataSetRefresh.
void CriarAcoesDataSet(TnActionList& lista, TnDMClientDataSet& tela) {
    CriarAcoesDataSet(lista, tela.CDS(), [&tela] { tela.Refresh(); });
}

void HabilitaDesabilitaActions(TnActionList& lista, const std::vector<AcaoDataSet>& acoes, bool habilitar) {
    // Every target is resolved before the first SetEnabled: with {0, 7}, the 7 raises while the
    // insert action is still unchanged.
    std::vector<TnAction*> alvos;
    for (const auto& acao : acoes)
        alvos.push_back(&lista.Action(NomeDaAcao(acao)));
    for (auto* alvo : alvos)
        alvo->SetEnabled(habilitar);
}

} // namespace fw
