#include "framework/web/TiposWeb.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <type_traits>
#include <utility>

namespace fw::web {
namespace {

EWeb TipoErrado(std::string_view nome, std::string_view tipo) {
    return EWeb(400, fmt::format("\"{}\" deve ser {}", nome, tipo));
}

// A whole number T holds; JSON keeps those above the range of std::int64_t as unsigned.
template <class T> T InteiroNoIntervalo(const nlohmann::json& valor, std::string_view nome) {
    const bool cabe =
        valor.is_number_unsigned()
            ? valor.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
            : std::in_range<T>(valor.get<std::int64_t>());
    if (!cabe)
        throw TipoErrado(nome, fmt::format("um número inteiro entre {} e {}", std::numeric_limits<T>::min(),
                                           std::numeric_limits<T>::max()));
    return valor.is_number_unsigned() ? static_cast<T>(valor.get<std::uint64_t>())
                                      : static_cast<T>(valor.get<std::int64_t>());
}

// A text that is exactly a whole number, as a JSON number; anything else stays as it is.
nlohmann::json NumeroDoTexto(const nlohmann::json& valor) {
    if (!valor.is_string()) return valor;
    const auto& texto = valor.get_ref<const std::string&>();
    std::int64_t numero = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size()) return valor;
    return numero;
}

} // namespace

template <class T> std::optional<T> ValorJson(const nlohmann::json* valor, std::string_view nome) {
    if (!valor || valor->is_null()) return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!valor->is_string()) throw TipoErrado(nome, "um texto");
        return valor->get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!valor->is_boolean()) throw TipoErrado(nome, "true ou false");
        return valor->get<bool>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!valor->is_number()) throw TipoErrado(nome, "um número");
        return valor->get<T>();
    } else {
        if (!valor->is_number_integer()) throw TipoErrado(nome, "um número inteiro");
        return InteiroNoIntervalo<T>(*valor, nome);
    }
}

template std::optional<std::string> ValorJson<std::string>(const nlohmann::json*, std::string_view);
template std::optional<bool> ValorJson<bool>(const nlohmann::json*, std::string_view);
template std::optional<int> ValorJson<int>(const nlohmann::json*, std::string_view);
template std::optional<std::int64_t> ValorJson<std::int64_t>(const nlohmann::json*, std::string_view);
template std::optional<double> ValorJson<double>(const nlohmann::json*, std::string_view);

const nlohmann::json* MembroJson(const nlohmann::json& objeto, std::string_view nome) {
    const auto& obj = ObjetoJson(objeto);
    const auto it = obj.find(nome);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

const nlohmann::json* ObjetoJsonMembro(const nlohmann::json& objeto, std::string_view nome) {
    const auto* membro = MembroJson(objeto, nome);
    if (membro && !membro->is_object()) throw TipoErrado(nome, "um objeto JSON");
    return membro;
}

template <class T>
std::optional<T> ArgumentoJson(const nlohmann::json& argumentos, std::string_view nome, std::size_t posicao) {
    const nlohmann::json* valor = nullptr;
    if (argumentos.is_object()) {
        const auto it = argumentos.find(nome);
        if (it != argumentos.end()) valor = &*it;
    } else if (argumentos.is_array()) {
        if (posicao < argumentos.size()) valor = &argumentos[posicao];
    } else if (posicao == 0) {
        valor = &argumentos;
    }
    if (!valor || valor->is_null()) return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>) {
        if (valor->is_number()) return valor->dump();
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        const auto numero = NumeroDoTexto(*valor);
        return ValorJson<T>(&numero, nome);
    }
    return ValorJson<T>(valor, nome);
}

template std::optional<std::string> ArgumentoJson<std::string>(const nlohmann::json&, std::string_view,
                                                               std::size_t);
template std::optional<bool> ArgumentoJson<bool>(const nlohmann::json&, std::string_view, std::size_t);
template std::optional<int> ArgumentoJson<int>(const nlohmann::json&, std::string_view, std::size_t);
template std::optional<std::int64_t> ArgumentoJson<std::int64_t>(const nlohmann::json&, std::string_view,
                                                                 std::size_t);
template std::optional<double> ArgumentoJson<double>(const nlohmann::json&, std::string_view, std::size_t);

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

RespostaWeb RespostaWeb::ArquivoEmPartes(PartesCorpoWeb partes, std::string tipoConteudo,
                                         std::string nomeArquivo) {
    RespostaWeb r;
    r.partes = std::move(partes);
    r.tipoConteudo = std::move(tipoConteudo);
    r.nomeArquivo = std::move(nomeArquivo);
    return r;
}

const nlohmann::json& ObjetoJson(const nlohmann::json& corpo) {
    if (!corpo.is_object()) throw EWeb(400, "O corpo da chamada deve ser um objeto JSON");
    return corpo;
}

std::optional<std::string> TextoJsonOpcional(const nlohmann::json& objeto, std::string_view nome) {
    return ValorJson<std::string>(MembroJson(objeto, nome), nome);
}

std::string TextoJson(const nlohmann::json& objeto, std::string_view nome) {
    auto v = TextoJsonOpcional(objeto, nome);
    if (!v) throw EWeb(400, fmt::format("Falta o campo \"{}\"", nome));
    return *v;
}

std::optional<std::int64_t> InteiroJsonOpcional(const nlohmann::json& objeto, std::string_view nome) {
    return ValorJson<std::int64_t>(MembroJson(objeto, nome), nome);
}

std::int64_t InteiroJson(const nlohmann::json& objeto, std::string_view nome) {
    auto v = InteiroJsonOpcional(objeto, nome);
    if (!v) throw EWeb(400, fmt::format("Falta o campo \"{}\"", nome));
    return *v;
}

} // namespace fw::web
