#pragma once
// What the web API sends to describe a maintenance screen.

#include <nlohmann/json.hpp>
#include <string_view>

namespace fw {
class Sessao;
class TnDMClientDataSet;
} // namespace fw

namespace fw::web {

// GET /api/screens/{classe}: the state of the screen with its caption, key, fields ("camposDefinicao", each
// with its caption), field groups ("paginas"), details ("detalhes": classe, camposLigacao; "captionDetalhes":
// classe -> caption), tree, extra settings and form.
nlohmann::json DefinicaoTelaJson(Sessao& sessao, TnDMClientDataSet& tela, std::string_view tag);

} // namespace fw::web
