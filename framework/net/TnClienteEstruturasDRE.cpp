/*
 * Fetches the published structures and reduces each to a code, a description and its full JSON
 * text. Listar sends the request, ConteudoEstruturasDRE unwraps the inner document, and
 * CodigoEstruturaDRE and TextoEstruturaDRE read the first two members of each element. A reply
 * without the "data" list is an error, while unusable content further inside yields fewer
 * structures or none.
 */
#include "framework/net/TnClienteEstruturasDRE.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/net/TnApiRequest.h"
#include "framework/net/TnRecResponse.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>

namespace fw {
namespace {

using JsonOrdenadoEstruturasDRE = nlohmann::ordered_json;

constexpr std::size_t kTamanhoDescricaoEstruturaDRE = 50;

// Accepts an integer or a text holding one, and gives nullopt for the rest, which makes Listar
// skip the element.
std::optional<std::int64_t> CodigoEstruturaDRE(const JsonOrdenadoEstruturasDRE& valor) {
    std::int64_t codigo = 0;
    if (valor.is_number_integer()) {
        codigo = valor.get<std::int64_t>();
    } else if (valor.is_string()) {
        const auto texto = Trim(valor.get<std::string>());
        const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), codigo);
        // The whole text must be the number: "12" passes, but "12a" stops at the "a" and is
        // refused, as is "+5", since from_chars takes no plus sign.
        if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size()) return std::nullopt;
    } else {
        // A number written with a fraction, such as 7.0, is a float to the JSON library and ends
        // here too.
        return std::nullopt;
    }
    // The code travels in a small-integer column.
    if (codigo < -32768 || codigo > 32767) return std::nullopt;
    return codigo;
}

// Gives a description whatever the member's type: text as it is, null as empty, and other values
// as their JSON, so 15 becomes "15".
std::string TextoEstruturaDRE(const JsonOrdenadoEstruturasDRE& valor) {
    if (valor.is_string()) return valor.get<std::string>();
    if (valor.is_null()) return {};
    return valor.dump();
}

// "valor" of the first record: a JSON text, or the object itself.
std::optional<JsonOrdenadoEstruturasDRE> ConteudoEstruturasDRE(const JsonOrdenadoEstruturasDRE& doc,
                                                               const std::string& servico) {
    // A document that is not an object gets end() as well, so both cases fall into the same error.
    const auto it = doc.is_object() ? doc.find("data") : doc.end();
    if (it == doc.end() || !it->is_array())
        throw ENError(fmt::format("A resposta do serviço {} não traz a lista \"data\"", servico));
    if (it->empty() || !(*it)[0].is_object()) return std::nullopt;
    const auto& registro = (*it)[0];
    const auto valor = registro.find("valor");
    if (valor == registro.end() || valor->is_null()) return std::nullopt;
    if (!valor->is_string()) return *valor;
    // The false turns parse exceptions off; a malformed text comes back as a discarded value,
    // tested next.
    auto conteudo = JsonOrdenadoEstruturasDRE::parse(valor->get<std::string>(), nullptr, false);
    if (conteudo.is_discarded()) return std::nullopt;
    return conteudo;
}

} // namespace

TnClienteEstruturasDRE::TnClienteEstruturasDRE(const TnConfig& config)
    : api_(TnApi::DaConfiguracao(config, kSecao)) {}

std::vector<EstruturaDREDisponivel> TnClienteEstruturasDRE::Listar() {
    TnApiRequest requisicao(MetodoHttp::Get, {"api", "v1", "Item", "pegar", "DREESTRUTURASV1.0"});
    requisicao.AdicionarCabecalho("Accept", "application/json");
    const auto resposta = api_.Executar(requisicao);
    (void)resposta.Json(); // a body that is not JSON raises here, with the answer kept for the user
    // Parsed a second time because the members are taken by position: with sorted keys, {"id": 3,
    // "desc": "x"} would offer "desc" as the code.
    const auto doc = JsonOrdenadoEstruturasDRE::parse(resposta.Texto(), nullptr, false);
    if (doc.is_discarded()) return {};
    const auto conteudo = ConteudoEstruturasDRE(doc, api_.Servico());
    std::vector<EstruturaDREDisponivel> lista;
    if (!conteudo || !conteudo->is_object()) return lista;
    const auto it = conteudo->find("estruturasdisponiveis");
    if (it == conteudo->end() || !it->is_array()) return lista;
    for (const auto& estrutura : *it) {
        // Both the code and the description must be there before the iterator steps over them.
        if (!estrutura.is_object() || estrutura.size() < 2) continue;
        auto membro = estrutura.begin();
        const auto codigo = CodigoEstruturaDRE(membro.value());
        if (!codigo) continue;
        ++membro;
        // Only the description is cut; dados keeps the full text of the structure.
        lista.push_back(
            {.codigo = *codigo,
             .descricao = CortarUTF8(TextoEstruturaDRE(membro.value()), kTamanhoDescricaoEstruturaDRE),
             .dados = estrutura.dump()});
    }
    return lista;
}

} // namespace fw
