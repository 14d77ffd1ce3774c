/*
 * Keeps a list of named widget items, each with texts by key and an optional colour, and writes
 * them into the control's JSON. Names and keys are found by a linear search that ignores case, and
 * the items stay in insertion order. Items live by value in one vector, so references and pointers
 * handed out hold only until it grows or loses an item.
 */
#include "framework/dm/TnWidgetContainerLayout.h"

#include "framework/base/Texto.h"

#include <algorithm>

namespace fw {

TnWidgetItem& TnWidgetItem::SetDef(std::string_view chave, std::string texto) {
    // Setting "Title" and then "TITLE" leaves one entry, spelled "Title", with the second text.
    auto it =
        std::find_if(defs_.begin(), defs_.end(), [&](const auto& d) { return MesmoTexto(d.first, chave); });
    if (it == defs_.end())
        defs_.emplace_back(std::string(chave), std::move(texto));
    else
        it->second = std::move(texto);
    return *this;
}

const std::string& TnWidgetItem::Def(std::string_view chave) const {
    // A static empty string gives the missing case something that outlives the call, as the result
    // is a reference.
    static const std::string vazio;
    auto it =
        std::find_if(defs_.begin(), defs_.end(), [&](const auto& d) { return MesmoTexto(d.first, chave); });
    return it == defs_.end() ? vazio : it->second;
}

nlohmann::json TnWidgetItem::ParaJson() const {
    auto defs = nlohmann::json::object();
    for (const auto& [chave, texto] : defs_)
        defs[chave] = texto;
    nlohmann::json json{{"nome", nome_}, {"tipo", tipo_}, {"defs", std::move(defs)}};
    if (cor_) json["cor"] = CorParaTexto(*cor_);
    return json;
}

TnWidgetContainerLayout::TnWidgetContainerLayout(std::string nome)
    : TnControle("WidgetContainer", std::move(nome)) {}

TnWidgetItem* TnWidgetContainerLayout::AcharItem(std::string_view nome) {
    auto it =
        std::find_if(itens_.begin(), itens_.end(), [&](const auto& i) { return MesmoTexto(i.Nome(), nome); });
    return it == itens_.end() ? nullptr : &*it;
}

TnWidgetItem& TnWidgetContainerLayout::Item(std::string_view nome) {
    if (auto* item = AcharItem(nome)) return *item;
    return itens_.emplace_back(std::string(nome), "Widget");
}

TnWidgetItem& TnWidgetContainerLayout::CriarValueCard(std::string nome, std::string titulo,
                                                      std::string valor) {
    TnWidgetItem card(std::move(nome), "ValueCard");
    card.SetDef("Title", std::move(titulo)).SetDef("Value", std::move(valor));
    // The whole item is assigned, so its position stays but its old colour, kind and other keys
    // are lost. The name is read from `card` because `nome` was already moved from.
    if (auto* existente = AcharItem(card.Nome())) return *existente = std::move(card);
    return itens_.emplace_back(std::move(card));
}

void TnWidgetContainerLayout::RemoverItem(std::string_view nome) {
    // An unknown name removes nothing.
    std::erase_if(itens_, [&](const TnWidgetItem& i) { return MesmoTexto(i.Nome(), nome); });
}

void TnWidgetContainerLayout::CompletarJson(nlohmann::json& json) const {
    auto itens = nlohmann::json::array();
    for (const auto& item : itens_)
        itens.push_back(item.ParaJson());
    json["itens"] = std::move(itens);
}

} // namespace fw
