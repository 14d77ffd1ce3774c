#include "framework/web/TiposWeb.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace fw::web {
namespace {

const nlohmann::json* Membro(const nlohmann::json& objeto, std::string_view nome) {
    const auto& obj = ObjetoJson(objeto);
    const auto it = obj.find(nome);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

EWeb TipoErrado(std::string_view nome, std::string_view tipo) {
    return EWeb(400, fmt::format("O campo \"{}\" deve ser {}", nome, tipo));
}

} // namespace

nlohmann::json LerCorpoJson(std::string_view texto) {
    // Refused while parsing: a deeper document would exhaust the stack of whoever copies or walks it, and a
    // number beyond a double is no value any field takes.
    const nlohmann::json::parser_callback_t limites =
        [](int profundidade, nlohmann::json::parse_event_t evento, nlohmann::json& valor) {
            if (profundidade >= kProfundidadeMaximaJson)
                throw EWeb(400, fmt::format("JSON com mais de {} níveis", kProfundidadeMaximaJson));
            if (evento == nlohmann::json::parse_event_t::value && valor.is_number_float() &&
                !std::isfinite(valor.get<double>()))
                throw EWeb(400, "JSON com número fora do intervalo");
            return true;
        };
    try {
        return nlohmann::json::parse(texto, limites);
    } catch (const nlohmann::json::parse_error& e) {
        throw EWeb(400, fmt::format("JSON inválido na posição {}", e.byte));
    } catch (const nlohmann::json::out_of_range& e) {
        throw EWeb(400, "JSON com número fora do intervalo");
    }
}

const nlohmann::json& PedidoWeb::Json() const {
    if (!json_) json_ = corpo.empty() ? nlohmann::json::object() : LerCorpoJson(corpo);
    return *json_;
}

std::optional<std::string> PedidoWeb::Consulta(std::string_view nome) const {
    const auto it = consulta.find(std::string(nome));
    if (it == consulta.end()) return std::nullopt;
    return it->second;
}

std::optional<std::int64_t> PedidoWeb::ConsultaInteiro(std::string_view nome) const {
    const auto texto = Consulta(nome);
    if (!texto || texto->empty()) return std::nullopt;
    std::int64_t valor = 0;
    const auto [fim, erro] = std::from_chars(texto->data(), texto->data() + texto->size(), valor);
    if (erro != std::errc() || fim != texto->data() + texto->size())
        throw EWeb(400, fmt::format("O parâmetro \"{}\" deve ser um número inteiro", nome));
    return valor;
}

std::string PedidoWeb::Cabecalho(std::string_view nomeMinusculo) const {
    const auto it = cabecalhos.find(std::string(nomeMinusculo));
    return it == cabecalhos.end() ? std::string() : it->second;
}

RespostaWeb RespostaWeb::Json(nlohmann::json json, int status) {
    RespostaWeb r;
    r.status = status;
    r.json = std::move(json);
    return r;
}

RespostaWeb RespostaWeb::Arquivo(std::string corpo, std::string tipoConteudo, std::string nomeArquivo) {
    RespostaWeb r;
    r.corpo = std::move(corpo);
    r.tipoConteudo = std::move(tipoConteudo);
    r.nomeArquivo = std::move(nomeArquivo);
    return r;
}

const nlohmann::json& ObjetoJson(const nlohmann::json& corpo) {
    if (!corpo.is_object()) throw EWeb(400, "O corpo da chamada deve ser um objeto JSON");
    return corpo;
}

std::optional<std::string> TextoJsonOpcional(const nlohmann::json& objeto, std::string_view nome) {
    const auto* m = Membro(objeto, nome);
    if (!m) return std::nullopt;
    if (!m->is_string()) throw TipoErrado(nome, "um texto");
    return m->get<std::string>();
}

std::string TextoJson(const nlohmann::json& objeto, std::string_view nome) {
    auto v = TextoJsonOpcional(objeto, nome);
    if (!v) throw EWeb(400, fmt::format("Falta o campo \"{}\"", nome));
    return *v;
}

std::optional<std::int64_t> InteiroJsonOpcional(const nlohmann::json& objeto, std::string_view nome) {
    const auto* m = Membro(objeto, nome);
    if (!m) return std::nullopt;
    if (!m->is_number_integer()) throw TipoErrado(nome, "um número inteiro");
    return m->get<std::int64_t>();
}

std::int64_t InteiroJson(const nlohmann::json& objeto, std::string_view nome) {
    auto v = InteiroJsonOpcional(objeto, nome);
    if (!v) throw EWeb(400, fmt::format("Falta o campo \"{}\"", nome));
    return *v;
}

} // namespace fw::web
