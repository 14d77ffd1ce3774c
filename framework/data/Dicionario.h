#pragma once
// The data dictionary: named field definitions that dataset fields and panel items take by name
// ("CODIGOEMPRESA", "DICSIMNAO", ...). Names ignore ASCII case. The framework's own entries are present from
// the first use; units add theirs while loading, before sessions start reading.

#include "framework/data/TnFieldDefinicao.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

// Adds an entry; a name already taken raises ENError, so a reference from GetDefinicao stays valid for the
// life of the process.
void RegistrarDefinicao(std::string_view nome, TnFieldDefinicao definicao);

// Raises ENError naming an unknown entry.
const TnFieldDefinicao& GetDefinicao(std::string_view nome);
std::optional<TnFieldDefinicao> AcharDefinicao(std::string_view nome);

// The (caption, valor) pairs of a named value list, e.g. "TIPOINVESTIMENTO" or "ORIGEMDADO"; raises
// ENError when the entry is unknown or has no value list.
std::vector<std::pair<std::string, std::string>> PegarNomeValores(std::string_view lista);

} // namespace fw
