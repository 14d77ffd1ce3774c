#pragma once
// The active bank-line period of the user's work context, which the older bank screens keep to: the
// reconciliation processes of one module library and the statement import of another.

#include "framework/base/Data.h"

#include <optional>
#include <string_view>

namespace fw {

class Sessao;

// One end ("MAIORIGUAL" the start, "MENORIGUAL" the end): the period screen's global, else the session's
// selection (a command line's working period); none when neither holds a date.
std::optional<Data> PeriodoAtivoLctoBanc(Sessao& sessao, std::string_view ponta);

} // namespace fw
