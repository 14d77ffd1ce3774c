#pragma once
// The values of statement files: amounts with "," or "." as decimal separator, OFX dates with their time
// and offset, and document numbers, which stay text.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// Sign kept; "," or "." as decimal separator, the last one written. Before a final ",", every "." groups
// digits ("1.234,56", "6000.000,00"); before a final ".", "," groups by threes ("1,234.56"). "1.234.567" and
// "12,34,56" do not pass. Empty or other text: nothing.
std::optional<fw::Decimal> LerValorExtrato(std::string_view texto);

// "yyyymmdd[hhmmss[.xxx]][[offset[:tz]]]": the calendar date as written, whatever the time and offset
// (which must still be valid: hours from -12 to 14). Anything else: nothing.
std::optional<fw::Data> LerDataExtrato(std::string_view texto);

// The bank's transaction category ("208", "0208"): its number, kept whether or not it is a known one. Blank,
// longer than four digits or other text: 0, no category.
int CategoriaExtrato(std::string_view texto);

// The first 30 characters, trimmed; digits only (or nothing) become the number without leading zeros
// ("0" when empty), still as text.
std::string DocumentoExtrato(std::string_view texto);

} // namespace vorn
