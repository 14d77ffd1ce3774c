#pragma once
// The stand-in tables of the suite's sibling modules (companies, persons, users, currencies ...). Each
// group's unit registers its tables; this lists them so that a caller can create just these.

#include "framework/db/Esquema.h"

#include <string>
#include <vector>

namespace fw {

// Upper-case names, sorted.
const std::vector<std::string>& NomesTabelasIrmaos();
// Their registered definitions, in the order of NomesTabelasIrmaos().
std::vector<TabelaDef> TabelasIrmaos();

} // namespace fw
