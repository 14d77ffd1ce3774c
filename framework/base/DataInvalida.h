#pragma once
// The refusal of a date a user gave, told as users write dates.

#include "framework/base/Texto.h"

#include <string>
#include <string_view>

namespace fw {

// "Data inválida: 32/13/2026": an ISO text ("2026-13-32") is turned round, any other text kept as given.
inline std::string MensagemDataInvalida(std::string_view texto) {
    const std::string limpo = Trim(texto);
    const std::string_view t = limpo;
    const auto digitos = [&](std::size_t de, std::size_t n) {
        for (std::size_t i = de; i < de + n; ++i)
            if (t[i] < '0' || t[i] > '9') return false;
        return true;
    };
    const bool iso =
        t.size() >= 10 && digitos(0, 4) && t[4] == '-' && digitos(5, 2) && t[7] == '-' && digitos(8, 2);
    if (!iso) return "Data inválida: " + CortarUTF8(t, 40);
    return "Data inválida: " + std::string(t.substr(8, 2)) + "/" + std::string(t.substr(5, 2)) + "/" +
           std::string(t.substr(0, 4)) + CortarUTF8(t.substr(10), 20);
}

} // namespace fw
