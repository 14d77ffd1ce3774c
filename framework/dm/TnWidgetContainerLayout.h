#pragma once
// A dashboard area of widgets: each item a named card whose texts are set by key ("Title", "Value",
// "Subtitle", ...) and shown by the client as it knows the kind. A value card is an item of kind
// "ValueCard" with a title, a value and optionally a colour.

#include "framework/dm/TnControle.h"

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnWidgetItem {
public:
    TnWidgetItem(std::string nome, std::string tipo) : nome_(std::move(nome)), tipo_(std::move(tipo)) {}

    const std::string& Nome() const { return nome_; }
    const std::string& Tipo() const { return tipo_; }
    // Keys ignore ASCII case; the first spelling is kept. Returns the item for chaining.
    TnWidgetItem& SetDef(std::string_view chave, std::string texto);
    // Empty when not set.
    const std::string& Def(std::string_view chave) const;
    void SetCor(std::uint32_t rgb) { cor_ = rgb & 0xFFFFFFu; }
    std::optional<std::uint32_t> Cor() const { return cor_; }

    // {"nome", "tipo", "defs": {chave: texto}, "cor"?}
    nlohmann::json ParaJson() const;

private:
    std::string nome_;
    std::string tipo_;
    std::vector<std::pair<std::string, std::string>> defs_;
    std::optional<std::uint32_t> cor_;
};

class TnWidgetContainerLayout : public TnControle {
public:
    explicit TnWidgetContainerLayout(std::string nome);

    // The named item, created (a plain "Widget") when missing.
    TnWidgetItem& Item(std::string_view nome);
    TnWidgetItem* AcharItem(std::string_view nome);
    // A value card with its title and value; an existing item of that name is replaced.
    TnWidgetItem& CriarValueCard(std::string nome, std::string titulo, std::string valor);
    void RemoverItem(std::string_view nome);
    const std::vector<TnWidgetItem>& Itens() const { return itens_; }

protected:
    void CompletarJson(nlohmann::json& json) const override;

private:
    std::vector<TnWidgetItem> itens_;
};

} // namespace fw
