#include "framework/siblings/SenhaUsuario.h"

#include "framework/base/Aleatorio.h"
#include "framework/base/Erros.h"

#include <sodium.h>

#include <cstdint>

namespace fw {
namespace {

// libsodium's cost for online logins: about a tenth of a second and 64 MiB per hash.
constexpr auto kOperacoes = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr auto kMemoria = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void IniciarSodium() {
    static const int pronto = sodium_init();
    if (pronto < 0) throw ENError("Falha ao iniciar a biblioteca de criptografia");
}

} // namespace

std::string GerarHashSenha(std::string_view senha) {
    IniciarSodium();
    char texto[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(texto, senha.data(), senha.size(), kOperacoes, kMemoria) != 0)
        throw ENError("Falha ao calcular o hash da senha");
    return texto;
}

bool ConferirSenha(std::string_view senha, std::string_view hashArmazenado) {
    IniciarSodium();
    // libsodium reads a NUL-terminated text of bounded size; anything longer is not one of ours.
    if (hashArmazenado.size() >= crypto_pwhash_STRBYTES || hashArmazenado.rfind("$argon2id$", 0) != 0)
        return false;
    const std::string texto(hashArmazenado);
    return crypto_pwhash_str_verify(texto.c_str(), senha.data(), senha.size()) == 0;
}

std::string GerarSenhaAleatoria(std::size_t tamanho) {
    static constexpr std::string_view kAlfabeto = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // Bytes at or above this bound are drawn again, so every character is equally likely.
    constexpr unsigned kLimite = 256 - 256 % kAlfabeto.size();
    std::string senha;
    while (senha.size() < tamanho)
        for (std::uint8_t b : BytesAleatorios(tamanho))
            if (b < kLimite && senha.size() < tamanho) senha += kAlfabeto[b % kAlfabeto.size()];
    return senha;
}

} // namespace fw
