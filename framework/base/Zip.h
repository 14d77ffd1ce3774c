#pragma once
// Zip archives (libzip): build one from a list of files, read the single file of an archive, list and
// extract. File contents travel as std::string holding raw bytes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fw {

// Creates (or replaces) destinoZip with each file stored under its own file name. Throws ENError on an
// empty list, a missing file, two files with the same name or a write failure; on failure no zip is left
// behind and an old one is kept as it was.
void CompressLista(const std::filesystem::path& destinoZip,
                   const std::vector<std::filesystem::path>& arquivos);

// Name and bytes of the only file of the archive (folder entries do not count). The name is the
// archive's own: pass it through NomeArquivoSeguro before making a path of it. Throws ENError when the
// archive cannot be read or holds no file or more than one.
std::pair<std::string, std::string> LerMembroUnico(const std::filesystem::path& zip);

// Writes the only file of the archive to `destino`, streamed, and returns the archive's name for it. Throws
// ENError (leaving no `destino`) on the cases LerMembroUnico refuses and when the file holds more than
// `limiteBytes`, whatever size the archive declares: a small archive may unpack to any size.
std::string ExtrairMembroUnico(const std::filesystem::path& zip, const std::filesystem::path& destino,
                               std::uint64_t limiteBytes);

// The names of every entry, folders included, in archive order.
std::vector<std::string> ListarMembros(const std::filesystem::path& zip);

// Calls `cada` with the archive's name and the bytes of every file of the archive (folders left out), in
// archive order, one file in memory at a time. A file that unpacks to more than `limiteBytes`, whatever size
// the archive declares, comes without bytes, so that the caller can name it and go on. Throws ENError when
// the archive cannot be read. The name is the archive's own: pass it through NomeArquivoSeguro before making
// a path of it.
void PercorrerMembros(
    const std::filesystem::path& zip, std::uint64_t limiteBytes,
    const std::function<void(const std::string& nome, std::optional<std::string> bytes)>& cada);

// Writes every entry under pastaDestino (created when missing). Throws ENError, before writing anything,
// when an entry name is absolute or has a ".." part, or would land outside the folder.
void ExtrairTudo(const std::filesystem::path& zip, const std::filesystem::path& pastaDestino);

} // namespace fw
