#pragma once
// User passwords are kept only as argon2id hashes with a random salt, in libsodium's text form
// ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"), which carries its own cost settings.

#include <string>
#include <string_view>

namespace fw {

// A new salt every call, so the same password never gives the same text twice. Raises ENError when the
// hash cannot be computed (out of memory).
std::string GerarHashSenha(std::string_view senha);
// The cost of the hashes this process makes from then on. `Login` (libsodium's interactive limits: about a
// tenth of a second and 64 MiB a hash) unless the process says otherwise; `Minimo` (one pass over 8 KiB) is
// for test programs only, whose thousands of logins and users spent a fifth of their CPU hashing; the
// program never sets it. A hash carries its cost in its text, so either checks the same way.
enum class CustoHashSenha { Login, Minimo };
void DefinirCustoHashSenha(CustoHashSenha custo);
// Whether the password matches a text made by GerarHashSenha; false for any text not in that form.
bool ConferirSenha(std::string_view senha, std::string_view hashArmazenado);
// A random password of `tamanho` letters and digits, without look-alike characters (0/O, 1/l/I); from the
// minimum length up it always follows the rule of ConferirForcaSenha.
std::string GerarSenhaAleatoria(std::size_t tamanho = 16);

inline constexpr std::size_t kTamanhoMinimoSenha = 10;
// Why a password a person chose is too weak, stating the rule; empty when it is accepted. The rule: at
// least kTamanhoMinimoSenha characters, not the login, not of a single kind (lower case, upper case, digits,
// others) and none of a short list of common passwords.
std::string ConferirForcaSenha(std::string_view login, std::string_view senha);

} // namespace fw
