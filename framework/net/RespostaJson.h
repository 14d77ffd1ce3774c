#pragma once
// Reading an outside service's answer as the JSON it speaks, strictly: an answer of another format, a
// body that is not JSON or nests deeper than kProfundidadeMaximaJson is a failure of the call, never an
// empty result.

#include "framework/base/Erros.h"
#include "framework/net/TiposHttp.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace fw {

// An answer that is not the JSON the service speaks; the text says why ("o tipo de conteúdo é text/html,
// não JSON").
class ERespostaIlegivel : public ENError {
public:
    using ENError::ENError;
};

// Raises ERespostaIlegivel unless the Content-Type names JSON: application/json or a type ending in
// "+json", any parameters. An empty one is taken as JSON: the body still has to parse.
void ExigirTipoConteudoJson(std::string_view tipoConteudo);

// The body parsed as the JSON library reads it. Raises ERespostaIlegivel for a content type that is not
// JSON, an empty body, malformed JSON or nesting deeper than kProfundidadeMaximaJson.
nlohmann::json LerJsonResposta(std::string_view tipoConteudo, std::string_view corpo);
nlohmann::json LerJsonResposta(const RespostaHttp& resposta);

} // namespace fw
