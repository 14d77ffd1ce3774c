#pragma once
// A named popup menu of a form: items with a caption and the name of the action they run, separators and
// submenus. A popup can be filled from a branch of the main menu.

#include "framework/dm/MenuPrincipal.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct ItemPopup {
    std::string caption;
    // The action the item runs, by name; empty for a separator or a submenu.
    std::string acao;
    bool separador = false;
    std::vector<ItemPopup> itens;
};

class TnPopupMenu {
public:
    explicit TnPopupMenu(std::string nome) : nome_(std::move(nome)) {}

    const std::string& Nome() const { return nome_; }
    const std::vector<ItemPopup>& Itens() const { return itens_; }

    ItemPopup& Adicionar(std::string caption, std::string acao);
    void AdicionarSeparador();
    void Limpar() { itens_.clear(); }

    // Appends the node's actions (a separator before those that ask for one, the actions placed under an
    // action as its submenu) and then each child segment as a submenu captioned without its number. With
    // `incluir`, only the actions it accepts (and segments left empty are dropped).
    void CopiarDeMenu(const NoMenu& no, const std::function<bool(const AcaoMenu&)>& incluir = {});

    // {"nome", "itens": [{"caption", "acao"?, "separador"?, "itens"?}]}
    nlohmann::json ParaJson() const;

private:
    std::string nome_;
    std::vector<ItemPopup> itens_;
};

} // namespace fw
