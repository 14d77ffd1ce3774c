#pragma once
// Text files in the encodings the suite meets: UTF-8 (with or without BOM), UTF-16 with BOM and
// Windows-1252, the encoding of its older files. In memory text is always UTF-8.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace fw {

enum class Codificacao { Utf8, Cp1252, Utf8ComBom };

// The file's text in UTF-8. A BOM decides (UTF-8: skipped; UTF-16 LE/BE: converted); without one, valid
// UTF-8 is kept as it is and anything else is read as Windows-1252. Throws ENError when the file cannot
// be read.
std::string LerArquivo(const std::filesystem::path& arquivo);

// Whether the file's bytes are valid UTF-8 from its first byte to its last, read in blocks so that a file
// of any size is judged whole: an accent far into a large file counts as much as one at its start. Throws
// ENError when the file cannot be read.
bool ArquivoEhUtf8Valido(const std::filesystem::path& arquivo);

// Every byte maps to one character; the five bytes Windows-1252 leaves undefined (81, 8D, 8F, 90, 9D) map
// to the C1 controls of the same number, so any byte string survives the round trip.
std::string Cp1252ParaUtf8(std::string_view bytes);
// Characters that Windows-1252 cannot hold, and bytes that are not valid UTF-8, become `substituto`, one
// per character.
std::string Utf8ParaCp1252(std::string_view texto, char substituto = '?');

// Writes the UTF-8 text in the chosen encoding, replacing the file as a whole (GravarConteudoEmArquivo).
// In Windows-1252 the characters it cannot hold are written as '?'.
void GravarArquivo(const std::filesystem::path& arquivo, std::string_view texto,
                   Codificacao cod = Codificacao::Utf8);
// The same, the UTF-8 text given in parts, each ending on a whole character (GravarArquivoEmPartes).
void GravarArquivoEmPartes(const std::filesystem::path& arquivo,
                           const std::function<void(const std::function<void(std::string_view)>&)>& produzir,
                           Codificacao cod);

} // namespace fw
