/*
 * Gives the method names as sent on the request line and looks up reply headers by name, ignoring
 * case.
 */
#include "framework/net/TiposHttp.h"

#include "framework/base/Texto.h"

namespace fw {

std::string_view NomeMetodo(MetodoHttp metodo) {
    switch (metodo) {
    case MetodoHttp::Get:
        return "GET";
    case MetodoHttp::Post:
        return "POST";
    case MetodoHttp::Put:
        return "PUT";
    case MetodoHttp::Patch:
        return "PATCH";
    case MetodoHttp::Delete:
        return "DELETE";
    }
    // Reached only by a value cast from outside the enum; the switch covers each declared method.
    return "GET";
}

std::string RespostaHttp::Cabecalho(std::string_view nome) const {
    for (const auto& [n, v] : cabecalhos)
        if (MesmoTexto(n, nome)) return v;
    return {};
}

} // namespace fw
