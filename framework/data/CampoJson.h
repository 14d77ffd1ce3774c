#pragma once
// A field's value as the web client reads it: integers and booleans as JSON values, exact decimals as text
// at the field's scale ("1234.50", so no amount passes through binary floating point), dates and times ISO.

#include "framework/data/TnField.h"

#include <nlohmann/json.hpp>

namespace fw {

nlohmann::json CampoParaJson(const TnField& campo);

} // namespace fw
