#pragma once
// User passwords are kept only as PBKDF2-HMAC-SHA256 hashes with a random salt, written as
// "pbkdf2_sha256$<iterations>$<salt base64>$<hash base64>".

#include <string>
#include <string_view>

namespace fw {

constexpr int kIteracoesSenha = 100000;

// A new salt every call, so the same password never gives the same text twice.
std::string GerarHashSenha(std::string_view senha, int iteracoes = kIteracoesSenha);
// Whether the password matches a text made by GerarHashSenha; false for any text not in that form.
bool ConferirSenha(std::string_view senha, std::string_view hashArmazenado);
// A random password of `tamanho` letters and digits, without look-alike characters (0/O, 1/l/I).
std::string GerarSenhaAleatoria(std::size_t tamanho = 16);

} // namespace fw
