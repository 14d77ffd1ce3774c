#pragma once
// The texts around an explanatory note's body (rich text with "@var(...)" placeholders): the stripping of the
// editor's control words out of placeholders, the placeholder a menu caption inserts, and the name a body is
// downloaded under. Pure functions.

#include <string>
#include <string_view>

namespace vorn {

// Every "@var(" of the body loses the RTF control words between it and the next ")" (or the end of the
// body): a control word runs from a backslash up to and including the next blank. Other characters stay.
// "@var(ctb\b0 EMP\i ;1)" gives "@var(ctbEMP;1)".
std::string RetirarControlesPlaceholders(std::string_view corpo);

// The placeholder a menu caption inserts: the text before the first "-", trimmed, without "&".
std::string PlaceholderDoMenu(std::string_view caption);

// The file a body is downloaded as: the description without accents, keeping letters and digits only, plus
// ".rtf"; "nota.rtf" when nothing is left. No path or other character of the description reaches it.
std::string NomeArquivoNotaExplicativa(std::string_view descricao);

} // namespace vorn
