#pragma once
// The values of statement files: amounts with "," or "." as decimal separator, OFX dates with their time
// and offset, and document numbers, which stay text.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// Sign kept; "," or "." as decimal separator. Thousands separators only where they cannot be read as the
// decimal one: "1.234,56" and "1,234.56" pass, "1.234.567" and "12,34,56" do not. Empty or other text:
// nothing.
std::optional<fw::Decimal> LerValorExtrato(std::string_view texto);

// "yyyymmdd[hhmmss[.xxx]][[offset[:tz]]]": the calendar date of the moment in UTC (the offset, in hours,
// taken away). Without an offset the time is UTC already. Anything else: nothing.
std::optional<fw::Data> LerDataExtrato(std::string_view texto);

// The first 30 characters, trimmed; digits only (or nothing) become the number without leading zeros
// ("0" when empty), still as text.
std::string DocumentoExtrato(std::string_view texto);

} // namespace vorn
