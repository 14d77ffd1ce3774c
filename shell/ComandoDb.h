#pragma once
// The database commands of the command line.

#include <ostream>
#include <string>

namespace vorn {

inline constexpr const char* kUrlPadrao = "sqlite:./data/vorn.db";

// Creates the database (its folder, the accent-free search extension) and every table of the schema.
int IniciarBanco(const std::string& url, std::ostream& saida);
// Adds missing tables and columns; never drops anything.
int AtualizarBanco(const std::string& url, std::ostream& saida);
// Fills the demonstration installation (office, companies, persons, user ...); safe to run again.
int PreencherDemo(const std::string& url, std::ostream& saida);
// Starts the program on the database.
int Servir(const std::string& url, std::ostream& saida);

} // namespace vorn
