#include "framework/base/CelulaCsv.h"

#include <algorithm>

namespace fw {
namespace {

// A sign, digits and the thousands and decimal marks only, with at least one digit.
bool EhNumeroCsv(std::string_view texto) {
    if (!texto.empty() && (texto.front() == '-' || texto.front() == '+')) texto.remove_prefix(1);
    bool digito = false;
    for (const char c : texto) {
        if (c >= '0' && c <= '9')
            digito = true;
        else if (c != '.' && c != ',')
            return false;
    }
    return digito;
}

bool IniciaFormulaCsv(std::string_view texto) {
    if (texto.empty()) return false;
    switch (texto.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

} // namespace

std::string TextoSemFormulaCsv(std::string_view texto) {
    if (!IniciaFormulaCsv(texto) || EhNumeroCsv(texto)) return std::string(texto);
    return "'" + std::string(texto);
}

std::string CelulaCsv(std::string_view texto, char separador) {
    std::string celula;
    AcrescentarCelulaCsv(celula, texto, separador);
    return celula;
}

void AcrescentarCelulaCsv(std::string& destino, std::string_view texto, char separador) {
    const bool apostrofo = IniciaFormulaCsv(texto) && !EhNumeroCsv(texto);
    // A plain loop: find_first_of calls memchr over the four characters once per character of the cell.
    const bool cotar =
        std::any_of(texto.begin(), texto.end(),
                    [separador](char c) { return c == separador || c == '"' || c == '\r' || c == '\n'; }) ||
        (apostrofo && separador == '\'');
    if (!cotar) {
        if (apostrofo) destino += '\'';
        destino += texto;
        return;
    }
    destino += '"';
    if (apostrofo) destino += '\'';
    for (const char c : texto) {
        if (c == '"') destino += '"';
        destino += c;
    }
    destino += '"';
}

} // namespace fw
