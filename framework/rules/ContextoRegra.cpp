/*
 * Keeps named values in a map ordered without regard to ASCII case, so a rule finds a value
 * however it spells the name.
 */
#include "framework/rules/ContextoRegra.h"

#include <algorithm>
#include <cctype>

namespace fw {

bool ContextoMapa::MenorSemCaixa::operator()(std::string_view a, std::string_view b) const {
    // The cast matters because toupper is undefined for a negative char. "Valor" and "VALOR" order
    // as equal, so they share one entry.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
    });
}

void ContextoMapa::Set(std::string_view nome, Variant valor) {
    auto it = valores_.find(nome);
    if (it == valores_.end())
        valores_.emplace(std::string(nome), std::move(valor));
    else
        it->second = std::move(valor);
}

std::optional<Variant> ContextoMapa::ValorCampo(std::string_view nome) const {
    auto it = valores_.find(nome);
    if (it == valores_.end()) return std::nullopt;
    return it->second;
}

} // namespace fw
