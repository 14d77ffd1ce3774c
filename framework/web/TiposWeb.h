#pragma once
// What the web API's handlers see of an HTTP request and give back, without the HTTP library's types.

#include "framework/base/Erros.h"
#include "framework/base/Json.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw::web {

// An error that ends the call with its HTTP status and message: {"message": ...}.
class EWeb : public ENError {
public:
    EWeb(int status, std::string mensagem) : ENError(std::move(mensagem)), status_(status) {}
    int Status() const { return status_; }

private:
    int status_;
};

// A request body as JSON; raises EWeb 400 for text that is not JSON, deeper than kProfundidadeMaximaJson, or
// with a number beyond a double.
nlohmann::json LerCorpoJson(std::string_view texto);

struct PedidoWeb {
    std::string metodo;  // "GET", "POST", ...
    std::string caminho; // "/api/screens/TVornDMX/rows", decoded
    // The "{...}" segments of the route's pattern, in order.
    std::vector<std::string> partes;
    std::multimap<std::string, std::string> consulta;
    std::map<std::string, std::string> cabecalhos; // names in lower case
    std::string corpo;
    std::string tipoConteudo;
    // The peer's IP address as the connection shows it.
    std::string enderecoCliente;

    // The body as JSON, parsed once per request (the company check and the handler share it); an empty body
    // is an empty object. Raises EWeb 400 as LerCorpoJson does.
    const nlohmann::json& Json() const;
    std::optional<std::string> Consulta(std::string_view nome) const;
    // Raises EWeb 400 when the value is there but is not a whole number.
    std::optional<std::int64_t> ConsultaInteiro(std::string_view nome) const;
    std::string Cabecalho(std::string_view nomeMinusculo) const;

private:
    mutable std::optional<nlohmann::json> json_;
};

// Puts the next part of a body into `parte` (empty on each call); false once that was the last part.
using PartesCorpoWeb = std::function<bool(std::string& parte)>;

struct RespostaWeb {
    int status = 200;
    // Sent as application/json when `corpo` is empty.
    nlohmann::json json = nlohmann::json::object();
    // A raw body (a file, CSV ...) with its type; `nomeArquivo` makes it a download.
    std::string corpo;
    std::string tipoConteudo;
    std::string nomeArquivo;
    // Instead of `corpo`: a body sent in parts as they are made, after the handler returned. On a session's
    // route each part is made under the session's lock and with the session current, as the handler was.
    PartesCorpoWeb partes;

    static RespostaWeb Json(nlohmann::json json, int status = 200);
    static RespostaWeb Arquivo(std::string corpo, std::string tipoConteudo, std::string nomeArquivo);
    static RespostaWeb ArquivoEmPartes(PartesCorpoWeb partes, std::string tipoConteudo,
                                       std::string nomeArquivo);
};

// ---- Values the client sends ----
// One reader for every value of a body, of a web method's arguments or of a process's parameters: a value of
// another kind (an object where a number is expected, a list where a text is ...) or a number its type cannot
// hold raises EWeb 400 naming it; a missing or null value is std::nullopt.
// T: std::string, bool, int, std::int64_t or double.
template <class T> std::optional<T> ValorJson(const nlohmann::json* valor, std::string_view nome);

// A member of a JSON object (nullptr when missing or null); raises EWeb 400 when `objeto` is not an object.
const nlohmann::json* MembroJson(const nlohmann::json& objeto, std::string_view nome);
// A member that must be a JSON object (nullptr when missing or null).
const nlohmann::json* ObjetoJsonMembro(const nlohmann::json& objeto, std::string_view nome);

// A web method's argument: the member `nome` when the arguments are an object, the item `posicao` when they
// are a list, or the arguments themselves when they are a single value and this is the first one. Web methods
// receive form values, so a number is also read as its text and a text holding a whole number as that
// number; anything else of another kind raises EWeb 400 naming the argument.
template <class T>
std::optional<T> ArgumentoJson(const nlohmann::json& argumentos, std::string_view nome,
                               std::size_t posicao = 0);

// Body members read as ValorJson does; the required ones raise EWeb 400 naming the missing member.
std::string TextoJson(const nlohmann::json& objeto, std::string_view nome);
std::optional<std::string> TextoJsonOpcional(const nlohmann::json& objeto, std::string_view nome);
std::int64_t InteiroJson(const nlohmann::json& objeto, std::string_view nome);
std::optional<std::int64_t> InteiroJsonOpcional(const nlohmann::json& objeto, std::string_view nome);
// The object itself, raising EWeb 400 when the body is not a JSON object.
const nlohmann::json& ObjetoJson(const nlohmann::json& corpo);

} // namespace fw::web
