#pragma once
// Texts the forms show.

#include "framework/base/Data.h"

#include <string>
#include <string_view>

namespace fw {

// "Cadastrado por <nome> em dd/mm/yyyy hh:nn" (24-hour clock, no seconds). Without a name (blank) the
// "por" part goes ("Cadastrado em ..."), without a date (null) the "em" part; without both, "".
std::string FormatarNomeDataCadastro(std::string_view nomeUsuario, const DataHora& dataHora);

} // namespace fw
