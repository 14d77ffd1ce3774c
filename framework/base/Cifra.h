#pragma once
// Authenticated encryption of short texts kept in configuration or in the database (AES-256-GCM). The
// key comes from a secret in the configuration; there is no built-in key.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fw {

using ChaveCifra = std::array<std::uint8_t, 32>;

// Base64 of nonce (12 bytes) || ciphertext || tag (16 bytes), with a fresh random nonce each time, so
// the same text never gives the same result twice.
std::string Cifrar(std::string_view texto, std::span<const std::uint8_t, 32> chave);
// The text back. A wrong key, a changed byte or malformed input all throw the same ENError, which tells
// nothing about the content.
std::string Decifrar(std::string_view base64, std::span<const std::uint8_t, 32> chave);

// SHA-256 of the configured secret. Throws ENError when the secret is empty: no key is ever made up.
ChaveCifra ChaveDeTexto(std::string_view segredoConfigurado);

} // namespace fw
