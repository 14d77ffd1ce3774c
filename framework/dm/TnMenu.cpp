#include "framework/dm/TnMenu.h"

#include "framework/base/Texto.h"

#include <algorithm>

namespace fw {

TnMenu::TnMenu() = default;

TnMenu::TnMenu(TnMenu* pai, bool grupo, std::string caption, std::string classe, std::string imagem,
               int indice)
    : pai_(pai), grupo_(grupo), caption_(std::move(caption)), classe_(std::move(classe)),
      imagem_(std::move(imagem)), indice_(indice) {}

TnMenu& TnMenu::Raiz() {
    TnMenu* no = this;
    while (no->pai_)
        no = no->pai_;
    return *no;
}

TnMenu& TnMenu::Anexar(bool grupo, std::string caption, std::string classe, std::string imagem, int indice) {
    itens_.push_back(std::unique_ptr<TnMenu>(
        new TnMenu(this, grupo, std::move(caption), std::move(classe), std::move(imagem), indice)));
    return *itens_.back();
}

TnMenu& TnMenu::Add(std::string caption, std::string classe, std::string imagem, int indice) {
    return Raiz().Anexar(true, std::move(caption), std::move(classe), std::move(imagem), indice);
}

TnMenu& TnMenu::AddItem(std::string caption, std::string classe, std::string imagem) {
    TnMenu& dono = EhRaiz() || grupo_ ? *this : *pai_;
    return dono.Anexar(false, std::move(caption), std::move(classe), std::move(imagem), 0);
}

void TnMenu::OrdenarItens() {
    std::stable_sort(itens_.begin(), itens_.end(), [](const auto& a, const auto& b) {
        return CompareTextBR(a->caption_, b->caption_) < 0;
    });
}

void TnMenu::RetirarItens(const std::function<bool(const TnMenu&)>& retirar) {
    std::erase_if(itens_, [&](const auto& item) { return retirar(*item); });
    for (auto& item : itens_)
        item->RetirarItens(retirar);
    std::erase_if(itens_, [](const auto& item) {
        return item->grupo_ && item->itens_.empty() && item->classe_.empty();
    });
}

std::size_t TnMenu::ContarItensComClasse() const {
    std::size_t total = 0;
    for (const auto& item : itens_)
        total += (item->classe_.empty() ? 0 : 1) + item->ContarItensComClasse();
    return total;
}

nlohmann::json TnMenu::ParaJson() const {
    auto itens = nlohmann::json::array();
    for (const auto& item : itens_)
        itens.push_back(item->ParaJson());
    return {{"caption", caption_}, {"classe", classe_}, {"imagem", imagem_},
            {"indice", indice_},   {"grupo", grupo_},   {"itens", std::move(itens)}};
}

} // namespace fw
