/*
 * Numbers each placeholder by how many values are already held, then stores the value at that same
 * index.
 */
#include "framework/db/ListaParametros.h"

#include <fmt/format.h>

namespace fw {

void AcrescentarParametroNaLista(std::string& lista, std::string_view nome, std::vector<Variant>& valores,
                                 Variant valor) {
    fmt::format_to(std::back_inserter(lista), "{}:{}{}", lista.empty() ? "" : ", ", nome, valores.size());
    valores.push_back(std::move(valor));
}

} // namespace fw
