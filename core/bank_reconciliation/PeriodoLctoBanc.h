#pragma once
// The active bank-line period of the user's work context, which the older bank screens keep to.

#include "framework/base/Data.h"

#include <optional>
#include <string_view>

namespace fw {
class Sessao;
}

namespace vorn {

// One end ("MAIORIGUAL" the start, "MENORIGUAL" the end): the period screen's global, else the session's
// selection (a command line's working period); none when neither holds a date.
std::optional<fw::Data> PeriodoAtivoLctoBanc(fw::Sessao& sessao, std::string_view ponta);

} // namespace vorn
