/*
 * Accepts a reply as JSON or refuses it with ERespostaIlegivel. The content type is checked before
 * the body, so an HTML page is reported by its type and not as a syntax error.
 */
#include "framework/net/RespostaJson.h"

#include "framework/base/Json.h"
#include "framework/base/Texto.h"

#include <fmt/format.h>

namespace fw {

namespace {

// The type without its parameters, lower case, cut: it is the service's text.
std::string TipoSemParametrosJson(std::string_view tipoConteudo) {
    // Without a ";" find gives npos and substr keeps the whole text. "Application/JSON;
    // charset=utf-8" becomes "application/json".
    const auto tipo = MinusculaASCII(Trim(tipoConteudo.substr(0, tipoConteudo.find(';'))));
    return CortarUTF8(tipo, 60);
}

} // namespace

void ExigirTipoConteudoJson(std::string_view tipoConteudo) {
    const auto tipo = TipoSemParametrosJson(tipoConteudo);
    if (!tipo.empty() && tipo != "application/json" && !tipo.ends_with("+json"))
        throw ERespostaIlegivel(fmt::format("o tipo de conteúdo é {}, não JSON", tipo));
}

nlohmann::json LerJsonResposta(std::string_view tipoConteudo, std::string_view corpo) {
    ExigirTipoConteudoJson(tipoConteudo);
    if (Trim(corpo).empty()) throw ERespostaIlegivel("a resposta veio vazia");
    try {
        return LerJsonLimitado(corpo);
    } catch (const ENError& e) {
        // Changes the type of the error and keeps its text, so that callers can tell an unreadable
        // answer from other ENErrors.
        throw ERespostaIlegivel(e.what());
    }
}

nlohmann::json LerJsonResposta(const RespostaHttp& resposta) {
    return LerJsonResposta(resposta.Cabecalho("Content-Type"), resposta.corpo);
}

} // namespace fw
