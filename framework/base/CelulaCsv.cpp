#include "framework/base/CelulaCsv.h"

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
    const char especiais[] = {separador, '"', '\r', '\n'};
    const bool cotar =
        texto.find_first_of(std::string_view(especiais, sizeof especiais)) != std::string_view::npos ||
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
