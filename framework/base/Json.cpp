/*
 * Reads JSON text into nlohmann documents, looks values up by path and converts them to and from
 * Variant. Both readers go through LerJsonDom, whose SAX handler counts the nesting and, for
 * LerJson, keeps as text the numbers a double would round. Library exceptions raised while parsing
 * leave as ENError. In the other direction VariantParaJson applies the same test, DoubleGuarda, to
 * decide whether a Decimal can be a JSON number.
 */
#include "framework/base/Json.h"

#include "framework/base/Erros.h"
#include "framework/base/Hash.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <limits>

namespace fw {

using nlohmann::json;

namespace {

// True when the double holds exactly the decimal's value.
bool DoubleGuarda(const Decimal& d, double x) {
    if (!std::isfinite(x)) return false;
    try {
        // The comparison goes back through Decimal: 0.1 passes because the double's shortest text
        // is 0.1 again, while 12345678901234567.89 comes back with other digits and fails.
        return Decimal::FromDouble(x) == d;
    } catch (const EDecimal&) {
        return false;
    }
}

// Builds the document as nlohmann does, refusing nesting deeper than kProfundidadeMaximaJson; with `exato`,
// numbers a double would round keep their exact text.
class DomLimitadoJson : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    DomLimitadoJson(json& doc, bool exato) : json_sax_dom_parser(doc), exato_(exato) {}

    // These methods hide the base ones instead of overriding them; sax_parse is a template on the
    // handler type, so it calls these directly. Integers too large for 64 bits also arrive here,
    // with their original text.
    bool number_float(double valor, const std::string& texto) {
        if (exato_) {
            const auto exato = Decimal::TryParse(texto);
            if (exato && !DoubleGuarda(*exato, valor)) {
                // The base string() takes a non-const reference and may move from it, while texto
                // is const, so it gets its own copy.
                std::string copia = texto;
                return string(copia);
            }
        }
        return json_sax_dom_parser::number_float(valor, texto);
    }
    bool start_object(std::size_t n) {
        // Counting before the base call means the container that goes too deep is not created.
        Descer();
        return json_sax_dom_parser::start_object(n);
    }
    bool start_array(std::size_t n) {
        Descer();
        return json_sax_dom_parser::start_array(n);
    }
    bool end_object() {
        --profundidade_;
        return json_sax_dom_parser::end_object();
    }
    bool end_array() {
        --profundidade_;
        return json_sax_dom_parser::end_array();
    }

private:
    void Descer() {
        // Level 64 is accepted and level 65 throws; end_object and end_array give the level back,
        // so siblings do not add up.
        if (++profundidade_ > kProfundidadeMaximaJson)
            throw ENError(fmt::format("JSON com mais de {} níveis", kProfundidadeMaximaJson));
    }

    bool exato_;
    int profundidade_ = 0;
};

json LerJsonDom(std::string_view texto, bool exato) {
    json doc;
    DomLimitadoJson sax(doc, exato);
    try {
        if (!json::sax_parse(texto, &sax)) throw ENError("JSON inválido");
    } catch (const json::parse_error& e) {
        throw ENError(texto.empty() ? std::string("JSON inválido: texto vazio")
                                    : fmt::format("JSON inválido na posição {}", e.byte));
    } catch (const json::exception& e) {
        throw ENError(fmt::format("JSON inválido: {}", e.what()));
    }
    return doc;
}

[[noreturn]] void CaminhoInvalido(std::string_view caminho) {
    throw ENError(fmt::format("Caminho JSON inválido: \"{}\"", caminho));
}

// The number inside "[n]" that starts at i; fim receives the position after ']'.
std::size_t LerIndice(std::string_view caminho, std::size_t i, std::size_t& fim) {
    const auto fecha = caminho.find(']', i);
    // The second test refuses "[]", where the closing bracket follows the opening one directly.
    if (fecha == std::string_view::npos || fecha == i + 1) CaminhoInvalido(caminho);
    std::size_t indice = 0;
    const auto* ini = caminho.data() + i + 1;
    const auto* ult = caminho.data() + fecha;
    auto [p, ec] = std::from_chars(ini, ult, indice);
    // from_chars stops at the first character that is not a digit, so "[1x]" leaves p short of
    // ult; "[-1]" and an index too large for size_t set ec.
    if (ec != std::errc() || p != ult) CaminhoInvalido(caminho);
    fim = fecha + 1;
    return indice;
}

std::string DataHoraISO(const DataHora& d) {
    auto s = d.ToISO();
    if (auto espaco = s.find(' '); espaco != std::string::npos) s[espaco] = 'T';
    return s;
}

json DecimalParaJson(const Decimal& d) {
    const double x = d.ToDouble();
    if (DoubleGuarda(d, x)) return x;
    return d.ToString();
}

} // namespace

bool EhJSON(std::string_view texto) {
    // Checks syntax alone: the nesting limit is not applied, so LerJson can still refuse a text
    // accepted here.
    return json::accept(texto);
}

json LerJson(std::string_view texto) {
    return LerJsonDom(texto, true);
}

json LerJsonLimitado(std::string_view texto) {
    return LerJsonDom(texto, false);
}

const json* PegarJsonCaminho(const json& doc, std::string_view caminho) {
    // A missing step turns atual into nullptr but the walk goes on, so a malformed path throws
    // whatever the document holds. For "a.b[2].c" the steps are "a", "b", index 2 and "c".
    const json* atual = &doc;
    std::size_t i = 0;
    while (i < caminho.size()) {
        if (caminho[i] == '[') {
            // i goes in by value as the position of '[' and, through the reference, comes out just
            // past ']'.
            const auto indice = LerIndice(caminho, i, i);
            atual = atual && atual->is_array() && indice < atual->size() ? &(*atual)[indice] : nullptr;
            if (i < caminho.size() && caminho[i] != '.' && caminho[i] != '[') CaminhoInvalido(caminho);
        } else {
            auto fim = caminho.find_first_of(".[", i);
            if (fim == std::string_view::npos) fim = caminho.size();
            // An empty name gets this far when the path starts with a dot; the check after a dot
            // further down refuses "a..b", "a.[0]" and a trailing dot.
            if (fim == i) CaminhoInvalido(caminho);
            if (atual && atual->is_object()) {
                auto it = atual->find(caminho.substr(i, fim - i));
                atual = it != atual->end() ? &*it : nullptr;
            } else {
                atual = nullptr;
            }
            i = fim;
        }
        if (i < caminho.size() && caminho[i] == '.') {
            ++i;
            if (i == caminho.size() || caminho[i] == '.' || caminho[i] == '[') CaminhoInvalido(caminho);
        }
    }
    return atual;
}

std::string GetJsonString(const json& doc, std::string_view caminho) {
    const json* v = PegarJsonCaminho(doc, caminho);
    if (!v || v->is_null()) return {};
    // dump() would put quotes around the string and escape it, so strings are returned directly.
    if (v->is_string()) return v->get_ref<const std::string&>();
    return v->dump();
}

Variant JsonParaVariant(const json& valor) {
    switch (valor.type()) {
    case json::value_t::null:
    case json::value_t::discarded:
        return {};
    case json::value_t::boolean:
        return valor.get<bool>();
    case json::value_t::number_integer:
        return static_cast<long long>(valor.get<std::int64_t>());
    case json::value_t::number_unsigned: {
        const auto u = valor.get<std::uint64_t>();
        // The parser stores non-negative integers as unsigned, so ordinary values take this branch
        // too. Only those from 9223372036854775808 up need a Decimal.
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<long long>(u);
        return Decimal::Parse(std::to_string(u));
    }
    case json::value_t::number_float: {
        const double x = valor.get<double>();
        // A double beyond what Decimal holds stays a double.
        try {
            return Decimal::FromDouble(x);
        } catch (const EDecimal&) {
            return x;
        }
    }
    case json::value_t::string:
        return valor.get<std::string>();
    case json::value_t::binary: {
        const auto& b = valor.get_binary();
        return Bytes(b.begin(), b.end());
    }
    case json::value_t::object:
    case json::value_t::array:
        break;
    }
    return valor.dump();
}

json VariantParaJson(const Variant& valor) {
    switch (valor.Tipo()) {
    case TipoValor::Null:
        return nullptr;
    case TipoValor::Bool:
        // Each dereference relies on Tipo() having named the type that Get is asked for; a new
        // TipoValor needs its own matching case.
        return *valor.Get<bool>();
    case TipoValor::Int:
        return *valor.Get<std::int32_t>();
    case TipoValor::Int64:
        return *valor.Get<std::int64_t>();
    case TipoValor::Decimal:
        return DecimalParaJson(*valor.Get<Decimal>());
    case TipoValor::Double: {
        const double x = *valor.Get<double>();
        // JSON has no text for NaN or infinity, so they are written as null.
        return std::isfinite(x) ? json(x) : json(nullptr);
    }
    case TipoValor::Text:
        return *valor.Get<std::string>();
    case TipoValor::Data: {
        const auto d = *valor.Get<Data>();
        return d.IsNull() ? json(nullptr) : json(d.ToISO());
    }
    case TipoValor::DataHora: {
        const auto& d = *valor.Get<DataHora>();
        return d.IsNull() ? json(nullptr) : json(DataHoraISO(d));
    }
    case TipoValor::Blob:
        return Base64Encode(std::span<const std::uint8_t>(valor.AsBlob()));
    }
    return nullptr;
}

} // namespace fw
