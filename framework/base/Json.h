#pragma once
// JSON documents (nlohmann::json) and their link with Variant. Numbers stay exact: a decimal that a double
// cannot hold travels as a JSON string with its exact text, both when read by LerJson and when written
// by VariantParaJson, and Variant::AsDecimal reads it back exactly.

#include "framework/base/Variant.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace fw {

// For documents whose key order is part of the contract.
using OrderedJson = nlohmann::ordered_json;

// Deeper documents are refused when read: no answer or body nests a tenth of it, and a document walked,
// copied or written out recursively must not exhaust the stack.
inline constexpr int kProfundidadeMaximaJson = 64;

bool EhJSON(std::string_view texto);

// Parses the text; a number whose digits a double cannot hold ("12345678901234567.89") is kept as a
// string with its exact text instead of being rounded. Throws ENError on malformed JSON and on nesting
// deeper than kProfundidadeMaximaJson.
nlohmann::json LerJson(std::string_view texto);
// Parses the text as the JSON library does (numbers as it reads them), refusing as LerJson does.
nlohmann::json LerJsonLimitado(std::string_view texto);

// The value at caminho ("a.b[2].c"; "" is the document itself), or nullptr when missing. Throws ENError
// on a malformed path.
const nlohmann::json* PegarJsonCaminho(const nlohmann::json& doc, std::string_view caminho);
// The value at caminho as text: strings as they are, numbers and booleans as their JSON text, objects
// and arrays as compact JSON; "" when missing or null.
std::string GetJsonString(const nlohmann::json& doc, std::string_view caminho);

// Integers become Int64 (a Decimal beyond its range), other numbers a Decimal through the double's
// shortest text (exact for what the double holds), strings text, booleans Bool, null Null; objects and
// arrays their compact JSON text.
Variant JsonParaVariant(const nlohmann::json& valor);
// Decimals become numbers when the double gives back the same value, otherwise strings with their exact
// text; dates and date-times ISO text ("2024-01-31", "2024-01-31T10:20:30"), the zero date null; bytes
// base64 text.
nlohmann::json VariantParaJson(const Variant& valor);

struct TnUtilJson {
    static std::string GetJsonString(const nlohmann::json& doc, std::string_view caminho) {
        return fw::GetJsonString(doc, caminho);
    }
};

} // namespace fw
