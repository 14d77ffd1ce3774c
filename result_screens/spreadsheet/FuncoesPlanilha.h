#pragma once
// The sheet functions of the result screens' library, registered with the field-rule engine when the library
// loads: `gerEMP` and `gerPAG` (company and page data of a statement sheet; a placeholder text while no sheet
// host answers them), `FORMATARDATAHORA`, `FMTNUM` and `REPT`. A failed format answers kErroValorPlanilha.

#include "framework/base/Variant.h"

#include <string_view>
#include <vector>

namespace vorn {

inline constexpr std::string_view kErroValorPlanilha = "#VALUE!";

// The functions by themselves, as the engine calls them.
fw::Variant FORMATARDATAHORA(const std::vector<fw::Variant>& args);
fw::Variant FMTNUM(const std::vector<fw::Variant>& args);
fw::Variant REPT(const std::vector<fw::Variant>& args);
fw::Variant gerEMP(const std::vector<fw::Variant>& args);
fw::Variant gerPAG(const std::vector<fw::Variant>& args);

} // namespace vorn
