/*
 * Builds the message for a refused date: the text is trimmed, tested for an ISO shape by its
 * digits and dashes alone, then either turned to day/month/year or kept in its own order, with a
 * cap on its length.
 */
#include "framework/base/DataInvalida.h"

#include "framework/base/Texto.h"

#include <fmt/format.h>

namespace fw {

namespace {

// Has no bounds check of its own: EhTextoISO tests for ten bytes first, and && stops there on
// shorter text.
bool Digitos(std::string_view texto, std::size_t de, std::size_t n) {
    for (std::size_t i = de; i < de + n; ++i)
        if (texto[i] < '0' || texto[i] > '9') return false;
    return true;
}

bool EhTextoISO(std::string_view texto) {
    return texto.size() >= 10 && Digitos(texto, 0, 4) && texto[4] == '-' && Digitos(texto, 5, 2) &&
           texto[7] == '-' && Digitos(texto, 8, 2);
}

} // namespace

std::string MensagemDataInvalida(std::string_view texto) {
    const std::string limpo = Trim(texto);
    const std::string_view t = limpo;
    if (EhTextoISO(t))
        return fmt::format("Data inválida: {}/{}/{}{}", t.substr(8, 2), t.substr(5, 2), t.substr(0, 4),
                           CortarUTF8(t.substr(10), 20));
    return "Data inválida: " + CortarUTF8(t, 40);
}

} // namespace fw
