/*
 * Builds a popup's item tree, by hand or from a branch of the main menu, and turns it into JSON.
 * CopiarDeMenu runs through CopiarNo, which recurses over child segments, and CopiarAcoes, which
 * recurses over actions placed under another action. Both append to the list they receive, so a
 * second copy without Limpar adds to the first.
 */
#include "framework/dm/TnPopupMenu.h"

#include "framework/base/Hash.h"

#include <set>

namespace fw {

ItemPopup& TnPopupMenu::Adicionar(std::string caption, std::string acao) {
    // The reference points into the vector, so a later addition that makes it grow invalidates it.
    return itens_.emplace_back(ItemPopup{.caption = std::move(caption), .acao = std::move(acao)});
}

void TnPopupMenu::AdicionarSeparador() {
    itens_.push_back(ItemPopup{.separador = true});
}

namespace {

// `caminho` holds the actions being expanded, so that a ring of parents ends.
using Filtro = std::function<bool(const AcaoMenu&)>;

void CopiarAcoes(const NoMenu& no, const std::vector<AcaoMenu>& acoes, std::vector<ItemPopup>& destino,
                 std::set<std::uint32_t>& caminho, const Filtro& incluir) {
    for (const auto& acao : acoes) {
        if (incluir && !incluir(acao)) continue;
        // No separator is put at the head of a list, where it would divide nothing.
        if (acao.separador && !destino.empty()) destino.push_back(ItemPopup{.separador = true});
        auto& item = destino.emplace_back(ItemPopup{.caption = acao.caption, .acao = acao.nome});
        const auto hash = GetHashComp(acao.nome);
        const auto filhas = no.subAcoes.find(hash);
        // The insert fails for an action already being expanded: with A under B and B under A, the
        // inner A is listed without a submenu. The erase afterwards lets the same action expand
        // again elsewhere. The reference `item` stays valid because the recursion grows
        // item.itens, not destino.
        if (filhas != no.subAcoes.end() && caminho.insert(hash).second) {
            CopiarAcoes(no, filhas->second, item.itens, caminho, incluir);
            caminho.erase(hash);
        }
    }
}

void CopiarNo(const NoMenu& no, std::vector<ItemPopup>& destino, const Filtro& incluir) {
    std::set<std::uint32_t> caminho;
    CopiarAcoes(no, no.acoes, destino, caminho, incluir);
    for (const auto& filho : no.filhos) {
        ItemPopup submenu{.caption = NomeSegmento(filho.segmento)};
        CopiarNo(filho, submenu.itens, incluir);
        if (!submenu.itens.empty()) destino.push_back(std::move(submenu));
    }
}

nlohmann::json ItensParaJson(const std::vector<ItemPopup>& itens) {
    auto lista = nlohmann::json::array();
    for (const auto& item : itens) {
        if (item.separador) {
            lista.push_back({{"separador", true}});
            continue;
        }
        nlohmann::json json{{"caption", item.caption}};
        if (!item.acao.empty()) json["acao"] = item.acao;
        if (!item.itens.empty()) json["itens"] = ItensParaJson(item.itens);
        lista.push_back(std::move(json));
    }
    return lista;
}

} // namespace

void TnPopupMenu::CopiarDeMenu(const NoMenu& no, const std::function<bool(const AcaoMenu&)>& incluir) {
    CopiarNo(no, itens_, incluir);
}

nlohmann::json TnPopupMenu::ParaJson() const {
    return {{"nome", nome_}, {"itens", ItensParaJson(itens_)}};
}

} // namespace fw
