#pragma once
// User passwords are kept only as argon2id hashes with a random salt, in libsodium's text form
// ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"), which carries its own cost settings.

#include <string>
#include <string_view>

namespace fw {

// A new salt every call, so the same password never gives the same text twice. Raises ENError when the
// hash cannot be computed (out of memory).
std::string GerarHashSenha(std::string_view senha);
// Whether the password matches a text made by GerarHashSenha; false for any text not in that form.
bool ConferirSenha(std::string_view senha, std::string_view hashArmazenado);
// A random password of `tamanho` letters and digits, without look-alike characters (0/O, 1/l/I).
std::string GerarSenhaAleatoria(std::size_t tamanho = 16);

} // namespace fw
