#pragma once
// A number that changes with every registration and withdrawal of a table in RegistroEsquema: while it
// holds, Tabelas() gives the same tables, so a caller may keep what it derived from them.

#include <cstdint>

namespace fw {

std::uint64_t VersaoRegistroEsquema();

} // namespace fw
