#pragma once
// A file's own counts, checked before it is read: the block closings (0990, I990, J990, ..., 9990) give the
// lines of their block, 9900 the lines of each register and 9999 the lines of the file. A file cut at a line
// end, or with lines added or lost, fails one of them. A line of a register read under another (an I250
// under its I200) that follows no line of its parent is refused too: the reader would pass over it.

#include <filesystem>

namespace vorn::ecd {

// Raises ENError naming the register whose count is wrong and its line; nothing for a file that agrees.
void ConferirContagensArquivoECD(const std::filesystem::path& arquivo);

} // namespace vorn::ecd
