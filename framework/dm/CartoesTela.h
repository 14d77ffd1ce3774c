#pragma once
// A row of cards under a screen's field list, declared by the screen: each card, named by its action and
// titled, opens a detail page of the screen (a registered class, its fields of the names in `camposLigacao`
// fed by the master's current row), made on its first opening. The screen adds the pages and an action per
// card (its action bar's button opening the same page) when it is built (AdicionarCartoes) and hands the web
// client the row with its extra settings (CartoesJson under "cartoes"), where the client shows those pages
// from the cards instead of tabs.

#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fw {

struct CartaoTela {
    std::string acao;
    std::string titulo;
    std::string classe;
    std::string camposLigacao;
    std::string captionAcao; // the action's caption when it differs from the title
};

// The cards and the shares of the height the field list and the card row take (the cards never less than
// `alturaMinimaCartoes` pixels).
struct CartoesTela {
    std::vector<CartaoTela> itens;
    int alturaCampos = 100;
    int alturaCartoes = 60;
    int alturaMinimaCartoes = 50;
};

// The cards' actions open their pages: no right of their own, as the screen itself was allowed.
inline void AdicionarCartoes(TnDMClientDataSet& tela, const CartoesTela& cartoes) {
    for (const auto& cartao : cartoes.itens) {
        tela.AddInfoDetalhe(cartao.classe, cartao.camposLigacao, {}, cartao.acao, cartao.titulo);
        auto& acao = tela.Acoes().AddAction(
            cartao.acao, cartao.captionAcao.empty() ? cartao.titulo : cartao.captionAcao,
            [&tela, nome = cartao.acao](TnAction&) { tela.DetalheDaPagina(nome); });
        acao.SetControlaDireito(false);
    }
}

// {"itens": [{"nome", "titulo"}], "alturaCampos", "alturaCartoes", "alturaMinimaCartoes"}; a card's name is
// that of the detail page it opens.
inline nlohmann::json CartoesJson(const CartoesTela& cartoes) {
    auto itens = nlohmann::json::array();
    for (const auto& cartao : cartoes.itens)
        itens.push_back({{"nome", cartao.acao}, {"titulo", cartao.titulo}});
    return {{"itens", std::move(itens)},
            {"alturaCampos", cartoes.alturaCampos},
            {"alturaCartoes", cartoes.alturaCartoes},
            {"alturaMinimaCartoes", cartoes.alturaMinimaCartoes}};
}

} // namespace fw
