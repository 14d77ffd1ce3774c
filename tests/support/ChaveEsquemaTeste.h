#pragma once
// The key of the tables the schema registry declares now: two moments with the same key give test databases
// of the same schema (and copies of the same preparation run).

#include <string>

namespace fw::teste {

std::string ChaveDasTabelasRegistradas();

} // namespace fw::teste
