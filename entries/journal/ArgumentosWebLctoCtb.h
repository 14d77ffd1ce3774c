#pragma once
// The arguments of the entry screens' web methods: one JSON object whose members are the field names in
// capitals with the prefix "P".

#include "framework/base/Calendario.h"
#include "framework/base/Data.h"

#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>

namespace vorn {

// A whole number of the web front end's arguments; 0 when missing or not a number.
inline std::int64_t InteiroWebLctoCtb(const nlohmann::json& params, const char* nome) {
    if (!params.is_object()) return 0;
    const auto it = params.find(nome);
    if (it == params.end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_float()) return static_cast<std::int64_t>(it->get<double>());
    if (it->is_string()) {
        try {
            return std::stoll(it->get<std::string>());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

inline std::string TextoWebLctoCtb(const nlohmann::json& params, const char* nome) {
    if (!params.is_object()) return {};
    const auto it = params.find(nome);
    return it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A day serial, or a "dd/mm/yyyy" or ISO text; a null date when neither.
inline fw::Data DataWebLctoCtb(const nlohmann::json& params, const char* nome) {
    if (!params.is_object()) return {};
    const auto it = params.find(nome);
    if (it == params.end()) return {};
    if (it->is_number()) return fw::Data::FromSerial(static_cast<std::int32_t>(it->get<double>()));
    if (it->is_string()) return fw::StrToDateDef(it->get<std::string>(), fw::Data());
    return {};
}

} // namespace vorn
