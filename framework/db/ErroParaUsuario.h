#pragma once
// What a user is told of a failure that may have come from the database.

#include <exception>
#include <string>

namespace fw {

// A database error in the refusal's words, its driver text written to the log; any other error's own text
// as it stands (the system's messages are already the user's).
std::string TextoErroParaUsuario(const std::exception& e);

} // namespace fw
