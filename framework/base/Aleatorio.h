#pragma once
// Random values from the system's cryptographic generator, for ids and tokens that must not be guessed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// Throws ENError when the generator fails; never falls back to a weaker one.
std::vector<std::uint8_t> BytesAleatorios(std::size_t n);

// 2 * bytes lower-case hex digits.
std::string IdAleatorio(std::size_t bytes = 16);

} // namespace fw
