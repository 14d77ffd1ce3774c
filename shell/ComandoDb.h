#pragma once
// The database commands of the command line.

#include "framework/db/Conexao.h"
#include "framework/dm/DemoModulos.h"

#include <memory>
#include <ostream>
#include <string>

namespace vorn {

inline constexpr const char* kUrlPadrao = "sqlite:./data/vorn.db";

// Opens the database, creating the folder of a SQLite file first.
std::unique_ptr<fw::Conexao> AbrirConexao(const std::string& url);

// Creates the database (its folder, the accent-free search extension) and every table of the schema, then
// runs the after-conversion hook (fw::ExecutarDepoisConverter).
int IniciarBanco(const std::string& url, std::ostream& saida);
// Adds missing tables and columns, never dropping anything, then runs the after-conversion hook.
int AtualizarBanco(const std::string& url, std::ostream& saida);
// Fills the demonstration installation (office, companies, persons, users, then each module's data); safe
// to run again. Prints the passwords of the users it created.
int PreencherDemo(const std::string& url, const fw::OpcoesDemo& opcoes, std::ostream& saida);

} // namespace vorn
