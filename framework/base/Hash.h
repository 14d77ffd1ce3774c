#pragma once
// Digests and encodings: SHA-1 of files and texts, CRC-32, the name hash used to compare component
// names, and base64.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// 40 upper-case hex digits. Throws ENError when the file is missing or cannot be read.
std::string Sha1Arquivo(const std::filesystem::path& arquivo);
std::string Sha1Texto(std::string_view texto);

// CRC-32 (IEEE, reflected, polynomial 0xEDB88320).
std::uint32_t Crc32(std::span<const std::uint8_t> dados);
std::uint32_t Crc32(std::string_view dados);

// FNV-1a 32-bit of the ASCII upper-cased name, so names that differ only in case hash alike.
std::uint32_t GetHashComp(std::string_view nome);

// Standard alphabet with '=' padding.
std::string Base64Encode(std::span<const std::uint8_t> dados);
std::string Base64Encode(std::string_view dados);
// Whitespace and line breaks are ignored; any other bad input throws ENError.
std::vector<std::uint8_t> Base64Decode(std::string_view texto);

} // namespace fw
