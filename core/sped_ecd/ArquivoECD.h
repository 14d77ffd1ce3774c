#pragma once
// The file a user hands in may be the ECD text itself or a zip holding just it (the browser upload).

#include <cstdint>
#include <filesystem>
#include <string>

namespace vorn::ecd {

// What a zip may unpack to, at most, per byte it holds: text compresses some tens of times, an archive
// built to fill the disk thousands of times.
inline constexpr std::uint64_t kMaxDescompactadoPorByte = 200;
inline constexpr std::uint64_t kMinDescompactado = 64ull * 1024 * 1024;

// The path of the ECD text to read: the file itself, or its zip's single member written into pastaTrabalho.
// Throws ENError for a zip of no or several files, or one that unpacks past its limit.
std::filesystem::path ArquivoECDParaLeitura(const std::filesystem::path& enviado,
                                            const std::filesystem::path& pastaTrabalho);

// Raises EnParam on the file item `item` when the text is not an ECD: its first line is not the ECD's
// opening register ("|0000|LECD|..."). Another SPED's file, or any other text, stops here, before its counts
// or its lines are read.
void ExigirTextoECD(const std::filesystem::path& texto, const std::string& item);

} // namespace vorn::ecd
