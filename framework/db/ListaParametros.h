#pragma once
// A list of values bound into a statement: only their placeholders enter the text.

#include "framework/base/Variant.h"

#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Appends ":<nome><k>" to `lista` (after ", " when it is not empty) and `valor` to `valores`, k being the
// value's place there: a name never repeats within one statement's values.
void AcrescentarParametroNaLista(std::string& lista, std::string_view nome, std::vector<Variant>& valores,
                                 Variant valor);

// "coluna IN (:<nome>k, ...)" with one bound value per item; "1 = 0" when there are none.
template <std::ranges::input_range Itens>
std::string CondicaoNaLista(std::string_view coluna, std::string_view nome, const Itens& itens,
                            std::vector<Variant>& valores) {
    std::string lista;
    for (const auto& item : itens)
        AcrescentarParametroNaLista(lista, nome, valores, Variant(item));
    if (lista.empty()) return "1 = 0";
    std::string condicao(coluna);
    condicao += " IN (";
    condicao += lista;
    condicao += ')';
    return condicao;
}

} // namespace fw
