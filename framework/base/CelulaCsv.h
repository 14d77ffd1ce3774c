#pragma once
// One cell of a CSV file the system writes (grid and process-result exports, the ledger file, the command
// line's listings). A spreadsheet runs a cell that starts with "=", "+", "-", "@", a tab or a carriage
// return as a formula, so such a text is written with a leading apostrophe and opens as the text it is; a
// number ("-1250,35", "+3", "1.234,56") is not a formula and stays a number.

#include <string>
#include <string_view>

namespace fw {

// `texto` with an apostrophe before it when a spreadsheet would take it for a formula.
std::string TextoSemFormulaCsv(std::string_view texto);

// The cell as written between separators: TextoSemFormulaCsv, quoted (quotes doubled) when it holds the
// separator, a quote or a line break.
std::string CelulaCsv(std::string_view texto, char separador);
// The same cell appended to `destino`, without a text of its own.
void AcrescentarCelulaCsv(std::string& destino, std::string_view texto, char separador);

} // namespace fw
