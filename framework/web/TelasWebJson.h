#pragma once
// What the web API sends to describe a maintenance screen.

#include <nlohmann/json.hpp>
#include <string_view>

namespace fw {
class Sessao;
class TnDMClientDataSet;
class TnField;
struct TnFieldDefinicao;
} // namespace fw

namespace fw::web {

// GET /api/screens/{classe}: the state of the screen with its caption, key, fields ("camposDefinicao", each
// with its caption), field groups ("paginas"), details ("detalhes": classe, camposLigacao; "captionDetalhes":
// classe -> caption), tree, extra settings and form.
nlohmann::json DefinicaoTelaJson(Sessao& sessao, TnDMClientDataSet& tela, std::string_view tag);

// The session's screen of the class under the tag, as the calls on /api/screens/{classe}?tag= find it;
// opened now (the user's right to the class checked) when it is not open.
TnDMClientDataSet& TelaWebAberta(Sessao& sessao, std::string_view classe, std::string_view tag);
// Keeps a screen another module owns under its class and the tag, so that the calls of
// /api/screens/{classe}?tag= work on it; closing it there forgets it without freeing it. The owner closes
// it (FecharTelaWeb) before freeing it.
void EmprestarTelaWeb(Sessao& sessao, TnDMClientDataSet& tela, std::string_view tag);
// The session's screen of the class under the tag; nullptr when it is not open.
TnDMClientDataSet* TelaWebAchar(Sessao& sessao, std::string_view classe, std::string_view tag);
// Drops the screen's pending edits and frees it; false when it was not open.
bool FecharTelaWeb(Sessao& sessao, std::string_view classe, std::string_view tag);

// A field's value list as the browser reads it: [{"caption", "valor"}], empty without one.
nlohmann::json OpcoesCampoJson(const TnFieldDefinicao& def);

// Sets the field as the client sent it: a text as typed (through the field's text handling), numbers and
// booleans as values, null clears. Any refusal is an EnField naming the field.
void GravarValor(TnField& campo, const nlohmann::json& valor);

} // namespace fw::web
